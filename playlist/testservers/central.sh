#!/usr/bin/env bash
# The scripted central server on 127.0.0.31, at port base+40 of the suite's
# loopback ports (testkit/ports.h; default base 18100):
#   central.sh start|stop <state dir> [base]
# The environment's ZUL_NET_PORT_BASE wins over the base argument. The port
# taken is written to <state dir>/ports ("central="), where the tests read it.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ZUL_SERVERS_NAME=central.sh
. "$HERE/../../net/testservers/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
HOST=127.0.0.31
PORT=$((BASE + 40))

case $cmd in
start)
  stop_pid "$D/central.pid"
  mkdir -p "$D"
  rm -f "$D/ports"
  : > "$D/central.log"
  if ! start_retrying "$D/central.pid" "$D/central.out" $HOST $PORT \
       python3 "$HERE/central_server.py" $HOST $PORT "$D"; then
    echo "central.sh: nothing listens on $HOST:$PORT" >&2
    exit 1
  fi
  printf 'central=%s\n' $PORT > "$D/ports"
  echo "central.sh: started in $D on $HOST:$PORT"
  ;;
stop)
  stop_pid "$D/central.pid"
  rm -f "$D/ports"
  ;;
*) echo "central.sh: start|stop" >&2; exit 2 ;;
esac

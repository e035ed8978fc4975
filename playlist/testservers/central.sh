#!/usr/bin/env bash
# central.sh start|stop <state dir>: the scripted central server on 127.0.0.31:18651.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
cmd=${1:?start|stop}
D=${2:?state dir}
PIDFILE=$D/central.pid

stop() {
  if [ -f "$PIDFILE" ]; then
    p=$(cat "$PIDFILE" 2>/dev/null || true)
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$p" 2>/dev/null || true
    fi
    rm -f "$PIDFILE"
  fi
}

case $cmd in
start)
  stop
  mkdir -p "$D"
  : > "$D/central.log"
  for _ in $(seq 40); do
    python3 "$HERE/central_server.py" 127.0.0.31 18651 "$D" >"$D/central.out" 2>&1 &
    echo $! > "$PIDFILE"
    for _ in $(seq 20); do
      if (exec 3<>/dev/tcp/127.0.0.31/18651) 2>/dev/null; then echo "central.sh: started in $D"; exit 0; fi
      kill -0 "$(cat "$PIDFILE")" 2>/dev/null || break
      sleep 0.1
    done
    stop
    sleep 0.5   # the port may still be held by an earlier instance
  done
  echo "central.sh: nothing listens on 127.0.0.31:18651" >&2
  exit 1
  ;;
stop)
  stop
  ;;
esac

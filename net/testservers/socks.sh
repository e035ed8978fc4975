#!/usr/bin/env bash
# SOCKS5 proxies of the peer socket tests (dante-server), on 127.0.0.1 at ports
# counted from the net test servers' base B (default 18100):
#   B+30 no authentication
#   B+31 user name and password only
# The environment's ZUL_NET_PORT_BASE wins over the base argument; the ports
# taken are written to <state-dir>/ports ("open=", "login=").
# Dante checks logins against system accounts: start makes a locked-down
# account "zulsocks<base>" (no home, no shell) with a fresh random password
# each time and writes "user<newline>password" to <state-dir>/login.txt. One
# account per port base: suites of two checkouts running at once would
# otherwise change or lock each other's password mid-test.
#   socks.sh start|stop <state-dir> [base]
set -euo pipefail
ZUL_SERVERS_NAME=socks.sh
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
P_OPEN=$((BASE + 30))
P_LOGIN=$((BASE + 31))
USER_NAME=zulsocks$BASE

write_conf() {  # port method log
  cat <<CONF
logoutput: $3
internal: 127.0.0.1 port = $1
external: 127.0.0.1
socksmethod: $2
clientmethod: none
user.privileged: root
user.unprivileged: nobody
client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }
socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }
CONF
}

case $cmd in
start)
  "$0" stop "$D" || true
  mkdir -p "$D"
  command -v danted >/dev/null || { echo "socks.sh: danted missing (scripts/setup.sh installs dante-server)" >&2; exit 1; }
  if ! id -u "$USER_NAME" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"
  fi
  pw=$(openssl rand -hex 12)
  echo "$USER_NAME:$pw" | chpasswd
  printf '%s\n%s\n' "$USER_NAME" "$pw" > "$D/login.txt"
  chmod 600 "$D/login.txt"
  write_conf $P_OPEN none "$D/open.log" > "$D/open.conf"
  write_conf $P_LOGIN username "$D/login.log" > "$D/login.conf"
  for name in open login; do
    danted -f "$D/$name.conf" -N 1 -p "$D/$name.pid.dante" >"$D/$name.out" 2>&1 &
    echo $! > "$D/$name.pid"
  done
  wait_port $P_OPEN
  wait_port $P_LOGIN
  printf 'open=%s\nlogin=%s\n' $P_OPEN $P_LOGIN > "$D/ports"
  ;;
stop)
  stop_pid "$D/open.pid"
  stop_pid "$D/login.pid"
  # The account's password goes stale with the proxies: lock it.
  if id -u "$USER_NAME" >/dev/null 2>&1; then passwd -l "$USER_NAME" >/dev/null 2>&1 || true; fi
  rm -f "$D/login.txt" "$D/ports"
  ;;
*)
  echo "usage: $0 start|stop <state-dir>" >&2
  exit 2
  ;;
esac

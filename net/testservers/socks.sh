#!/usr/bin/env bash
# SOCKS5 proxies of the peer socket tests (dante-server), on 127.0.0.1:
#   18500 no authentication
#   18501 user name and password only
# Dante checks logins against system accounts: start makes a locked-down
# account "zulsocks" (no home, no shell) with a fresh random password each
# time and writes "user<newline>password" to <state-dir>/login.txt.
#   socks.sh start|stop <state-dir>
set -euo pipefail
ZUL_SERVERS_NAME=socks.sh
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
USER_NAME=zulsocks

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
  write_conf 18500 none "$D/open.log" > "$D/open.conf"
  write_conf 18501 username "$D/login.log" > "$D/login.conf"
  for name in open login; do
    danted -f "$D/$name.conf" -N 1 -p "$D/$name.pid.dante" >"$D/$name.out" 2>&1 &
    echo $! > "$D/$name.pid"
  done
  wait_port 18500
  wait_port 18501
  ;;
stop)
  stop_pid "$D/open.pid"
  stop_pid "$D/login.pid"
  # The account's password goes stale with the proxies: lock it.
  if id -u "$USER_NAME" >/dev/null 2>&1; then passwd -l "$USER_NAME" >/dev/null 2>&1 || true; fi
  rm -f "$D/login.txt"
  ;;
*)
  echo "usage: $0 start|stop <state-dir>" >&2
  exit 2
  ;;
esac

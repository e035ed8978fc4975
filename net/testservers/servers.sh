#!/usr/bin/env bash
# Test servers of the transfer tests, all on 127.0.0.1, at ports counted from a
# base B (default 18100):
#   B+1  nginx  (byte ranges, /private/ with basic auth, redirects, 404, range log,
#               /slow/ the files at 400 KB/s)
#   B+2  faults (no Content-Length, 200 to a Range request, drop mid-body, endless body)
#   B+3  FTP    (pyftpdlib; user zul/secret, anonymous read-only; passive B+50 .. B+79)
#   B+4  tinyproxy
#   servers.sh start|stop <state-dir> [base]
# The environment's ZUL_NET_PORT_BASE wins over the base argument, so two suites
# can run at once with different bases. The ports taken are written to
# <state-dir>/ports, where the tests read them.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ZUL_SERVERS_NAME=servers.sh
. "$HERE/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
P_NGINX=$((BASE + 1))
P_FAULTS=$((BASE + 2))
P_FTP=$((BASE + 3))
P_PROXY=$((BASE + 4))
P_PASV_FIRST=$((BASE + 50))
P_PASV_LAST=$((BASE + 79))

case $cmd in
start)
  "$0" stop "$D" || true
  rm -f "$D/ports"
  mkdir -p "$D"/www/files "$D"/www/private "$D"/ftp/pub/sub "$D"/logs "$D"/tmp
  chmod 755 "$D" "$D"/www "$D"/www/files "$D"/www/private
  # Files with known content (the tests make the same bytes to compare).
  python3 "$HERE/make_files.py" "$D"
  printf 'zul:%s\n' "$(openssl passwd -apr1 secret)" > "$D/htpasswd"
  : > "$D/logs/access.log"
  { nginx_conf_head "$D" '$request_method $uri $status range="$http_range" bytes=$body_bytes_sent agent="$http_user_agent"'
    cat <<CONF
  sendfile on;
  types { audio/mpeg mp3; application/octet-stream bin; text/html html; }
  server {
    listen 127.0.0.1:$P_NGINX;
    root $D/www;
    location /private/ { auth_basic "zul"; auth_basic_user_file $D/htpasswd; }
    # The same files at a steady 400 KB/s: a transfer still runs when a test
    # ends its program mid-file.
    location /slow/ { alias $D/www/files/; limit_rate 400k; }
    location = /redirect { return 302 /files/small.bin; }
    location = /redirect-away { return 302 http://127.0.0.1:$P_FAULTS/echo-auth; }
  }
}
CONF
  } > "$D/nginx.conf"
  start_nginx "$D" $P_NGINX || true
  python3 "$HERE/fault_server.py" $P_FAULTS "$D" >"$D/logs/faults.out" 2>&1 &
  echo $! > "$D/logs/faults.pid"
  start_retrying "$D/logs/ftp.pid" "$D/logs/ftp.out" 127.0.0.1 $P_FTP \
    /usr/bin/python3 "$HERE/ftp_server.py" $P_FTP "$D/ftp" $P_PASV_FIRST $P_PASV_LAST || true
  start_tinyproxy "$D" $P_PROXY 'ViaProxyName "tinyproxy"' || true
  for p in $P_NGINX $P_FAULTS $P_FTP $P_PROXY; do wait_port $p; done
  printf 'base=%s\nnginx=%s\nfaults=%s\nftp=%s\nproxy=%s\n' \
    "$BASE" $P_NGINX $P_FAULTS $P_FTP $P_PROXY > "$D/ports"
  echo "servers.sh: started in $D on ports $P_NGINX-$P_PROXY"
  ;;
stop)
  stop_nginx "$D"
  stop_pid "$D/logs/faults.pid"
  stop_pid "$D/logs/ftp.pid"
  stop_pid "$D/logs/tinyproxy.run.pid"
  rm -f "$D/ports"
  ;;
*) echo "servers.sh: start|stop" >&2; exit 2 ;;
esac

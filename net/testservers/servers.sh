#!/usr/bin/env bash
# Test servers of the transfer tests, all on 127.0.0.1, at ports counted from a
# base B (default 18100):
#   B+1  nginx  (byte ranges, /private/ with basic auth, redirects, 404, range log)
#   B+2  faults (no Content-Length, 200 to a Range request, drop mid-body, endless body)
#   B+3  FTP    (pyftpdlib; user zul/secret, anonymous read-only; passive B+50 .. B+79)
#   B+4  tinyproxy
#   servers.sh start|stop <state-dir> [base]
# The environment's ZUL_NET_PORT_BASE wins over the base argument, so two suites
# can run at once with different bases. The ports taken are written to
# <state-dir>/ports, where the tests read them.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=${ZUL_NET_PORT_BASE:-${3:-18100}}
case $BASE in ''|*[!0-9]*) echo "servers.sh: port base '$BASE' is not a number" >&2; exit 2 ;; esac
P_NGINX=$((BASE + 1))
P_FAULTS=$((BASE + 2))
P_FTP=$((BASE + 3))
P_PROXY=$((BASE + 4))
P_PASV_FIRST=$((BASE + 50))
P_PASV_LAST=$((BASE + 79))

stop_pid() {  # stops the process whose pid is in file $1, if it still runs
  local f=$1
  if [ -f "$f" ]; then
    local p; p=$(cat "$f" 2>/dev/null || true)
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      # A loaded machine may take a while; a server that will not go is killed.
      for _ in $(seq 300); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$p" 2>/dev/null || true
    fi
    rm -f "$f"
  fi
}

wait_port() {
  for _ in $(seq 600); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "servers.sh: nothing listens on port $1" >&2
  return 1
}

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
  cat > "$D/nginx.conf" <<CONF
user root;
worker_processes 1;
pid $D/logs/nginx.pid;
error_log $D/logs/error.log;
events { worker_connections 256; }
http {
  log_format ranges '\$request_method \$uri \$status range="\$http_range" bytes=\$body_bytes_sent agent="\$http_user_agent"';
  access_log $D/logs/access.log ranges;
  client_body_temp_path $D/tmp/body; proxy_temp_path $D/tmp/proxy; fastcgi_temp_path $D/tmp/fcgi;
  uwsgi_temp_path $D/tmp/uwsgi; scgi_temp_path $D/tmp/scgi;
  sendfile on;
  types { audio/mpeg mp3; application/octet-stream bin; text/html html; }
  server {
    listen 127.0.0.1:$P_NGINX;
    root $D/www;
    location /private/ { auth_basic "zul"; auth_basic_user_file $D/htpasswd; }
    location = /redirect { return 302 /files/small.bin; }
    location = /redirect-away { return 302 http://127.0.0.1:$P_FAULTS/echo-auth; }
  }
}
CONF
  # A server of an earlier run may still hold the port for a moment: retry,
  # and leave a note of who holds it when that does not help.
  for i in $(seq 40); do
    nginx -p "$D/" -c "$D/nginx.conf" -e "$D/logs/error.log" 2>>"$D/logs/nginx-start.out" && break
    [ "$i" = 40 ] && { ss -ltnp > "$D/logs/ports-in-use.txt" 2>&1 || true; }
    sleep 0.5
  done
  python3 "$HERE/fault_server.py" $P_FAULTS "$D" >"$D/logs/faults.out" 2>&1 &
  echo $! > "$D/logs/faults.pid"
  for _ in $(seq 40); do
    /usr/bin/python3 "$HERE/ftp_server.py" $P_FTP "$D/ftp" $P_PASV_FIRST $P_PASV_LAST >"$D/logs/ftp.out" 2>&1 &
    echo $! > "$D/logs/ftp.pid"
    sleep 0.5
    kill -0 "$(cat "$D/logs/ftp.pid")" 2>/dev/null && break
  done
  cat > "$D/tinyproxy.conf" <<CONF
Port $P_PROXY
Listen 127.0.0.1
Timeout 60
Allow 127.0.0.1
MaxClients 20
PidFile "$D/logs/tinyproxy.pid"
LogFile "$D/logs/tinyproxy.log"
LogLevel Info
ViaProxyName "tinyproxy"
CONF
  # The port of a proxy that just ended may still be held for a moment: retry.
  for _ in $(seq 20); do
    tinyproxy -d -c "$D/tinyproxy.conf" >"$D/logs/tinyproxy.out" 2>&1 &
    echo $! > "$D/logs/tinyproxy.run.pid"
    sleep 0.5
    kill -0 "$(cat "$D/logs/tinyproxy.run.pid")" 2>/dev/null && break
  done
  for p in $P_NGINX $P_FAULTS $P_FTP $P_PROXY; do wait_port $p; done
  printf 'base=%s\nnginx=%s\nfaults=%s\nftp=%s\nproxy=%s\n' \
    "$BASE" $P_NGINX $P_FAULTS $P_FTP $P_PROXY > "$D/ports"
  echo "servers.sh: started in $D on ports $P_NGINX-$P_PROXY"
  ;;
stop)
  if [ -f "$D/logs/nginx.pid" ]; then
    p=$(cat "$D/logs/nginx.pid" 2>/dev/null || true)
    [ -n "$p" ] && kill -QUIT "$p" 2>/dev/null || true
    for _ in $(seq 300); do [ -n "$p" ] && kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  fi
  stop_pid "$D/logs/faults.pid"
  stop_pid "$D/logs/ftp.pid"
  stop_pid "$D/logs/tinyproxy.run.pid"
  rm -f "$D/ports"
  ;;
*) echo "servers.sh: start|stop" >&2; exit 2 ;;
esac

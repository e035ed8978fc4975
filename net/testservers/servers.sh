#!/usr/bin/env bash
# Test servers of the transfer tests, all on 127.0.0.1:
#   18101 nginx  (byte ranges, /private/ with basic auth, redirects, 404, range log)
#   18102 faults (no Content-Length, 200 to a Range request, drop mid-body, endless body)
#   18103 FTP    (pyftpdlib; user zul/secret, anonymous read-only; passive 18150-18199)
#   18104 tinyproxy
#   servers.sh start|stop <state-dir>
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
cmd=${1:?start|stop}
D=${2:?state dir}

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
    listen 127.0.0.1:18101;
    root $D/www;
    location /private/ { auth_basic "zul"; auth_basic_user_file $D/htpasswd; }
    location = /redirect { return 302 /files/small.bin; }
    location = /redirect-away { return 302 http://127.0.0.1:18102/echo-auth; }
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
  python3 "$HERE/fault_server.py" 18102 "$D" >"$D/logs/faults.out" 2>&1 &
  echo $! > "$D/logs/faults.pid"
  for _ in $(seq 40); do
    /usr/bin/python3 "$HERE/ftp_server.py" 18103 "$D/ftp" >"$D/logs/ftp.out" 2>&1 &
    echo $! > "$D/logs/ftp.pid"
    sleep 0.5
    kill -0 "$(cat "$D/logs/ftp.pid")" 2>/dev/null && break
  done
  cat > "$D/tinyproxy.conf" <<CONF
Port 18104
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
  for p in 18101 18102 18103 18104; do wait_port $p; done
  echo "servers.sh: started in $D"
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
  ;;
*) echo "servers.sh: start|stop" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Test servers of the web client tests, all on 127.0.0.1:
#   18550 nginx  (/site/ pages and media files, /private/ with basic auth zul/secret)
#   18551 probe  (answers without Content-Type, held answers)
#   18552 FTP    (pyftpdlib, anonymous read-only; passive 18560-18599)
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
  "$HERE/servers.sh" stop "$D" || true
  rm -rf "$D/www" "$D/ftp"
  mkdir -p "$D"/www/site/tracks "$D"/www/private "$D"/ftp/pub/sub "$D"/logs "$D"/tmp
  cp -r "$HERE"/site/. "$D"/www/site/
  # The folder address of the site lists the links page.
  cp "$HERE"/site/links.html "$D"/www/site/index.html
  # Media files: a few kilobytes each, a different byte per file.
  i=1
  for f in site/song1.mp3 "site/song two.mp3" site/tracks/third.mp3 site/early1.mp3 site/early2.mp3 \
           site/late1.mp3 site/late2.ra site/notes.txt site/forced.txt private/secret.mp3; do
    head -c 3000 /dev/zero | tr '\0' "\\$(printf '%03o' $((64 + i)))" > "$D/www/$f"
    i=$((i + 1))
  done
  head -c 5000 /dev/zero | tr '\0' 'a' > "$D/ftp/pub/a.mp3"
  echo "not music" > "$D/ftp/pub/readme.txt"
  echo "inside" > "$D/ftp/pub/sub/inner.mp3"
  chmod -R a+rX "$D"
  : > "$D/logs/access.log"
  printf 'zul:%s\n' "$(openssl passwd -apr1 secret)" > "$D/htpasswd"
  cat > "$D/nginx.conf" <<CONF
user root;
worker_processes 1;
pid $D/logs/nginx.pid;
error_log $D/logs/error.log;
events { worker_connections 256; }
http {
  log_format plain '\$request_method \$request_uri \$status';
  access_log $D/logs/access.log plain;
  client_body_temp_path $D/tmp/body; proxy_temp_path $D/tmp/proxy; fastcgi_temp_path $D/tmp/fcgi;
  uwsgi_temp_path $D/tmp/uwsgi; scgi_temp_path $D/tmp/scgi;
  types { audio/mpeg mp3; audio/x-pn-realaudio ra; text/html html; text/plain txt; }
  server {
    listen 127.0.0.1:18550;
    root $D/www;
    location /private/ { auth_basic "zul"; auth_basic_user_file $D/htpasswd; }
  }
}
CONF
  for i in $(seq 40); do
    nginx -p "$D/" -c "$D/nginx.conf" -e "$D/logs/error.log" 2>>"$D/logs/nginx-start.out" && break
    sleep 0.5
  done
  python3 "$HERE/probe_server.py" 18551 >"$D/logs/probe.out" 2>&1 &
  echo $! > "$D/logs/probe.pid"
  for _ in $(seq 40); do
    /usr/bin/python3 "$HERE/ftp_server.py" 18552 "$D/ftp" >"$D/logs/ftp.out" 2>&1 &
    echo $! > "$D/logs/ftp.pid"
    sleep 0.5
    kill -0 "$(cat "$D/logs/ftp.pid")" 2>/dev/null && break
  done
  for p in 18550 18551 18552; do wait_port $p; done
  echo "servers.sh: started in $D"
  ;;
stop)
  if [ -f "$D/logs/nginx.pid" ]; then
    p=$(cat "$D/logs/nginx.pid" 2>/dev/null || true)
    [ -n "$p" ] && kill -QUIT "$p" 2>/dev/null || true
    for _ in $(seq 300); do [ -n "$p" ] && kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  fi
  stop_pid "$D/logs/probe.pid"
  stop_pid "$D/logs/ftp.pid"
  ;;
*) echo "servers.sh: start|stop" >&2; exit 2 ;;
esac

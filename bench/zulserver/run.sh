#!/usr/bin/env bash
# 500 peers fetch one file at once from ZULServer (file command, paced blocks)
# and from nginx (HTTP GET), on loopback; prints the figures of both.
#   bench/zulserver/run.sh [build dir (default build/x86_64)] [clients (500)] [file bytes (1048576)]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
B=$(cd "${1:-$ROOT/build/x86_64}" && pwd)
CLIENTS=${2:-500}
SIZE=${3:-1048576}
W=$(mktemp -d /tmp/zulserver-bench.XXXXXX)
trap 'kill $NGINX_PID 2>/dev/null || true; zul_wine_server_stop; zul_display_stop; rm -rf "$W"' EXIT
mkdir -p "$W/srv/Lists/Music" "$W/www" "$W/nginx/logs"
head -c "$SIZE" /dev/urandom > "$W/srv/Lists/Music/song.mp3"
cp "$W/srv/Lists/Music/song.mp3" "$W/www/song.mp3"
SHA=$(sha256sum "$W/www/song.mp3" | cut -d' ' -f1)
cp "$B/bin/ZULServer.exe" "$W/srv/"
printf '[Shared Lists]\r\n1=Music\r\n' > "$W/srv/Lists/Net.inf"
printf '[Server]\r\nListen Address=127.0.0.2\r\nListen Port=18390\r\nMax Connections=2000\r\nMax Connections Per Address=2000\r\n' > "$W/srv/Options.ini"
chmod -R a+rX "$W"
cat > "$W/nginx/nginx.conf" <<CONF
daemon off; worker_processes 2; pid logs/nginx.pid; error_log logs/error.log; user root;
events { worker_connections 4096; }
http { access_log off; sendfile on; client_body_temp_path $W/nginx/tmp; proxy_temp_path $W/nginx/tmp;
  fastcgi_temp_path $W/nginx/tmp; uwsgi_temp_path $W/nginx/tmp; scgi_temp_path $W/nginx/tmp;
  server { listen 127.0.0.1:18391; root $W/www; } }
CONF
nginx -p "$W/nginx/" -c nginx.conf -e logs/error.log &
NGINX_PID=$!
source "$ROOT/scripts/wine-env.sh" "$B"
zul_wine_prefix
zul_display_start
zul_wine_server_start
SRV=$("$ZUL_WINE" winepath -w "$W/srv" 2>/dev/null)
LISTS_PATH="$(echo "$SRV" | tr 'a-z' 'A-Z')\\LISTS\\MUSIC\\SONG.MP3"
run() { "$ZUL_WINE" "$B/bin/peer_fetch_bench.exe" "$@" 2>/dev/null | tr -d "\r" || true; }
sleep 0.5
run zul "$SRV" 127.0.0.2 18390 "$LISTS_PATH" "$CLIENTS" 20000 "$SHA"
run zul "$SRV" 127.0.0.2 18390 "$LISTS_PATH" "$CLIENTS" 1048576 "$SHA"
run http 127.0.0.1 18391 /song.mp3 "$CLIENTS" "$SHA"

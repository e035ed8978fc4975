#!/usr/bin/env bash
# Peers fetching one file at once from ZULServer (file command, paced blocks)
# and from nginx (the same file in ranges of the block size, one range per
# pace, on one kept-alive connection per peer), on loopback. The peers run on
# the host (peer_load_linux.cpp, built here from the portable protocol code),
# from 50 loopback addresses, so they share nothing with the server under Wine.
# ZULServer runs with its default connection caps, started afresh for every
# count so that its peak resident memory belongs to that count alone. The
# bench has a Wine prefix and wineserver of its own (in the build tree), whose
# CPU time is read from /proc.
#
#   bench/zulserver/run.sh [build dir (build/x86_64)] [peer counts ("50 200 500 1000")]
#                          [file bytes (1048576)] [runs per count (1)]
#
# Prints one line of figures per run (see peer_load_linux.cpp) with the load
# average of the machine before and after it, then a table of both servers.
#
# On a shared machine the figures follow its load; to compare two builds, name
# the other ZULServer.exe in ZUL_BENCH_BASELINE: it then runs right after this
# build's at every count (labelled "baseline"), under the same load.
#
# After the counts, each run also times short connections (ZUL_BENCH_CHURN,
# "peers rounds", default "50 20"; "" skips it): every peer connects that many
# times one after the other and asks one command each time.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
B=$(cd "${1:-$ROOT/build/x86_64}" && pwd)
COUNTS=${2:-50 200 500 1000}
SIZE=${3:-1048576}
RUNS=${4:-1}
BLOCK=20000
PORT_BASE=${ZUL_NET_PORT_BASE:-18100}
ZPORT=$((PORT_BASE + 290))
HPORT=$((PORT_BASE + 291))
W=$(mktemp -d /tmp/zulserver-bench.XXXXXX)
NGINX_PID=
SERVER_PID=
accepting() { # address port: something takes connections there
  (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null
}
stop_server() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  SERVER_PID=
  # The next server must not find the port still taken (it would refuse to run
  # while the probe below found the old listener).
  for _ in $(seq 100); do accepting 127.0.0.2 "$ZPORT" || break; sleep 0.1; done
}
cleanup() {
  stop_server
  if [ -n "$NGINX_PID" ]; then kill "$NGINX_PID" 2>/dev/null || true; wait "$NGINX_PID" 2>/dev/null || true; fi
  zul_wine_server_stop
  zul_display_stop
  rm -rf "$W"
}
trap cleanup EXIT

# The host peers, optimised and without sanitizers.
${CXX:-c++} -std=c++20 -O2 -I"$ROOT" "$ROOT/bench/zulserver/peer_load_linux.cpp" "$ROOT"/protocol/*.cpp \
  -o "$W/peer_load" -pthread

mkdir -p "$W/srv/Lists/Music" "$W/www" "$W/nginx/logs" "$W/nginx/tmp"
head -c "$SIZE" /dev/urandom > "$W/srv/Lists/Music/song.mp3"
cp "$W/srv/Lists/Music/song.mp3" "$W/www/song.mp3"
BASELINE=${ZUL_BENCH_BASELINE:-}
printf '[Shared Lists]\r\n1=Music\r\n' > "$W/srv/Lists/Net.inf"
printf '[Server]\r\nListen Address=127.0.0.2\r\nListen Port=%d\r\n' "$ZPORT" > "$W/srv/Options.ini"
chmod -R a+rX "$W"
cat > "$W/nginx/nginx.conf" <<CONF
daemon off; worker_processes 2; pid logs/nginx.pid; error_log logs/error.log; user root;
worker_rlimit_nofile 8192;
events { worker_connections 4096; }
http { access_log off; sendfile on; keepalive_requests 100000; keepalive_timeout 300s;
  client_body_temp_path $W/nginx/tmp; proxy_temp_path $W/nginx/tmp;
  fastcgi_temp_path $W/nginx/tmp; uwsgi_temp_path $W/nginx/tmp; scgi_temp_path $W/nginx/tmp;
  server { listen 127.0.0.1:$HPORT; root $W/www; } }
CONF
nginx -p "$W/nginx/" -c nginx.conf -e logs/error.log &
NGINX_PID=$!

source "$ROOT/scripts/wine-env.sh" "$B"
# A prefix of the bench's own: its wineserver serves ZULServer alone.
export WINEPREFIX="$B/bench-wineprefix"
zul_display_start
zul_wine_server_start
sleep 1
if ! kill -0 "$ZUL_WINESERVER_PID" 2>/dev/null; then
  echo "run.sh: another wineserver holds $WINEPREFIX; end it first" >&2
  exit 1
fi
SRV=$("$ZUL_WINE" winepath -w "$W/srv" 2>/dev/null | tr -d '\r')
PEER_PATH="$(echo "$SRV" | tr 'a-z' 'A-Z')\\LISTS\\MUSIC\\SONG.MP3"

listening() { # address port: a server answers there (the version command, then the closing command)
  local got
  got=$( (exec 3<>"/dev/tcp/$1/$2" && printf '\x16\x00\x00\x00' >&3 && timeout 2 head -c 4 <&3 | wc -c &&
    printf '\x0c\x00\x00\x00' >&3) 2>/dev/null) || return 1
  [ "${got:-0}" -ge 4 ]
}
start_server() { # the program to run
  cp "$1" "$W/srv/ZULServer.exe"
  (cd "$W/srv" && exec "$ZUL_WINE" ./ZULServer.exe >/dev/null 2>&1 </dev/null) &
  SERVER_PID=$!
  for _ in $(seq 300); do listening 127.0.0.2 "$ZPORT" && break; sleep 0.1; done
  listening 127.0.0.2 "$ZPORT" || { echo "run.sh: ZULServer does not listen" >&2; exit 1; }
  sleep 2 # the start-up's own work (the first address reading) settles
}

RESULTS=$W/results.txt
zul_run() { # program label
  start_server "$1"
  "$W/peer_load" --mode zul --server 127.0.0.2 --port "$ZPORT" --path "$PEER_PATH" \
    --file "$W/www/song.mp3" --peers "$n" --block "$BLOCK" --server-pid "$SERVER_PID" \
    --wineserver-pid "$ZUL_WINESERVER_PID" --label "$2" | tee -a "$RESULTS" || true
  stop_server
}
churn_run() { # program label
  start_server "$1"
  "$W/peer_load" --mode churn --server 127.0.0.2 --port "$ZPORT" --path "$PEER_PATH" \
    --file "$W/www/song.mp3" --peers "$2" --rounds "$3" --server-pid "$SERVER_PID" \
    --wineserver-pid "$ZUL_WINESERVER_PID" --label "$4" | tee -a "$RESULTS" || true
  stop_server
}
CHURN=${ZUL_BENCH_CHURN-50 20}
for n in $COUNTS; do
  for r in $(seq "$RUNS"); do
    zul_run "$B/bin/ZULServer.exe" zulserver
    if [ -n "$BASELINE" ]; then zul_run "$BASELINE" baseline; fi
    "$W/peer_load" --mode http --server 127.0.0.1 --port "$HPORT" --path /song.mp3 \
      --file "$W/www/song.mp3" --peers "$n" --block "$BLOCK" --label "nginx" | tee -a "$RESULTS" || true
  done
done
if [ -n "$CHURN" ]; then
  read -r churn_peers churn_rounds <<<"$CHURN"
  for r in $(seq "$RUNS"); do
    churn_run "$B/bin/ZULServer.exe" "$churn_peers" "$churn_rounds" zul-churn
    if [ -n "$BASELINE" ]; then churn_run "$BASELINE" "$churn_peers" "$churn_rounds" base-churn; fi
  done
fi

echo
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
printf '%-9s %6s %6s %8s %7s %9s %12s %11s %11s %11s %9s  %s\n' server peers right wall_s wall/fl MB/s \
  rss/peer_KB server_cpu wine_cpu cpu_ms/blk max_gap_s load
grep -E '^(zulserver|baseline|nginx) ' "$RESULTS" | while read -r line; do
  printf '%-9s %6s %6s %8s %7s %9s %12s %11s %11s %11s %9s  %s\n' "${line%% *}" "$(field peers "$line")" \
    "$(field right "$line")" "$(field wall_s "$line")" "$(field wall_per_floor "$line")" \
    "$(field MBps "$line")" "$(field rss_per_peer_KB "$line")" "$(field server_cpu_cores "$line")" \
    "$(field wineserver_cpu_cores "$line")" "$(field cpu_ms_per_block "$line")" \
    "$(field widest_gap_max_s "$line")" "$(field load "$line")"
done
if [ -n "$CHURN" ]; then
  echo
  printf '%-10s %6s %7s %8s %9s %11s %11s %9s  %s\n' server peers rounds wall_s conn/s server_cpu wine_cpu \
    threads load
  grep -E '^(zul-churn|base-churn) ' "$RESULTS" | while read -r line; do
    printf '%-10s %6s %7s %8s %9s %11s %11s %9s  %s\n' "${line%% *}" "$(field peers "$line")" \
      "$(field rounds "$line")" "$(field wall_s "$line")" "$(field connections_per_s "$line")" \
      "$(field server_cpu_cores "$line")" "$(field wineserver_cpu_cores "$line")" \
      "$(field server_threads_peak "$line")" "$(field load "$line")"
  done
fi

#!/usr/bin/env bash
# HTTP download benchmark of the transfer engine against curl, in one run:
#  1. a 200 MB file from nginx over loopback: wall time and CPU of each, and the
#     throughput ratio (ours / curl's);
#  2. resume after 10 kills at random offsets, ours against `curl -C -`, with
#     SHA-256 of both results compared with the source.
#   bench/transfer_bench.sh [build-dir]   (default build/x86_64; needs zul_http_get.exe;
#   ZUL_BENCH_PORT sets the loopback port, default 18110; ZUL_BENCH_QUICK=1 skips
#   the resume part)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=$(cd "${1:-$ROOT/build/x86_64}" && pwd)
EXE="$B/bin/zul_http_get.exe"
[ -f "$EXE" ] || { echo "bench: build $EXE first" >&2; exit 2; }
D=$(mktemp -d /tmp/zul-bench.XXXXXX)
PORT=${ZUL_BENCH_PORT:-18110}  # loopback port of the benchmark's nginx
source "$ROOT/scripts/wine-env.sh" "$B"
# A prefix of its own: stopping the benchmark's wineserver must not end the
# server of a test suite that runs on the build's prefix at the same time.
export WINEPREFIX="$B/bench-wineprefix"
zul_wine_server_start
cleanup() {
  [ -f "$D/nginx.pid" ] && kill -QUIT "$(cat "$D/nginx.pid")" 2>/dev/null || true
  zul_wine_server_stop
  rm -rf "$D"
}
trap cleanup EXIT

source "$ROOT/bench/bench_nginx.sh"
bench_nginx_start
head -c 200000000 /dev/urandom > "$D/www/big.bin"
SRC_SHA=$(sha256sum "$D/www/big.bin" | cut -d' ' -f1)
URL="http://127.0.0.1:$PORT/big.bin"
WOUT="Z:$(echo "$D" | tr / '\\')\\ours.bin"

ws_cpu() {  # CPU seconds the persistent wineserver has used so far
  local f; f=$(cut -d' ' -f14,15 "/proc/$ZUL_WINESERVER_PID/stat" 2>/dev/null || echo "0 0")
  echo "($(echo "$f" | tr ' ' '+')) / $(getconf CLK_TCK)" | bc -l
}

timed() {  # prints "wall cpu" of the command; its output goes to $D/out
  local s e
  s=$(date +%s.%N)
  /usr/bin/time -f "%U %S" -o "$D/time" "$@" >"$D/out" 2>/dev/null
  e=$(date +%s.%N)
  read -r u sy < "$D/time"
  echo "$(echo "$e - $s" | bc -l) $(echo "$u + $sy" | bc -l)"
}

# Wall time counts the process start (for ours, a Windows program under
# wine64); the transfer time is what each program measures from its request
# to the last byte on disk (curl's time_total, our program's own clock).
echo "== 200 MB over loopback (5 runs each, alternating; best of each)"
best_c=999; best_o=999; cpu_c=0; cpu_o=0; xfer_c=999; xfer_o=999
for i in 1 2 3 4 5; do
  rm -f "$D/curl.bin" "$D/ours.bin"
  read -r w c < <(timed curl -s -o "$D/curl.bin" -w '%{time_total}' "$URL")
  t=$(cat "$D/out")
  if (( $(echo "$w < $best_c" | bc -l) )); then best_c=$w; cpu_c=$c; fi
  if (( $(echo "$t < $xfer_c" | bc -l) )); then xfer_c=$t; fi
  ws0=$(ws_cpu)
  read -r w c < <(timed "$ZUL_WINE" "$EXE" "$URL" "$WOUT" 3)
  # Our process's CPU plus what the wineserver spent for it meanwhile.
  c=$(echo "$c + $(ws_cpu) - $ws0" | bc -l)
  t=$(tr -d '\r' < "$D/out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
  if (( $(echo "$w < $best_o" | bc -l) )); then best_o=$w; cpu_o=$c; fi
  if [ -n "$t" ] && (( $(echo "$t < $xfer_o" | bc -l) )); then xfer_o=$t; fi
done
[ "$(sha256sum "$D/ours.bin" | cut -d' ' -f1)" = "$SRC_SHA" ] || { echo "ours: SHA-256 differs"; exit 1; }
[ "$(sha256sum "$D/curl.bin" | cut -d' ' -f1)" = "$SRC_SHA" ] || { echo "curl: SHA-256 differs"; exit 1; }
read -r l1 l5 l15 _ < /proc/loadavg
echo "load average: $l1 $l5 $l15 on $(nproc) cores"
printf 'curl: wall %.3f s cpu %.3f s  %.1f MB/s   transfer %.3f s  %.1f MB/s\n' "$best_c" "$cpu_c" \
  "$(echo "200 / $best_c" | bc -l)" "$xfer_c" "$(echo "200 / $xfer_c" | bc -l)"
printf 'ours: wall %.3f s cpu %.3f s  %.1f MB/s   transfer %.3f s  %.1f MB/s (under wine64; cpu counts the wineserver)\n' "$best_o" "$cpu_o" \
  "$(echo "200 / $best_o" | bc -l)" "$xfer_o" "$(echo "200 / $xfer_o" | bc -l)"
printf 'throughput ratio ours/curl: wall %.2f  transfer %.2f   cpu ratio ours/curl: %.2f\n' \
  "$(echo "$best_c / $best_o" | bc -l)" "$(echo "$xfer_c / $xfer_o" | bc -l)" "$(echo "$cpu_o / $cpu_c" | bc -l)"
[ "${ZUL_BENCH_QUICK:-0}" = 1 ] && exit 0

echo "== resume after 10 kills at random offsets (transfer rate limited to 40 MB/s on the server side)"
sed -i "s|sendfile on;|sendfile on; limit_rate 40m;|" "$D/nginx.conf"
kill -HUP "$(cat "$D/nginx.pid")"; sleep 1
kill_run() {  # kill_run <name> <outfile> <command...>: 10 kills at random sizes, then a full run
  local name=$1 out=$2; shift 2
  rm -f "$out"
  local t0; t0=$(date +%s.%N)
  for k in $(seq 10); do
    local at=$(( (RANDOM * 32768 + RANDOM) % 200000000 ))
    "$@" >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 3000); do
      local sz; sz=$(stat -c %s "$out" 2>/dev/null || echo 0)
      [ "$sz" -ge "$at" ] && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.01
    done
    kill -9 $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  done
  "$@" >/dev/null 2>&1 || true
  local t1; t1=$(date +%s.%N)
  local sha; sha=$(sha256sum "$out" | cut -d' ' -f1)
  printf '%s: total %.2f s  SHA-256 %s\n' "$name" "$(echo "$t1 - $t0" | bc -l)" "$([ "$sha" = "$SRC_SHA" ] && echo equal || echo DIFFERS)"
}
kill_run "curl -C -" "$D/curl.bin" curl -s -C - -o "$D/curl.bin" "$URL"
kill_run "ours" "$D/ours.bin" "$ZUL_WINE" "$EXE" "$URL" "$WOUT" 3

#!/usr/bin/env bash
# Download-manager benchmark against curl, in one run:
#  1. one 200 MB file from nginx over loopback through a download session
#     (download.inf, the downloader window's worker) against one curl: the
#     throughput ratio with the Wine start included (wall time of the process)
#     and excluded (the session's own time from its start to its end);
#  2. ten 20 MB files in one session against ten curls in sequence.
# SHA-256 of every result is compared with its source.
#   bench/download_bench.sh [build-dir]   (default build/x86_64; needs
#   zul_download_session.exe; ZUL_BENCH_PORT sets the loopback port, default 18111)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=$(cd "${1:-$ROOT/build/x86_64}" && pwd)
EXE="$B/bin/zul_download_session.exe"
[ -f "$EXE" ] || { echo "bench: build $EXE first" >&2; exit 2; }
D=$(mktemp -d /tmp/zul-dlbench.XXXXXX)
PORT=${ZUL_BENCH_PORT:-18111}
source "$ROOT/scripts/wine-env.sh" "$B"
# A prefix of its own: stopping the benchmark's wineserver must not end the
# server of a test suite that runs on the build's prefix at the same time.
export WINEPREFIX="$B/bench-wineprefix"
# The session's worker runs under the downloader window: a display is needed.
zul_display_start
zul_wine_server_start
cleanup() {
  [ -f "$D/nginx.pid" ] && kill -QUIT "$(cat "$D/nginx.pid")" 2>/dev/null || true
  zul_wine_server_stop
  zul_display_stop
  rm -rf "$D"
}
trap cleanup EXIT

source "$ROOT/bench/bench_nginx.sh"
bench_nginx_start
mkdir -p "$D/curl"
head -c 200000000 /dev/urandom > "$D/www/big.bin"
for i in $(seq 10); do head -c 20000000 /dev/urandom > "$D/www/part$i.bin"; done
BASE="http://127.0.0.1:$PORT"
WFOLDER="Z:$(echo "$D/ours" | tr / '\\')"

now() { date +%s.%N; }
same() {  # same <source> <copy>: "equal" or "DIFFERS"
  [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$(sha256sum "$2" | cut -d' ' -f1)" ] && echo equal || echo DIFFERS
}
ours() {  # ours <urls...>: runs one session; prints "wall session"
  rm -rf "$D/ours"
  local s e t
  s=$(now)
  "$ZUL_WINE" "$EXE" "$WFOLDER" "$@" > "$D/out" 2>"$D/err" || true
  e=$(now)
  t=$(tr -d '\r' < "$D/out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
  echo "$(echo "$e - $s" | bc -l) ${t:-999}"
}

echo "== one 200 MB file over loopback (3 runs each, alternating; best of each)"
best_c=999; best_w=999; best_s=999
for i in 1 2 3; do
  rm -f "$D/curl/big.bin"
  s=$(now); curl -s -o "$D/curl/big.bin" "$BASE/big.bin"; e=$(now)
  c=$(echo "$e - $s" | bc -l)
  (( $(echo "$c < $best_c" | bc -l) )) && best_c=$c
  read -r w t < <(ours "$BASE/big.bin")
  (( $(echo "$w < $best_w" | bc -l) )) && best_w=$w
  (( $(echo "$t < $best_s" | bc -l) )) && best_s=$t
done
echo "SHA-256: curl $(same "$D/www/big.bin" "$D/curl/big.bin"), ours $(same "$D/www/big.bin" "$D/ours/Data/1-big.bin")"
printf 'curl: %.3f s  %.1f MB/s\n' "$best_c" "$(echo "200 / $best_c" | bc -l)"
printf 'ours: %.3f s with the Wine start  %.1f MB/s;  session %.3f s  %.1f MB/s\n' "$best_w" \
  "$(echo "200 / $best_w" | bc -l)" "$best_s" "$(echo "200 / $best_s" | bc -l)"
printf 'throughput ratio ours/curl: %.2f with the Wine start, %.2f without (goal >= 0.9)\n' \
  "$(echo "$best_c / $best_w" | bc -l)" "$(echo "$best_c / $best_s" | bc -l)"

echo "== ten 20 MB files: one session against ten curls in sequence"
urls=(); for i in $(seq 10); do urls+=("$BASE/part$i.bin"); done
s=$(now); for u in "${urls[@]}"; do curl -s -o "$D/curl/${u##*/}" "$u"; done; e=$(now)
c=$(echo "$e - $s" | bc -l)
read -r w t < <(ours "${urls[@]}")
bad=0
for i in $(seq 10); do
  [ "$(same "$D/www/part$i.bin" "$D/curl/part$i.bin")" = equal ] || bad=1
  [ "$(same "$D/www/part$i.bin" "$D/ours/Data/$i-part$i.bin")" = equal ] || bad=1
done
echo "SHA-256 of all twenty copies: $([ $bad = 0 ] && echo equal || echo DIFFER)"
printf 'curl x10: %.3f s;  ours: %.3f s with the Wine start, session %.3f s\n' "$c" "$w" "$t"
printf 'ratio ours/curl: %.2f with the Wine start, %.2f without\n' "$(echo "$c / $w" | bc -l)" "$(echo "$c / $t" | bc -l)"
read -r l1 l5 l15 _ < /proc/loadavg
echo "load average: $l1 $l5 $l15 on $(nproc) cores"

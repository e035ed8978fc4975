#!/usr/bin/env bash
# The web view against Chromium headless, in one run, on pages others wrote
# (documentation that Debian packages install), served by an nginx of the
# benchmark's own on loopback:
#   bench    the time from Navigate to the complete paint of three pages, ours
#            (bench/web_page_bench_win.cpp under Wine: a new view, so a new
#            renderer, each run) against Chromium's whole process
#            (--headless --screenshot, a fresh profile each run), their ratio,
#            and the renderer's peak memory. Goal: a ratio at or under 1.0.
#   compare  how close our picture stands to Chromium's at the same size on
#            pages the tests do not open (bench/web_compare.py): structural
#            similarity of the 4x-reduced grey pictures (goal >= 0.6) and the
#            share of 16-pixel cells within 24 of Chromium's mean colour
#            (goal >= 70%).
#   bench/web_page_bench.sh [bench|compare] [build-dir] [runs]
# Needs web_page_bench.exe and ZULWebView.exe in the build; installs Debian's
# chromium and the documentation packages when they are missing (the
# machine's network is otherwise unused: the pages come from loopback).
# ZUL_BENCH_PORT sets the loopback port (default 18112); ZUL_BENCH_KEEP=<dir>
# keeps the pictures there.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
MODE=${1:-bench}
B=$(cd "${2:-$ROOT/build/x86_64}" && pwd)
RUNS=${3:-5}
EXE="$B/bin/web_page_bench.exe"
[ -f "$EXE" ] && [ -f "$B/bin/ZULWebView.exe" ] || { echo "bench: build web_page_bench first" >&2; exit 2; }
PORT=${ZUL_BENCH_PORT:-18112}
W=800
H=600

# The browser to hold ours against, and the pages.
need=()
command -v chromium >/dev/null || need+=(chromium)
for p in libexpat1-dev libxslt1-dev valgrind python3-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=$([ "$(id -u)" -ne 0 ] && echo sudo || true)
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
fi

D=$(mktemp -d /tmp/zul-webbench.XXXXXX)
source "$ROOT/scripts/wine-env.sh" "$B"
# A prefix of its own: stopping the benchmark's wineserver must not end the
# server of a test suite that runs on the build's prefix at the same time.
export WINEPREFIX="$B/bench-wineprefix"
zul_display_start
zul_wine_prefix
zul_wine_server_start
cleanup() {
  [ -f "$D/nginx.pid" ] && kill -QUIT "$(cat "$D/nginx.pid")" 2>/dev/null || true
  zul_wine_server_stop
  zul_display_stop
  if [ -n "${ZUL_BENCH_KEEP:-}" ]; then mkdir -p "$ZUL_BENCH_KEEP" && cp "$D"/out/* "$ZUL_BENCH_KEEP"/ 2>/dev/null; fi
  rm -rf "$D"
}
trap cleanup EXIT

mkdir -p "$D/www" "$D/out"
cp -rL /usr/share/doc/libexpat1-dev/expat.html "$D/www/expat"
cp -rL /usr/share/doc/libxslt1-dev/gtk-doc/html "$D/www/xslt"
cp -rL /usr/share/doc/valgrind/html "$D/www/valgrind"
mkdir -p "$D/www/python"
cp -rL /usr/share/doc/python3/_static /usr/share/doc/python3/python-policy.html "$D/www/python/"
chmod -R a+rX "$D/www"
# nginx with the system's list of types: style sheets as text/css, pictures
# as theirs.
source "$ROOT/bench/bench_nginx.sh"
bench_nginx_start "include /etc/nginx/mime.types;"
BASE="http://127.0.0.1:$PORT"

if [ "$MODE" = bench ]; then
  PAGES=("$BASE/expat/reference.html" "$BASE/valgrind/manual-core.html" "$BASE/xslt/libxslt/libxslt-xsltInternals.html")
else
  PAGES=("$BASE/valgrind/QuickStart.html" "$BASE/valgrind/FAQ.html" "$BASE/valgrind/mc-manual.html"
         "$BASE/valgrind/manual-intro.html" "$BASE/xslt/libexslt/index.html" "$BASE/xslt/libxslt/general.html")
fi

# Ours: the picture and time of each page.
WOUT="Z:$(echo "$D/out" | tr / '\\')"
"$ZUL_WINE" "$EXE" $W $H "$RUNS" "$WOUT" "${PAGES[@]}" >"$D/ours.txt" 2>"$D/ours.err" </dev/null || {
  cat "$D/ours.txt" "$D/ours.err" >&2; exit 1; }

# Chromium's, at the same size, a fresh profile and process each run.
chromium_shot() {  # chromium_shot <url> <out.png>
  local profile
  profile=$(mktemp -d "$D/profile.XXXXXX")
  chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-first-run --hide-scrollbars --user-data-dir="$profile" --window-size=$W,$H \
    --screenshot="$2" "$1" >/dev/null 2>&1
  rm -rf "$profile"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

n=0
status=0
for url in "${PAGES[@]}"; do
  n=$((n + 1))
  times=()
  for _ in $(seq "$RUNS"); do
    t0=$(date +%s.%N)
    chromium_shot "$url" "$D/out/chromium$n.png"
    t1=$(date +%s.%N)
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) * 1000 }')")
  done
  theirs=$(printf '%s\n' "${times[@]}" | median)
  line=$(grep "^page $n " "$D/ours.txt")
  ours=$(echo "$line" | awk '{ print $5 }')
  peak=$(echo "$line" | awk '{ print $7 }')
  convert "$D/out/page$n.bmp" "$D/out/ours$n.png"
  if [ "$MODE" = bench ]; then
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')
    printf 'web_page_bench: %s ours %.0f ms, chromium %.0f ms, ratio %.2f, renderer peak %s MiB\n' \
      "${url#$BASE/}" "$ours" "$theirs" "$ratio" "$peak"
  fi
done
if [ "$MODE" = compare ]; then
  pairs=()
  for i in $(seq "$n"); do pairs+=("$D/out/ours$i.png" "$D/out/chromium$i.png"); done
  python3 "$ROOT/bench/web_compare.py" "${pairs[@]}" | sed "s|$D/out/||"
fi
exit $status

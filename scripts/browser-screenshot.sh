#!/usr/bin/env bash
# Takes the README's picture of ZULPlayer's browser window showing a real page:
# installs the x86_64 build into a scratch program folder, serves the web view's
# test pages on loopback (platform/webview/tests/pages_server.sh: documentation
# pages that Debian packages install, with their style sheets) and starts
# "ZULPlayer.exe /BROWSER" on a private Xvfb (1024 x 768) with the window's
# settings file opening the HTTP tab at the Debian Python Policy; the Go
# button is pressed as a user does, and once the page has come the part of the
# screen the window covers is kept.
#   scripts/browser-screenshot.sh [out.png]   (default: docs/browser-window.png)
# Needs a built x86_64 flavour (scripts/build.sh x86_64, with testkit_probe).
# The page server's ports count from ZUL_NET_PORT_BASE (default 18100).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
OUT=${1:-$ROOT/docs/browser-window.png}
work=$(mktemp -d)
player=""
pages=$ROOT/platform/webview/tests/pages_server.sh
source "$ROOT/scripts/wine-env.sh" "$BUILD/x86_64"
# A prefix of its own, made for a home of its own: nothing of the machine's
# user shows.
export WINEPREFIX="$work/prefix" HOME="$work/home"
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; fi
  "$ZUL_WINESERVER" -k >/dev/null 2>&1 || true
  zul_display_stop
  "$pages" stop "$work/pages" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$BUILD/x86_64" --prefix "$work/program" >/dev/null
mkdir -p "$HOME"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d"
zul_wine_prefix
"$pages" start "$work/pages" >/dev/null
web=$(sed -n 's/^web=//p' "$work/pages/ports")
page="http://127.0.0.1:$web/doc/python/python-policy.html"
title="Debian Python Policy"  # and its version
printf '[FileOpenForm]\r\nLeft=20\r\nTop=20\r\nWidth=980\r\nHeight=620\r\n[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n[HTTPSettings]\r\nWBURLOpen=%s\r\nWBViewerIsListView=0\r\n' \
  "$page" >"$work/program/Data/foption.ini"

unset DISPLAY
zul_display_start
(cd "$work/program" && exec "$ZUL_WINE" ZULPlayer.exe /BROWSER >"$work/player.log" 2>&1) &
player=$!
window=$(timeout 60 xdotool search --sync --name "^ZUL Internet Browser$" | head -1)
probe="$BUILD/x86_64/bin/testkit_probe.exe"
# The HTTP tab comes up with the address in its box; Go opens it.
for _ in $(seq 100); do
  rc=0
  "$ZUL_WINE" "$probe" press "ZUL Internet Browser" Go >/dev/null 2>&1 || rc=$?
  [ $rc = 6 ] && break
  sleep 0.2
done
[ $rc = 6 ] || { echo "browser-screenshot: no Go button to press" >&2; exit 1; }
# The window's caption becomes the page's title once the page is there.
timeout 60 xdotool search --sync --name "^$title" >/dev/null ||
  { echo "browser-screenshot: the page did not open" >&2; cat "$work/player.log" >&2; exit 1; }
# Let its style sheet and pictures come and the view paint them.
sleep 4
mkdir -p "$(dirname "$OUT")"
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT"
echo "browser-screenshot: $OUT"

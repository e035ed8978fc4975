#!/usr/bin/env bash
# Takes the README's picture of ZULPlayer's browser window: installs the x86_64
# build into a scratch program folder, makes a folder of short songs (sox,
# lame) and starts "ZULPlayer.exe /BROWSER" on a private Xvfb (1024 x 768)
# with the window's settings file opening the Local tab in that folder, then
# keeps the part of the screen the window covers.
#   scripts/browser-screenshot.sh [out.png]   (default: docs/browser-window.png)
# Needs a built x86_64 flavour (scripts/build.sh x86_64).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
OUT=${1:-$ROOT/docs/browser-window.png}
work=$(mktemp -d)
player=""
source "$ROOT/scripts/wine-env.sh" "$BUILD/x86_64"
# A prefix of its own, made for a home of its own: the desktop the tree shows
# holds nothing of the machine's user. The songs lie on its drive C:, whose few
# folders the tree shows beside them.
export WINEPREFIX="$work/prefix" HOME="$work/home"
songs="$WINEPREFIX/drive_c/My Music"
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; fi
  "$ZUL_WINESERVER" -k >/dev/null 2>&1 || true
  zul_display_stop
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$BUILD/x86_64" --prefix "$work/program" >/dev/null
mkdir -p "$HOME"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d"
zul_wine_prefix
mkdir -p "$songs/Live"
n=0
for title in "Evening Tune" "Morning Walk" "Night Drive" "Rainy Day"; do
  n=$((n + 1))
  sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 2 sine $((220 + 55 * n)) vol 0.2
  lame --quiet -b 32 "$work/tone.wav" "$songs/$title.mp3"
done
cp "$songs/Evening Tune.mp3" "$songs/Live/Evening Tune (live).mp3"
folder='C:\My Music'
printf '[FileOpenForm]\r\nLeft=40\r\nTop=40\r\nWidth=760\r\nHeight=500\r\n[FileOpenWndSettings]\r\nOpenTabSheetNumber=0\r\n[LocalSettings]\r\nFileListInitDir=%s\r\nViewStyle=2\r\nSplitterPos=220\r\n[HTTPFavorites]\r\nhttp://zulplayer.test/=http://zulplayer.test/\r\n' \
  "$folder" >"$work/program/Data/foption.ini"

unset DISPLAY
zul_display_start
(cd "$work/program" && exec "$ZUL_WINE" ZULPlayer.exe /BROWSER >"$work/player.log" 2>&1) &
player=$!
window=$(timeout 60 xdotool search --sync --name "^ZUL Internet Browser$" | head -1)
# Let the shell's folders fill the tree and the list.
sleep 4
mkdir -p "$(dirname "$OUT")"
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT"
echo "browser-screenshot: $OUT"

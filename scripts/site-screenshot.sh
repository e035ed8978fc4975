#!/usr/bin/env bash
# Takes the README's picture of ZULPlayer's default site: installs the x86_64
# build into a scratch program folder, starts ZULPlayer there on a private Xvfb
# (1024 x 768) with a tone it makes (sox, lame), so that the face shows a title
# and a running time, and keeps the part of the screen around the main page.
#   scripts/site-screenshot.sh [out.png]      (default: docs/default-site.png)
# Needs a built x86_64 flavour (scripts/build.sh x86_64).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
OUT=${1:-$ROOT/docs/default-site.png}
work=$(mktemp -d)
player=""
source "$ROOT/scripts/wine-env.sh" "$BUILD/x86_64"
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; fi
  zul_display_stop
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$BUILD/x86_64" --prefix "$work/program" >/dev/null
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 600 sine 330 vol 0.2
lame --quiet -b 32 "$work/tone.wav" "$work/program/Evening Tune.mp3"
# The sound goes nowhere: ALSA's null device, the PulseAudio driver off.
mkdir -p "$work/home"
printf 'pcm.!default { type null }\n' >"$work/home/.asoundrc"
export HOME="$work/home" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d"

unset DISPLAY
zul_display_start
zul_wine_prefix
(cd "$work/program" && exec "$ZUL_WINE" ZULPlayer.exe "Evening Tune.mp3" >"$work/player.log" 2>&1) &
player=$!
# The main page is centred: 440 x 150 at 1024 x 768. Wait for it, then let the
# time run a little.
timeout 60 xdotool search --sync --name "^ZUL Player$" >/dev/null
sleep 3
mkdir -p "$(dirname "$OUT")"
import -window root -crop 472x182+276+293 +repage "$OUT"
echo "site-screenshot: $OUT"

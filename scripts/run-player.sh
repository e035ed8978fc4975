#!/usr/bin/env bash
# Sets the machine up, builds the x86_64 programs and starts ZULPlayer under wine64.
# Without a display it starts a private Xvfb (screenshots: DISPLAY=:N import -window root).
# The build is installed into ZULPlayer's program folder, outside the build tree
# (ZUL_PROGRAM_DIR, default ~/.local/share/zulplayer/x86_64): a reinstall renews
# the programs and keeps the user's Options.ini, lists and other files there.
# ZULPlayer runs from that folder; the script returns when it ends.
# On a machine without a sound device (no ALSA card, no PulseAudio or PipeWire
# server) the sound goes to a file, played.wav in ZUL_SOUND_DIR (default: the
# program folder's name followed by "-sound"), and the script says so.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
"$ROOT/scripts/setup.sh"
export ZUL_DEPS_DIR=$("$ROOT/scripts/deps-dir.sh")
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh" x86_64
PROGRAM=${ZUL_PROGRAM_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zulplayer/x86_64}
cmake --install "$BUILD/x86_64" --prefix "$PROGRAM" >/dev/null
echo "run-player: ZULPlayer's program folder is $PROGRAM"
source "$ROOT/scripts/wine-env.sh" "$BUILD/x86_64"
zul_display_start
[ -n "${ZUL_XVFB_PID:-}" ] && echo "run-player: no display; ZULPlayer runs on Xvfb $DISPLAY"
zul_wine_prefix
# A window manager of the user's display manages the windows; none on Xvfb.
if [ -n "${ZUL_XVFB_PID:-}" ]; then zul_wine_managed N; else zul_wine_managed Y; fi
trap 'zul_display_stop' EXIT
zul_sound_output "${ZUL_SOUND_DIR:-$PROGRAM-sound}" run-player
# ZULPlayer runs in its program folder: a file named on the command line
# (song.mp3, relative to where the script was started) is handed over by its
# whole path, on the drive Z: through which Wine sees the machine's files.
args=()
for a in "$@"; do
  if [ -e "$a" ]; then a=$(realpath "$a"); a="Z:${a//\//\\}"; fi
  args+=("$a")
done
cd "$PROGRAM"
"$ZUL_WINE" ZULPlayer.exe "${args[@]}"

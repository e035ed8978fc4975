#!/usr/bin/env bash
# Sets the machine up, builds the x86_64 programs and starts ZULPlayer under wine64.
# Without a display it starts a private Xvfb (screenshots: DISPLAY=:N import -window root).
# ZULPlayer runs from build/x86_64/bin, its program folder; the script returns when it ends.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
"$ROOT/scripts/setup.sh"
export ZUL_DEPS_DIR=$("$ROOT/scripts/deps-dir.sh")
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh" x86_64
source "$ROOT/scripts/wine-env.sh" "$BUILD/x86_64"
zul_display_start
[ -n "${ZUL_XVFB_PID:-}" ] && echo "run-player: no display; ZULPlayer runs on Xvfb $DISPLAY"
zul_wine_prefix
trap 'zul_display_stop' EXIT
cd "$BUILD/x86_64/bin"
"$ZUL_WINE" ZULPlayer.exe "$@"

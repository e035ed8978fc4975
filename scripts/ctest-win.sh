#!/usr/bin/env bash
# Runs ctest for a win-flavour build under wine64 with one persistent wineserver
# and, when there is no display, a private Xvfb:
#   scripts/ctest-win.sh <build-dir> [ctest args...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=${1:?build dir}; shift
source "$ROOT/scripts/wine-env.sh" "$B"
zul_display_start
zul_wine_server_start
trap 'zul_wine_server_stop; zul_display_stop' EXIT
ctest --test-dir "$B" "$@"

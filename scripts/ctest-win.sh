#!/usr/bin/env bash
# Runs ctest for a win-flavour build under wine64 with one persistent wineserver
# and, when there is no display, a private Xvfb; tests that read the screen's
# pixels get private screens of their own (wine-env.sh, zul_screens_start):
#   scripts/ctest-win.sh <build-dir> [ctest args...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=${1:?build dir}; shift
source "$ROOT/scripts/wine-env.sh" "$B"
trap 'zul_screens_stop; zul_wine_server_stop; zul_display_stop' EXIT
zul_display_start
# The screens' prefixes are made from the main one.
zul_wine_prefix
zul_wine_temp_clear
zul_screens_start
zul_wine_server_start
zul_screens_ready
ctest --test-dir "$B" --resource-spec-file "$ZUL_BUILD_DIR/screens/resources.json" "$@"

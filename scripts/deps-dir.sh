#!/usr/bin/env bash
# Prints the folder that holds the cross-built third-party libraries for this machine:
#   ${ZUL_DEPS_CACHE:-${XDG_CACHE_HOME:-~/.cache}/zul-deps}/<key>
# The key is made of the Debian source versions the libraries come from, the cross
# compilers, clang (which builds the web engine for the native fuzz targets) and
# the build recipe (deps.sh, the web engine's core makefile and the iconv header
# its core compiles against), so a fresh clone reuses a build made for the same
# inputs and a changed input builds into a folder of its own.
# ZUL_DEPS_DIR, when set, is printed as it is.
set -euo pipefail
if [ -n "${ZUL_DEPS_DIR:-}" ]; then echo "$ZUL_DEPS_DIR"; exit 0; fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
src_version() {  # the version apt-get source would fetch
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -n1
}
key=$( {
  for p in libjpeg-turbo mpg123 giflib libarchive libpng1.6 netsurf; do echo "$p $(src_version "$p")"; done
  for t in x86_64 i686; do echo "$t $($t-w64-mingw32-gcc-posix -dumpfullversion 2>/dev/null || echo none)"; done
  echo "native $(clang --version 2>/dev/null | head -n1)"
  dpkg-query -W -f='${Package} ${Version}\n' mingw-w64-common nasm cmake 2>/dev/null || true
  cat "$ROOT/scripts/deps.sh" "$ROOT/scripts/netsurf-core.mk" "$ROOT/platform/webview/engine/iconv/iconv.h"
} | sha256sum | cut -c1-16)
echo "${ZUL_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zul-deps}/$key"

#!/usr/bin/env bash
# Configures and builds the suite. Flavours (default: all four):
#   x86_64  Windows 64-bit (runs under wine64)    -> build/x86_64/bin
#   i686    Windows 32-bit (compiled and linked)  -> build/i686/bin
#   native  portable code + tests, ASan/UBSan, libFuzzer targets -> build/native/bin
#   tsan    portable code + tests, ThreadSanitizer -> build/tsan/bin
# ZUL_BUILD overrides the build root (default <repo>/build); ZUL_BUILD_TARGET
# builds that target alone (e.g. zul_shipped: the programs and what they
# install with, no test).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
export ZUL_DEPS_DIR=$("$ROOT/scripts/deps-dir.sh")
flavours=("$@")
[ ${#flavours[@]} -gt 0 ] || flavours=(x86_64 i686 native tsan)

for f in "${flavours[@]}"; do
  case $f in
    x86_64|i686) args=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$f.cmake" -DZUL_DEPS_DIR="$ZUL_DEPS_DIR") ;;
    native)      args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUL_SANITIZER=address) ;;
    tsan)        args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUL_SANITIZER=thread) ;;
    *) echo "build.sh: unknown flavour $f" >&2; exit 2 ;;
  esac
  # A win build made against another dependency folder (a new key) is configured again.
  if [ ! -f "$BUILD/$f/build.ninja" ] || { [ "$f" != native ] && [ "$f" != tsan ] &&
       ! grep -qxF "ZUL_DEPS_DIR:PATH=$ZUL_DEPS_DIR" "$BUILD/$f/CMakeCache.txt"; }; then
    cmake -S "$ROOT" -B "$BUILD/$f" -G Ninja "${args[@]}" >/dev/null
  fi
  echo "build: $f"
  cmake --build "$BUILD/$f" ${ZUL_BUILD_TARGET:+--target "$ZUL_BUILD_TARGET"}
done

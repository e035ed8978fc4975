#!/usr/bin/env bash
# Configures and builds the suite. Flavours (default: all four):
#   x86_64  Windows 64-bit (runs under wine64)    -> build/x86_64/bin
#   i686    Windows 32-bit (compiled and linked)  -> build/i686/bin
#   native  portable code + tests, ASan/UBSan, libFuzzer targets -> build/native/bin
#   tsan    portable code + tests, ThreadSanitizer -> build/tsan/bin
# ZUL_BUILD overrides the build root (default <repo>/build); ZUL_BUILD_TARGET
# builds that target alone (e.g. zul_shipped: the programs and what they
# install with, no test); ZUL_CONFIGURE_ONLY=1 configures and builds nothing.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
export ZUL_DEPS_DIR=$("$ROOT/scripts/deps-dir.sh")
flavours=("$@")
[ ${#flavours[@]} -gt 0 ] || flavours=(x86_64 i686 native tsan)

configure() {  # configure <flavour>: cmake's own checks run on one processor
  local f=$1 args
  case $f in
    x86_64|i686) args=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$f.cmake" -DZUL_DEPS_DIR="$ZUL_DEPS_DIR") ;;
    native)      args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUL_SANITIZER=address
                       -DZUL_DEPS_DIR="$ZUL_DEPS_DIR") ;;
    tsan)        args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUL_SANITIZER=thread) ;;
  esac
  # A build made against another dependency folder (a new key) is configured
  # again (the thread-sanitizer flavour uses none).
  if [ ! -f "$BUILD/$f/build.ninja" ] || { [ "$f" != tsan ] &&
       ! grep -qxF "ZUL_DEPS_DIR:PATH=$ZUL_DEPS_DIR" "$BUILD/$f/CMakeCache.txt"; }; then
    mkdir -p "$BUILD"
    cmake -S "$ROOT" -B "$BUILD/$f" -G Ninja "${args[@]}" >"$BUILD/configure-$f.log" 2>&1 ||
      { cat "$BUILD/configure-$f.log" >&2; echo "build.sh: configuring $f failed" >&2; return 1; }
  fi
}

for f in "${flavours[@]}"; do
  case $f in
    x86_64|i686|native|tsan) ;;
    *) echo "build.sh: unknown flavour $f" >&2; exit 2 ;;
  esac
done
# The flavours are configured side by side (each configure keeps one
# processor busy at most), then built one after the other (each build keeps
# them all busy).
pids=()
for f in "${flavours[@]}"; do
  configure "$f" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ $failed = 0 ] || exit 1
[ -z "${ZUL_CONFIGURE_ONLY:-}" ] || exit 0
for f in "${flavours[@]}"; do
  echo "build: $f"
  cmake --build "$BUILD/$f" ${ZUL_BUILD_TARGET:+--target "$ZUL_BUILD_TARGET"}
done

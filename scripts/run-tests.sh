#!/usr/bin/env bash
# Sets the machine up, builds every flavour and runs every test:
#   native sanitizer tests (ASan/UBSan) and fuzz runs, the same tests under
#   ThreadSanitizer, the x86_64 tests under wine64 (on a private Xvfb when there
#   is no display), and an i686 compile-and-link of what ships (the programs
#   and what they install with; its tests cannot run here), checked installed.
# Exit status is non-zero when any build or test fails.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZUL_BUILD:-$ROOT/build}
START=$(date +%s)
JOBS=$(( $(nproc) + 2 ))
export ZUL_FUZZ_SECONDS=${ZUL_FUZZ_SECONDS:-10}   # bounded fuzz runs of every parser

"$ROOT/scripts/setup.sh"
status=0
"$ROOT/scripts/check-format.sh" || status=1
# Every window message number is defined once, in its folder's messages header.
python3 "$ROOT/scripts/check_messages_test.py" || status=1
"$ROOT/scripts/check-messages.py" || status=1
# No folder includes from a folder above it.
"$ROOT/scripts/check-layers.sh" || status=1
export ZUL_DEPS_DIR=$("$ROOT/scripts/deps-dir.sh")
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh" native tsan x86_64
ZUL_BUILD_TARGET=zul_shipped "$ROOT/scripts/build.sh" i686
bash "$ROOT/app/tests/install_check.sh" "$BUILD/i686" "$BUILD/i686/install-check" || status=1
echo "run-tests: built in $(( $(date +%s) - START )) s"

echo "== native (ASan/UBSan, fuzz) =="
rm -rf "$BUILD/native/fuzz-coverage"
ctest --test-dir "$BUILD/native" -j "$JOBS" --output-on-failure || status=1
# Each fuzz run leaves one line: the coverage its target reached in the run.
echo "== fuzz coverage (${ZUL_FUZZ_SECONDS} s per target, from the seeds in the tree) =="
cat "$BUILD/native/fuzz-coverage"/* 2>/dev/null | sort | tee "$BUILD/native/fuzz-coverage.txt"

echo "== native (TSan) =="
ctest --test-dir "$BUILD/tsan" -j "$JOBS" --output-on-failure || status=1

echo "== x86_64 under wine64 =="
"$ROOT/scripts/ctest-win.sh" "$BUILD/x86_64" -j "$JOBS" --output-on-failure || status=1

echo "run-tests: finished in $(( $(date +%s) - START )) s, status $status"
exit $status

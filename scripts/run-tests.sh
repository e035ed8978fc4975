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

# Each phase's start, in seconds from the start.
phase() { echo "run-tests: $1 at $(( $(date +%s) - START )) s"; }

"$ROOT/scripts/setup.sh"
status=0
# The tree's own checks keep one processor busy: they run beside the set-up of
# the builds, and say what they found before the builds start.
checks_log=$(mktemp)
(
  rc=0
  "$ROOT/scripts/check-format.sh" || rc=1
  # Every window message number is defined once, in its folder's messages header.
  python3 "$ROOT/scripts/check_messages_test.py" || rc=1
  "$ROOT/scripts/check-messages.py" || rc=1
  # No folder includes from a folder above it.
  "$ROOT/scripts/check-layers.sh" || rc=1
  exit $rc
) >"$checks_log" 2>&1 &
checks=$!
export ZUL_DEPS_DIR=$("$ROOT/scripts/deps-dir.sh")
# The native flavour is configured while the libraries build (its web engine
# fuzz targets link the engine deps.sh builds, but only when they are built).
ZUL_CONFIGURE_ONLY=1 "$ROOT/scripts/build.sh" native &
configure=$!
# The TSan flavour needs nothing of deps.sh: it is configured and built while
# the libraries build, whose configure checks leave a processor idle at times
# (at a lower priority, so the libraries keep their pace).
tsan_log=$(mktemp)
nice -n 10 "$ROOT/scripts/build.sh" tsan >"$tsan_log" 2>&1 &
tsan=$!
phase "third-party libraries"
deps_rc=0
"$ROOT/scripts/deps.sh" || deps_rc=$?
if [ $deps_rc = 0 ]; then
  phase "configure"
  ZUL_CONFIGURE_ONLY=1 "$ROOT/scripts/build.sh" x86_64 i686 || deps_rc=1
fi
wait $configure || deps_rc=1
wait $checks || status=1
cat "$checks_log"
rm -f "$checks_log"
[ $deps_rc = 0 ] || exit $deps_rc
phase "build native"
"$ROOT/scripts/build.sh" native
phase "build tsan (begun beside the libraries)"
tsan_rc=0
wait $tsan || tsan_rc=$?
cat "$tsan_log"
rm -f "$tsan_log"
[ $tsan_rc = 0 ] || exit $tsan_rc
phase "build x86_64"
"$ROOT/scripts/build.sh" x86_64
# The i686 flavour only compiles and links what ships: it builds beside the
# tests (at a lower priority), which wait on sound, screens and servers for
# much of their time. Its log and install check come after the tests.
phase "build i686 (beside the tests)"
i686_log=$(mktemp)
(
  ZUL_BUILD_TARGET=zul_shipped nice -n 10 "$ROOT/scripts/build.sh" i686 &&
    bash "$ROOT/app/tests/install_check.sh" "$BUILD/i686" "$BUILD/i686/install-check"
) >"$i686_log" 2>&1 &
i686=$!

phase "native tests"
echo "== native (ASan/UBSan, fuzz) =="
rm -rf "$BUILD/native/fuzz-coverage"
ctest --test-dir "$BUILD/native" -j "$JOBS" --output-on-failure || status=1
# Each fuzz run leaves one line: the coverage its target reached in the run.
echo "== fuzz coverage (${ZUL_FUZZ_SECONDS} s per target, from the seeds in the tree) =="
cat "$BUILD/native/fuzz-coverage"/* 2>/dev/null | sort | tee "$BUILD/native/fuzz-coverage.txt"

phase "TSan tests"
echo "== native (TSan) =="
ctest --test-dir "$BUILD/tsan" -j "$JOBS" --output-on-failure || status=1

phase "Wine tests"
echo "== x86_64 under wine64 =="
"$ROOT/scripts/ctest-win.sh" "$BUILD/x86_64" -j "$JOBS" --output-on-failure || status=1

phase "i686 build's end"
echo "== i686 build of what ships, checked installed =="
wait $i686 || status=1
cat "$i686_log"
rm -f "$i686_log"

echo "run-tests: finished in $(( $(date +%s) - START )) s, status $status"
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# QV_SANITIZE=1 runs the suite on the AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/);
# any report fails the test that caused it. TEST_JOBS limits the parallel tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
if [ "${QV_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  # Qt and fontconfig keep their caches until exit on purpose: leaks are not looked for.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "$dir" --output-on-failure -j"${TEST_JOBS:-$(nproc)}" --timeout 600

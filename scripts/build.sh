#!/usr/bin/env bash
# Configures and builds qvbook into build/ (program folder build/qvbook/).
# QV_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ instead.
# BUILD_JOBS limits the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
if [ "${QV_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  flags=(-DCMAKE_CXX_FLAGS="$san" -DCMAKE_C_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="$san"
         -DCMAKE_SHARED_LINKER_FLAGS="$san")
  # Test discovery runs the test programs during the build.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"${BUILD_JOBS:-$(nproc)}"

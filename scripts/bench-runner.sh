#!/usr/bin/env bash
# Benchmark of the console-program runner (./bench.sh runner): builds the bench
# program in the Windows build and runs it under Wine. Prints
#   runner_collect_ratio: collecting 64 MiB / reading it with blocking reads of 64 KiB
#   runner_vs_same_size_reads: collecting 64 MiB / reading it with blocking reads of 1,023 bytes
#   runner_idle_cpu: CPU seconds per wall second while the child is silent
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}
cd "$top"

if [ ! -f "$BUILD_DIR/wineprefix/system.reg" ] || ! command -v i686-w64-mingw32-g++-posix >/dev/null; then
  bash scripts/setup.sh >&2
fi
if [ ! -f "$BUILD_DIR/win/build.ninja" ]; then
  cmake -S "$top" -B "$BUILD_DIR/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
fi
cmake --build "$BUILD_DIR/win" --target runner_bench >&2

. scripts/wine-env.sh
# Wine's long-lived processes, started here with none of our output, so that a
# caller reading this script through a pipe sees its end.
. scripts/wine-warm.sh
wine_warm_up
"$BUILD_DIR/win/wine-run.sh" "$BUILD_DIR/win/runner_bench.exe" </dev/null | tr -d '\r'

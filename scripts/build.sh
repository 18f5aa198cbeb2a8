#!/usr/bin/env bash
# Configures and builds both builds: build/native (Windows-free code, sanitizers)
# and build/win (32-bit Windows, mingw-w64). BUILD_DIR moves both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
jobs=$(nproc)

if [ "${1:-all}" != win ]; then
  cmake -S "$top" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build/native" -j "$jobs"
fi
if [ "${1:-all}" != native ]; then
  cmake -S "$top" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$build/win" -j "$jobs"
fi

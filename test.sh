#!/usr/bin/env bash
# Sets up the machine, builds both builds and runs every test, native and under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}
cd "$top"

bash scripts/setup.sh
bash scripts/build.sh

. scripts/wine-env.sh
. scripts/display.sh
started_display=
if [ -z "${DISPLAY:-}" ]; then ensure_display; started_display=1; fi
# A persistent wineserver and Wine's services, started before any test, spare every
# test program their start-up and keep them off ctest's pipes.
. scripts/wine-warm.sh
wine_warm_up
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$started_display" ] && [ -f "$BUILD_DIR/xvfb.display" ]; then
    read -r _ pid <"$BUILD_DIR/xvfb.display" && kill "$pid" 2>/dev/null || true
    rm -f "$BUILD_DIR/xvfb.display"
  fi
}
trap cleanup EXIT

status=0
echo "== native tests (g++, AddressSanitizer, UndefinedBehaviorSanitizer)"
(cd "$BUILD_DIR/native" && ctest --output-on-failure -j "$(nproc)") || status=1
echo "== Windows tests (mingw-w64 i686, under Wine)"
(cd "$BUILD_DIR/win" && ctest --output-on-failure -j 4) || status=1
exit $status

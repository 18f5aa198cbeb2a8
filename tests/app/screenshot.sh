#!/usr/bin/env bash
# Takes a screenshot of the program's window while a job runs, the bar part way:
#   BUILD_DIR=/work/build-x bash tests/app/screenshot.sh shot.png
# Needs the Windows build with app_e2e_tests and its sources (ctest -R app_e2e_sources).
# The test program and mirabelt.exe run in a Wine desktop of their own, which draws
# the title bars; the X display is grabbed once the bar has moved.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-shot.png}")
export BUILD_DIR=${BUILD_DIR:-$top/build}
. "$top/scripts/wine-env.sh"
. "$top/scripts/display.sh"
[ -n "${DISPLAY:-}" ] || ensure_display
e2e="$BUILD_DIR/win/tests/app/e2e"
rm -f "$e2e/shot.ready" "$e2e/shot.done"
cd "$BUILD_DIR/win"
wine explorer /desktop=shot,1024x768 app_e2e_tests.exe --child=screenshot-hold &
holder=$!
for _ in $(seq 1 240); do
  [ -f "$e2e/shot.ready" ] && break
  kill -0 "$holder" 2>/dev/null || { echo "the job did not get going" >&2; exit 1; }
  sleep 0.25
done
[ -f "$e2e/shot.ready" ] || { echo "the bar did not move" >&2; exit 1; }
ffmpeg -v error -y -f x11grab -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$out"
echo "bar at $(cat "$e2e/shot.ready")%: $out"
touch "$e2e/shot.done"
wait "$holder"

#!/usr/bin/env bash
# Sets up the machine, builds the program and opens its window under Wine. Without
# a DISPLAY the window opens on a virtual X display (Xvfb) in a Wine desktop, so that
# a screenshot shows it with its title bar.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}
cd "$top"

bash scripts/setup.sh
bash scripts/build.sh win

. scripts/wine-env.sh
cd "$BUILD_DIR/win"
if [ -n "${DISPLAY:-}" ]; then
  exec env LC_ALL="$wine_locale" wine mirabelt.exe
fi
. "$top/scripts/display.sh"
ensure_display
echo "run.sh: no DISPLAY set; the window opens on $DISPLAY" \
     "(screenshot: ffmpeg -f x11grab -video_size 1024x768 -i $DISPLAY -frames:v 1 shot.png)"
exec env LC_ALL="$wine_locale" wine explorer /desktop=Mirabelt,1024x768 mirabelt.exe

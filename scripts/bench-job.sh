#!/usr/bin/env bash
# The composition job against FFmpeg alone, each timed as a whole process under Wine,
# its start included: the test program running one job on a 1280x720, 30 fps, 10 s
# source (probe and stacking run, through the program's own runner and progress bar),
# divided by FFmpeg running the same stacking command line directly. Pairs run side by
# side; the median ratio is printed as `job_vs_ffmpeg_ratio: X`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}
pairs=${BENCH_PAIRS:-5}

bash "$top/scripts/setup.sh" >/dev/null
# Only what the benchmark runs, so that a half-finished area elsewhere cannot stop it.
cmake -S "$top" -B "$BUILD_DIR/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$BUILD_DIR/win" --target compose_job_test >/dev/null

. "$top/scripts/wine-env.sh"
. "$top/scripts/display.sh"
[ -n "${DISPLAY:-}" ] || ensure_display
# Wine's long-lived processes, started here with none of our output, so that a
# caller reading this script through a pipe sees its end.
. "$top/scripts/wine-warm.sh"
wine_warm_up

folder_win='C:\mirabelt-bench'
folder="$WINEPREFIX/drive_c/mirabelt-bench"
mkdir -p "$folder"
if [ ! -s "$folder/source.mp4" ]; then
  ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -f lavfi -i sine=frequency=440 \
         -t 10 -c:v libx264 -pix_fmt yuv420p -c:a aac "$folder/source.mp4"
fi
source_win="$folder_win\\source.mp4"
graph='[0:v]pad=iw:ih*3[a];[a][1:v]overlay=0:h[b];[b][2:v]overlay=0:h*2'
ffmpeg_exe="$BUILD_DIR/win/video.dll"
test_exe="$BUILD_DIR/win/compose_job_test.exe"

# The wall time of the command, in seconds; nothing when it failed.
wall_time() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 </dev/null || return 0
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
# The test program prints a figure of its own once the job has ended, and only then.
job_process() {
  wine "$test_exe" --bench-job "$source_win" "$folder_win\\job.mp4" | grep '^job_seconds: ' >/dev/null
}
run_job() { wall_time job_process; }
run_direct() {
  wall_time wine "$ffmpeg_exe" -y -i "$source_win" -i "$source_win" -i "$source_win" \
            -filter_complex "$graph" "$folder_win\\direct.mp4"
}

# One of each first: the first start of a program under Wine pays for loading it.
run_job >/dev/null
run_direct >/dev/null

ratios=()
for i in $(seq 1 "$pairs"); do
  job=$(run_job)
  direct=$(run_direct)
  [ -n "$job" ] || { echo "bench-job: the job did not finish" >&2; exit 1; }
  [ -n "$direct" ] || { echo "bench-job: FFmpeg failed" >&2; exit 1; }
  ratio=$(awk -v a="$job" -v b="$direct" 'BEGIN { print a / b }')
  printf 'pair %d: job %.3f s, ffmpeg %.3f s, ratio %.3f\n' "$i" "$job" "$direct" "$ratio"
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
printf 'job_vs_ffmpeg_ratio: %.3f\n' "$median"

#!/usr/bin/env bash
# ./bench.sh runner | job — builds what it needs and prints `name: value` lines.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in
  runner) exec bash "$top/scripts/bench-runner.sh" ;;
  job) exec bash "$top/scripts/bench-job.sh" ;;
  *) echo "usage: ./bench.sh runner|job" >&2; exit 2 ;;
esac

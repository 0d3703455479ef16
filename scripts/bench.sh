#!/usr/bin/env bash
# Builds, then runs the benchmark headless (its own Xvfb display and Wine
# session): the program against a raw Win32 baseline with the same window.
# Prints a table of medians and whether each goal holds; exits 0 whatever the
# figures are (non-zero only when the build or the run itself fails).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/build.sh

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
bench="$ZOR_BUILD_DIR/bin/zorvane_bench.exe"
if [[ ! -f "$bench" ]]; then
  echo "bench.sh: $bench was not built" >&2
  exit 1
fi

trap zor_wine_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

zor_wine_start

rc=0
zor_run wine "$bench" || rc=$?
exit "$rc"

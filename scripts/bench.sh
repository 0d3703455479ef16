#!/usr/bin/env bash
# Builds what it runs, then runs the benchmark headless (its own Xvfb display
# and Wine session): the program against two raw Win32 baselines with the same
# window. Takes about 5 minutes, saying on stderr how far it is (phase,
# session, clicks done, time taken) at least every 30 s; then prints a table of
# medians and paired ratios, the only output on stdout. Exits 0 whatever the
# figures are (non-zero only when the build or the run itself fails).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Build output on stderr: `bench.sh > results.txt` keeps the table alone.
bash scripts/build.sh --target zorvane_bench >&2

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
bench="$(zor_built_exe zorvane_bench.exe)"
zor_stop_on_exit

zor_wine_start

rc=0
zor_run wine "$bench" || rc=$?
exit "$rc"

#!/usr/bin/env bash
# Builds the program (nothing else: no test or benchmark), then runs it under
# Wine. On the user's X display when DISPLAY is set, else on a headless Xvfb
# display. The Wine prefix is the project's own (build/wineprefix). Arguments
# go to the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# A display that does not answer is reported now, not after the build and
# Wine's start-up have waited on it.
zor_check_display || exit 1

bash scripts/build.sh --target zorvane_app

app="$(zor_built_exe zorvane_app.exe)"
zor_stop_on_exit

# Uses $DISPLAY when set; else says so and starts a headless Xvfb display.
zor_wine_start --display

if [[ -n "$ZOR_STARTED_XVFB_PID" ]]; then
  echo "run.sh: zorvane_app.exe runs on the headless display $DISPLAY until it ends; Ctrl-C stops it" >&2
else
  echo "run.sh: zorvane_app.exe runs on $DISPLAY; close its main window or press Ctrl-C to stop it" >&2
fi
rc=0
zor_run wine "$app" "$@" || rc=$?
echo "run.sh: zorvane_app.exe exited with status $rc" >&2
exit "$rc"

#!/usr/bin/env bash
# Builds, then runs the program under Wine. On the user's X display when DISPLAY
# is set, else on a headless Xvfb display. The Wine prefix is the project's own
# (build/wineprefix). Arguments go to the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/build.sh

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
app="$(zor_built_exe zorvane_app.exe)"
zor_stop_on_exit

# Uses $DISPLAY when set; else says so and starts a headless Xvfb display.
zor_wine_start --display

rc=0
zor_run wine "$app" "$@" || rc=$?
echo "run.sh: zorvane_app.exe exited with status $rc" >&2
exit "$rc"

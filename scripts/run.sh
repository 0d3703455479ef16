#!/usr/bin/env bash
# Builds, then runs the program under Wine. On the user's X display when DISPLAY
# is set, else on a headless Xvfb display. The Wine prefix is the project's own
# (build/wineprefix). Arguments go to the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/build.sh

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
app="$ZOR_BUILD_DIR/bin/zorvane_app.exe"
if [[ ! -f "$app" ]]; then
  echo "run.sh: $app was not built" >&2
  exit 1
fi

trap zor_wine_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Uses $DISPLAY when set; else says so and starts a headless Xvfb display.
zor_wine_start --display

rc=0
zor_run wine "$app" "$@" || rc=$?
echo "run.sh: zorvane_app.exe exited with status $rc" >&2
exit "$rc"

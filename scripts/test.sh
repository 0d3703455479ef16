#!/usr/bin/env bash
# Builds, then runs every test headless: its own Xvfb display and Wine session,
# ctest serially (the tests share one desktop). Exits with ctest's status.
# Extra arguments go to ctest, e.g. `bash scripts/test.sh -R name`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/build.sh

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
zor_stop_on_exit

zor_wine_start

rc=0
# From inside the build tree: `ctest --test-dir` would announce the change of
# directory first.
cd "$ZOR_BUILD_DIR"
zor_run ctest --output-on-failure -j1 "$@" || rc=$?
exit "$rc"

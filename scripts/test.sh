#!/usr/bin/env bash
# Builds, then runs every test headless: its own Xvfb display and Wine session,
# ctest serially (the tests share one desktop). Exits with ctest's status.
# Extra arguments go to ctest, e.g. `bash scripts/test.sh -R name` (a ctest
# name: one test program); a selection that matches no test is an error.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/build.sh

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# From inside the build tree: `ctest --test-dir` would announce the change of
# directory first.
cd "$ZOR_BUILD_DIR"

# ctest itself reports success when nothing matches; said before a session starts.
listing="$(ctest -N "$@" 2>&1)" || { printf '%s\n' "$listing" >&2; exit 1; }
if grep -qx 'Total Tests: 0' <<<"$listing"; then
  names="$(ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | paste -sd ' ')"
  echo "test.sh: no test matches: $*" >&2
  echo "test.sh: -R and -E take ctest names, one per test program: $names" >&2
  echo "test.sh: one GoogleTest case, after a build: bash scripts/wine-exec.sh ${ZOR_BUILD_DIR#"$ZOR_REPO_DIR"/}/bin/<program>.exe --gtest_filter=Suite.Case" >&2
  exit 1
fi

zor_stop_on_exit

zor_wine_start

rc=0
zor_run ctest --output-on-failure --no-tests=error -j1 "$@" || rc=$?
exit "$rc"

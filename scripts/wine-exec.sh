#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-exec.sh program.exe [args...]
# CMake's CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs each test .exe through it.
#
# Inside a session started by scripts/test.sh or scripts/run.sh (ZOR_WINE_SESSION,
# DISPLAY and WINEPREFIX exported) it simply runs wine. Called on its own (one
# test run by hand, e.g. `ctest --test-dir build -R name`), it starts its own
# Xvfb and wineserver for the build tree's prefix and stops them afterwards.
# Sessions on one build tree share the prefix: such a test waits for another
# test's own session, but fails at once while a script's session (run.sh,
# test.sh, ...) holds the tree, naming it on stderr and, as ctest keeps a
# test's output to itself, on the terminal.
#
# One GoogleTest case: bash scripts/wine-exec.sh build/bin/e2e_startup.exe --gtest_filter=Suite.Case
#
# The exit status is that of the Windows process (wine reports its exit code;
# only the low 8 bits survive: exit(-1) / 0xFFFFFFFF gives 255).
set -uo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 program.exe [args...]" >&2
  exit 2
fi

if [[ -n "${ZOR_WINE_SESSION:-}" && -n "${DISPLAY:-}" && -n "${WINEPREFIX:-}" ]]; then
  exec wine "$@"
fi

# Own session. The build tree is the one holding the program (build/bin/x.exe)
# unless ZOR_BUILD_DIR says otherwise.
if [[ -z "${ZOR_BUILD_DIR:-}" ]]; then
  exe_dir="$(cd "$(dirname "$1")" 2>/dev/null && pwd)" || exe_dir=""
  if [[ -n "$exe_dir" && -f "$exe_dir/../CMakeCache.txt" ]]; then
    ZOR_BUILD_DIR="$(cd "$exe_dir/.." && pwd)"
    export ZOR_BUILD_DIR
  fi
fi
# shellcheck source=scripts/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

zor_stop_on_exit
rc=0
zor_wine_start --test || rc=$?
if [[ "$rc" -eq 75 ]]; then
  # ctest shows a test's output only on request; the terminal gets the reason.
  if [[ ! -t 2 ]] && { : >/dev/tty; } 2>/dev/null; then
    echo "wine-exec.sh: ${1##*[/\\]} did not run: $ZOR_BUILD_DIR is in use by $ZOR_SESSION_HOLDER" >/dev/tty
  fi
  exit "$rc"
fi
[[ "$rc" -eq 0 ]] || exit 1
zor_run wine "$@" || rc=$?
exit "$rc"

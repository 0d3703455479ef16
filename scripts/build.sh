#!/usr/bin/env bash
# Installs missing packages, then configures and builds into build/ (Release).
# Extra arguments go to the build step, e.g. `bash scripts/build.sh --target name`.
# ZOR_BUILD_DIR picks another build tree (relative paths: from the repository root).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh

build_dir="${ZOR_BUILD_DIR:-build}"
# One build of a build tree at a time.
mkdir -p "$build_dir"
exec 7>>"$build_dir/.build.lock"
if ! flock -n 7; then
  echo "[build] waiting for another build of $build_dir to end" >&2
  flock -w 3600 7
fi
configure=(-S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release)
# The toolchain counts only when a tree is first configured; given again, CMake
# warns that it went unused.
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  configure+=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
fi
cmake "${configure[@]}"
cmake --build "$build_dir" -j "$(nproc)" "$@"

#!/usr/bin/env bash
# Installs missing packages, then configures and builds into build/ (Release).
# Extra arguments go to the build step, e.g. `bash scripts/build.sh --target name`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh

build_dir="${ZOR_BUILD_DIR:-build}"
cmake --no-warn-unused-cli -S . -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$(nproc)" "$@"

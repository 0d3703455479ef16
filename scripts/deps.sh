#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# No-op when all are present. Needs root (CI runs as root).
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix
  mingw-w64-tools
  wine
  wine64
  fonts-wine
  xvfb
  fonts-wqy-microhei
  cmake
  make
  googletest
  imagemagick
  x11-apps
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg -s "$pkg" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "[deps] installing: ${missing[*]}" >&2
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

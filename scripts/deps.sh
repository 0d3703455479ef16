#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# No-op when all are present. Needs root (CI runs as root). Waits (5 min at
# most) while another installation holds the package manager's lock.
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

# Another installation may hold the package manager's lock; apt-get then fails
# at once, before it changes anything. Waits for the lock (said once), up to
# this long in all, and runs the command again.
lock_wait_s=300
lock_deadline=$((SECONDS + lock_wait_s))
lock_said=""
apt_get() {
  local err rc holder
  err="$(mktemp)"
  while :; do
    rc=0
    "${SUDO[@]}" apt-get "$@" 2>"$err" || rc=$?
    holder="$(sed -n -e 's/^E: Could not get lock \([^ ]*\)\. It is held by \(.*\)$/\1, held by \2/p' \
      -e 's/^E: Could not get lock \([^ ]*\)\.\? *$/\1/p' "$err" | head -n 1)"
    if [[ "$rc" -eq 0 || -z "$holder" ]]; then
      cat "$err" >&2
      rm -f "$err"
      return "$rc"
    fi
    if ((SECONDS >= lock_deadline)); then
      rm -f "$err"
      echo "[deps] the package manager's lock is still held after ${lock_wait_s} s: $holder" >&2
      echo "[deps] let that installation finish (or end it), then run this again" >&2
      return "$rc"
    fi
    if [[ -z "$lock_said" ]]; then
      echo "[deps] waiting for the package manager's lock, which another installation holds ($holder); at most ${lock_wait_s} s" >&2
      lock_said=1
    fi
    sleep 5
  done
}

echo "[deps] updating the package lists" >&2
apt_get -qq update
apt_get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# scripts_test.sh case repository-root
#   bad_display  run.sh with a DISPLAY where no X server answers fails within
#                10 s, naming that display and how to run headless, before it
#                builds or starts anything;
#   winedebug    the wine that the scripts start gets the user's WINEDEBUG, and
#                -all when the user set none.
set -uo pipefail
case_name="$1"
repo="$2"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case "$case_name" in
bad_display)
  # Above the numbers the scripts give Xvfb, so that no session takes it meanwhile.
  n=""
  for ((i = 500; i < 600; i++)); do
    if [[ ! -e /tmp/.X$i-lock && ! -e /tmp/.X11-unix/X$i ]]; then
      n="$i"
      break
    fi
  done
  [[ -n "$n" ]] || fail "no free display number in 500-599"
  start="$(date +%s%N)"
  out="$(DISPLAY=":$n" timeout 30 bash "$repo/scripts/run.sh" 2>&1 </dev/null)"
  rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "$out"
  echo "status $rc after $ms ms"
  [[ "$rc" -ne 0 ]] || fail "run.sh succeeded on :$n"
  [[ "$rc" -ne 124 ]] || fail "run.sh was still running after 30 s"
  ((ms <= 10000)) || fail "run.sh took $ms ms to fail"
  grep -qF "display :$n " <<<"$out" || fail "the message does not name :$n"
  grep -qF "unset DISPLAY" <<<"$out" || fail "the message does not say to unset DISPLAY"
  if grep -qE "Configuring|Xvfb started|using the display" <<<"$out"; then
    fail "run.sh built or started something first"
  fi
  ;;
winedebug)
  stub="$(mktemp -d)"
  trap 'rm -rf -- "$stub"' EXIT
  # A stand-in wine that notes the WINEDEBUG it was started with.
  printf '#!/bin/sh\nprintf "%%s" "${WINEDEBUG-unset}" >"%s/seen"\n' "$stub" >"$stub/wine"
  chmod +x "$stub/wine"
  # What wine gets when the user's WINEDEBUG is $1 ("" for none set).
  wine_gets() {
    rm -f "$stub/seen"
    (
      if [[ -n "$1" ]]; then export WINEDEBUG="$1"; else unset WINEDEBUG; fi
      PATH="$stub:$PATH"
      # shellcheck source=scripts/wine-env.sh
      source "$repo/scripts/wine-env.sh"
      zor_run wine program.exe
    ) || fail "the stand-in wine failed"
    cat "$stub/seen" 2>/dev/null || echo "(wine not started)"
  }
  got="$(wine_gets warn+module,+loaddll)"
  [[ "$got" == "warn+module,+loaddll" ]] || fail "WINEDEBUG=warn+module,+loaddll reached wine as '$got'"
  got="$(wine_gets "")"
  [[ "$got" == "-all" ]] || fail "without WINEDEBUG, wine got '$got' instead of -all"
  echo "ok: the user's WINEDEBUG reaches wine; -all without one"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac

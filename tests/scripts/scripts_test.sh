#!/usr/bin/env bash
# scripts_test.sh case repository-root
#   bad_display    run.sh with a DISPLAY where no X server answers fails within
#                  10 s, naming that display and how to run headless, before it
#                  builds or starts anything;
#   winedebug      the wine that the scripts start gets the user's WINEDEBUG, and
#                  -all when the user set none;
#   build_targets  run.sh, bench.sh and screenshot.sh build only what they run,
#                  test.sh everything; bench.sh keeps the build's output off
#                  stdout;
#   no_match       test.sh with a selection that matches no test fails, says so
#                  and lists the test names, before a Wine session starts;
#   test_beside    a test run on its own beside a script's Wine session on the
#                  same build tree fails at once, naming that session on stderr
#                  and on the terminal; beside another test's session it waits,
#                  saying so;
#   wait_stopped   a script waiting for another session names itself in its
#                  hint; Ctrl-C (INT) and a closed terminal (HUP) end the wait
#                  saying so, without a job report of the shell;
#   stop_quiet     Ctrl-C and a closed terminal end a running session's script
#                  (its program, Wine's desktop, the server) without a job
#                  report of the shell.
# The cases from build_targets on use a scratch build tree and a stand-in
# cmake; none of them starts Wine.
set -uo pipefail
case_name="$1"
repo="$2"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A scratch build tree ($tree) and a stand-in cmake that notes its arguments
# in $stub/cmake.log and prints as a build does.
scratch_tree() {
  stub="$(mktemp -d)"
  tree="$stub/build"
  mkdir -p "$tree"
  trap 'cleanup' EXIT
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/cmake.log"\necho "-- Build files have been written"\n' "$stub" >"$stub/cmake"
  chmod +x "$stub/cmake"
}
holder_pid=""
cleanup() {
  [[ -z "$holder_pid" ]] || kill "$holder_pid" 2>/dev/null
  rm -rf -- "$stub"
}

# Holds the scratch tree's session lock as the session of script $1 would.
hold_session() {
  mkdir -p "$tree/wine-session"
  (
    exec 9>>"$tree/wine-session/session.lock"
    flock 9
    exec sleep 120
  ) &
  holder_pid=$!
  for ((i = 0; i < 100; i++)); do
    flock -n "$tree/wine-session/session.lock" true || break
    sleep 0.05
  done
  printf '%s %s\n' "$holder_pid" "$1" >"$tree/wine-session/session.owner"
}

# Starts a command in a process group of its own, as a terminal runs a
# foreground job, its output in $stub/out and its pid in $job.
start_job() {
  set -m
  "$@" >"$stub/out" 2>&1 </dev/null &
  job=$!
  set +m
}

# Sends signal $1 to the job's group, as a terminal does; its status in $rc.
signal_job() {
  kill "-$1" -- "-$job"
  for ((i = 0; i < 100; i++)); do
    kill -0 "$job" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$job" 2>/dev/null && fail "still running 5 s after SIG$1: $(cat "$stub/out")"
  wait "$job"
  rc=$?
}

# Waits (10 s at most) until file $1 holds text $2.
wait_for_text() {
  for ((i = 0; i < 200; i++)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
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
build_targets)
  scratch_tree
  : >"$tree/CMakeCache.txt"
  # script, the target it builds ("" for all)
  for row in "run.sh zorvane_app" "bench.sh zorvane_bench" "screenshot.sh zorvane_screenshot_driver" "test.sh "; do
    read -r script target <<<"$row"
    rm -f "$stub/cmake.log"
    # Ends after the build: nothing was built to run.
    out="$(env -u DISPLAY PATH="$stub:$PATH" ZOR_BUILD_DIR="$tree" timeout 30 bash "$repo/scripts/$script" 2>"$stub/err" </dev/null)"
    build="$(grep -e '--build' "$stub/cmake.log")" || fail "$script did not build: $(cat "$stub/err")"
    echo "$script: cmake $build"
    if [[ -n "$target" ]]; then
      grep -qE -e "--target $target( |\$)" <<<"$build" || fail "$script does not build just $target: cmake $build"
    else
      grep -qe '--target' <<<"$build" && fail "$script builds only a target: cmake $build"
    fi
    if [[ "$script" == bench.sh && -n "$out" ]]; then
      fail "bench.sh wrote to stdout what is not its table: $out"
    fi
  done
  echo "ok: each script builds what it runs; bench.sh's stdout stays clean"
  ;;
no_match)
  scratch_tree
  printf 'add_test(e2e_guard true)\nadd_test(scripts_winedebug true)\n' >"$tree/CTestTestfile.cmake"
  out="$(PATH="$stub:$PATH" ZOR_BUILD_DIR="$tree" timeout 30 bash "$repo/scripts/test.sh" -R nomatch 2>&1 </dev/null)"
  rc=$?
  echo "$out"
  echo "status $rc"
  [[ "$rc" -ne 0 ]] || fail "test.sh -R nomatch succeeded"
  [[ "$rc" -ne 124 ]] || fail "test.sh -R nomatch was still running after 30 s"
  grep -qF "no test matches: -R nomatch" <<<"$out" || fail "test.sh does not say that no test matched"
  grep -qF "e2e_guard scripts_winedebug" <<<"$out" || fail "test.sh does not list the test names"
  grep -qF -e "--gtest_filter=" <<<"$out" || fail "test.sh does not say how to run one GoogleTest case"
  grep -qE "Xvfb|Wine session" <<<"$out" && fail "test.sh started a session first"
  echo "ok: no match is an error, said before a session starts"
  ;;
test_beside)
  scratch_tree
  mkdir -p "$tree/bin"
  exe="$tree/bin/e2e_startup.exe"
  # script holding the session, whether the test waits for it
  for row in "run.sh fails" "test.sh fails" "wine-exec.sh waits"; do
    read -r holder outcome <<<"$row"
    hold_session "$holder"
    start="$(date +%s%N)"
    if [[ "$outcome" == fails ]]; then
      # On a terminal of its own, stderr kept apart as ctest keeps it.
      tty_out="$(env -u ZOR_WINE_SESSION ZOR_BUILD_DIR="$tree" timeout 30 \
        script -qec "bash '$repo/scripts/wine-exec.sh' '$exe' 2>'$stub/err'" /dev/null </dev/null)"
      rc=$?
      ms=$((($(date +%s%N) - start) / 1000000))
      echo "beside $holder: status $rc after $ms ms; stderr: $(cat "$stub/err"); terminal: $tty_out"
      [[ "$rc" -ne 0 ]] || fail "the test ran beside $holder's session"
      ((ms <= 10000)) || fail "the test took $ms ms to fail beside $holder's session"
      grep -qF "in use by the Wine session of $holder (pid $holder_pid)" "$stub/err" || fail "stderr does not name $holder (pid $holder_pid)"
      grep -qF "e2e_startup.exe did not run" <<<"$tty_out" || fail "the terminal was not told"
      grep -qF "in use by the Wine session of $holder (pid $holder_pid)" <<<"$tty_out" || fail "the terminal does not hear of $holder"
    else
      start_job env -u ZOR_WINE_SESSION ZOR_BUILD_DIR="$tree" bash "$repo/scripts/wine-exec.sh" "$exe"
      wait_for_text "$stub/out" "waits until it ends" || fail "no line says that the test waits: $(cat "$stub/out")"
      sleep 1
      kill -0 "$job" 2>/dev/null || fail "the test did not wait for another test's session: $(cat "$stub/out")"
      signal_job INT
      echo "beside $holder: $(cat "$stub/out")"
      grep -qF "in use by the Wine session of $holder (pid $holder_pid), another test's" "$stub/out" ||
        fail "the wait does not name $holder (pid $holder_pid)"
    fi
    kill "$holder_pid" 2>/dev/null
    wait "$holder_pid" 2>/dev/null
    holder_pid=""
  done
  echo "ok: beside a script's session a test fails at once, saying why; it waits for another test's"
  ;;
wait_stopped)
  scratch_tree
  printf 'add_test(e2e_guard true)\n' >"$tree/CTestTestfile.cmake"
  hold_session run.sh
  # signal, the status it ends with
  for row in "INT 130" "HUP 129"; do
    read -r sig want <<<"$row"
    start_job env PATH="$stub:$PATH" ZOR_BUILD_DIR="$tree" bash "$repo/scripts/test.sh"
    wait_for_text "$stub/out" "test.sh waits until it ends" || fail "test.sh does not say that it waits: $(cat "$stub/out")"
    grep -qF "ZOR_BUILD_DIR=build-2 bash scripts/test.sh" "$stub/out" || fail "the hint does not name test.sh: $(cat "$stub/out")"
    signal_job "$sig"
    echo "SIG$sig: status $rc; $(cat "$stub/out")"
    [[ "$rc" -eq "$want" ]] || fail "SIG$sig ended test.sh with status $rc, not $want"
    grep -qF "stopped waiting for the Wine session of run.sh (pid $holder_pid); nothing was started" "$stub/out" ||
      fail "SIG$sig: test.sh does not say that the wait was stopped"
    grep -qiE "hangup|interrupt|terminated" "$stub/out" && fail "SIG$sig: the shell reported a job"
  done
  echo "ok: the wait names test.sh and ends quietly on INT and HUP, saying so"
  ;;
stop_quiet)
  scratch_tree
  # A session as run.sh has it, with stand-ins for Wine's processes: the
  # desktop ends with the server, as Wine's does.
  printf '#!/bin/sh\n[ "$1" != -k ] || kill "$(cat "%s/desktop.pid")"\n' "$stub" >"$stub/wineserver"
  chmod +x "$stub/wineserver"
  cat >"$stub/session.sh" <<END
source "$repo/scripts/wine-env.sh"
zor_stop_on_exit
ZOR_STARTED_WINESERVER=1
sleep 120 </dev/null &
ZOR_DESKTOP_JOB_PID=\$!
echo \$! >"$stub/desktop.pid"
echo ready
zor_run sleep 120
END
  # signal, the status it ends with
  for row in "INT 130" "HUP 129"; do
    read -r sig want <<<"$row"
    start_job env PATH="$stub:$PATH" ZOR_BUILD_DIR="$tree" bash "$stub/session.sh"
    wait_for_text "$stub/out" ready || fail "the session did not start: $(cat "$stub/out")"
    sleep 0.3
    signal_job "$sig"
    echo "SIG$sig: status $rc; $(cat "$stub/out")"
    [[ "$rc" -eq "$want" ]] || fail "SIG$sig ended the session with status $rc, not $want"
    grep -qiE "hangup|interrupt|terminated" "$stub/out" && fail "SIG$sig: the shell reported a job"
  done
  echo "ok: INT and HUP end a session without a job report"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac

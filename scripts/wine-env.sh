# shellcheck shell=bash
# Wine environment for building and testing. Source it from bash:
#
#   source scripts/wine-env.sh
#   exe="$(zor_built_exe some.exe)"   # fails with a message when not built
#   zor_stop_on_exit          # or: trap zor_wine_stop EXIT (and INT, TERM)
#   zor_check_display || exit 1   # optional: a user's DISPLAY answers, before a build
#   zor_wine_start            # own headless Xvfb display
#   zor_wine_start --display  # the user's DISPLAY when there is one, else Xvfb
#   zor_wine_start --test     # a test's own session: fails beside a script's
#   zor_run wine build/bin/some.exe   # or plain `wine ...`
#
# Variables (exported):
#   ZOR_REPO_DIR   repository root
#   ZOR_BUILD_DIR  build tree (default <repo>/build; may be set before sourcing;
#                  a relative path is taken from the repository root)
#   WINEPREFIX     $ZOR_BUILD_DIR/wineprefix (64-bit, created on first use)
#   WINEARCH=win64
#   WINEDEBUG      as set by the caller; -all (Wine's own messages off) when unset
#   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# After zor_wine_start also DISPLAY and ZOR_WINE_SESSION=1 (a session is up:
# scripts/wine-exec.sh then runs wine directly instead of starting its own).
# While another session holds the build tree, ZOR_SESSION_HOLDER names it.
#
# Everything started here is stopped by recorded process id (Xvfb) or with
# `wineserver -k` for this prefix only.

ZOR_REPO_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ZOR_REPO_DIR
ZOR_BUILD_DIR="${ZOR_BUILD_DIR:-$ZOR_REPO_DIR/build}"
# A relative build tree is relative to the repository root (as in build.sh).
[[ "$ZOR_BUILD_DIR" == /* ]] || ZOR_BUILD_DIR="$ZOR_REPO_DIR/$ZOR_BUILD_DIR"
export ZOR_BUILD_DIR
export WINEPREFIX="$ZOR_BUILD_DIR/wineprefix"
export WINEARCH=win64
# A user who sets WINEDEBUG wants Wine's messages (e.g. why a program did not start).
export WINEDEBUG="${WINEDEBUG--all}"
# No Mono/Gecko install prompts; no menu entries or file associations written
# into the user's home directory.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Session bookkeeping (pid files, logs) lives next to the prefix.
ZOR_SESSION_DIR="$ZOR_BUILD_DIR/wine-session"
ZOR_WINE_LOG="$ZOR_SESSION_DIR/wine.log"
ZOR_XVFB_PID_FILE="$ZOR_SESSION_DIR/xvfb.pid"
ZOR_SESSION_OWNER_FILE="$ZOR_SESSION_DIR/session.owner"
ZOR_PREFIX_STAMP="$WINEPREFIX/.zor-prefix-ready"
# Raise this when _zor_setup_prefix changes: older prefixes are then rebuilt.
ZOR_PREFIX_VERSION=1

# Set by zor_wine_start in this shell, used by zor_wine_stop.
ZOR_STARTED_XVFB_PID=""
ZOR_STARTED_WINESERVER=""
ZOR_DESKTOP_JOB_PID=""
ZOR_CHILD_PID=""
ZOR_LOCK_HELD=""
ZOR_WAITING_FOR=""

_zor_log() { printf '[wine-env] %s\n' "$*" >&2; }

# True while process $1 runs (a zombie that waits to be reaped counts as gone).
_zor_alive() {
  local state
  kill -0 "$1" 2>/dev/null || return 1
  state="$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" || return 1
  [[ -n "$state" && "$state" != Z ]]
}

_zor_now() { date +%s.%N; }
_zor_elapsed() { awk -v a="$1" -v b="$(_zor_now)" 'BEGIN { printf "%.1f", b - a }'; }

# Prints a free X display number (no lock file, no socket).
_zor_free_display() {
  local n
  for ((n = 90; n < 200; n++)); do
    if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
      echo "$n"
      return 0
    fi
  done
  return 1
}

# True when the X server on display $1 answers a request.
_zor_display_answers() {
  local disp="$1"
  # A local display (:N, :N.S, unix:N) has a socket; one on another host (host:N)
  # only shows by answering.
  if [[ "$disp" =~ ^(unix)?:([0-9]+)(\.[0-9]+)?$ ]]; then
    [[ -S /tmp/.X11-unix/X${BASH_REMATCH[2]} ]] || return 1
  fi
  if command -v xwd >/dev/null 2>&1; then
    DISPLAY="$disp" timeout 5 xwd -root -silent >/dev/null 2>&1
  fi
}

# Starts Xvfb on a free display; sets and exports DISPLAY.
_zor_start_xvfb() {
  local tries n pid monitor=""
  [[ $- == *m* ]] && monitor=1
  mkdir -p "$ZOR_SESSION_DIR"
  for ((tries = 0; tries < 5; tries++)); do
    n="$(_zor_free_display)" || { _zor_log "no free X display number"; return 1; }
    # In a process group of its own: a Ctrl-C (SIGINT to the terminal's group)
    # then reaches Wine and this shell, and zor_wine_stop ends Xvfb after Wine,
    # so Wine's X clients never see their display vanish.
    set -m
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp </dev/null >>"$ZOR_SESSION_DIR/xvfb.log" 2>&1 8>&- &
    pid=$!
    [[ -n "$monitor" ]] || set +m
    # Bounded wait (30 s) until the display answers.
    local deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
      if ! _zor_alive "$pid"; then
        wait "$pid" 2>/dev/null
        break # exited: most likely the number was taken meanwhile; try another
      fi
      if _zor_display_answers ":$n"; then
        ZOR_STARTED_XVFB_PID="$pid"
        echo "$pid" >"$ZOR_XVFB_PID_FILE"
        export DISPLAY=":$n"
        _zor_log "Xvfb started on $DISPLAY (pid $pid)"
        return 0
      fi
      sleep 0.1
    done
    if _zor_alive "$pid"; then
      _zor_log "Xvfb :$n does not answer; stopping it (pid $pid)"
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  _zor_log "could not start Xvfb (see $ZOR_SESSION_DIR/xvfb.log)"
  return 1
}

_zor_reg_add() {
  wine reg add "$@" /f </dev/null >>"$ZOR_WINE_LOG" 2>&1 8>&-
}

# _zor_logged_wait seconds what command [args...]
#   Runs the command with its output in the Wine log, for at most that long,
#   and says what it waits for once it takes longer than 30 s. In the
#   background, so that a Ctrl-C ends the wait at once.
_zor_logged_wait() {
  local limit="$1" what="$2" pid rc=0 start="$SECONDS" said=""
  shift 2
  timeout "$limit" "$@" </dev/null >>"$ZOR_WINE_LOG" 2>&1 8>&- &
  pid=$!
  while _zor_alive "$pid"; do
    if [[ -z "$said" ]] && ((SECONDS - start >= 30)); then
      _zor_log "still waiting for $what (at most $limit s; see $ZOR_WINE_LOG)"
      said=1
    fi
    sleep 0.1
  done
  wait "$pid" || rc=$?
  return "$rc"
}

# Creates and configures the prefix unless its stamp file says it is ready.
_zor_setup_prefix() {
  if [[ -f "$ZOR_PREFIX_STAMP" && "$(head -n 1 "$ZOR_PREFIX_STAMP")" == "version $ZOR_PREFIX_VERSION" ]]; then
    return 0
  fi
  local t0 font
  t0="$(_zor_now)"
  if [[ -e "$WINEPREFIX" ]]; then
    _zor_log "removing unfinished or outdated Wine prefix $WINEPREFIX"
    wineserver -k >/dev/null 2>&1 8>&- || true
    rm -rf -- "$WINEPREFIX"
  fi
  mkdir -p "$WINEPREFIX"
  _zor_log "creating Wine prefix $WINEPREFIX"
  ZOR_STARTED_WINESERVER=1
  if ! _zor_logged_wait 300 "wineboot to create the prefix" wine wineboot -i; then
    _zor_log "wineboot -i failed; end of $ZOR_WINE_LOG:"
    tail -n 30 "$ZOR_WINE_LOG" >&2
    return 1
  fi
  # Virtual desktop the size of the Xvfb screen: windows get captions and frames.
  _zor_reg_add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default || return 1
  _zor_reg_add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1920x1080 || return 1
  # Chinese text: let the usual UI font names resolve to an installed CJK font.
  for font in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "MS Sans Serif" "SimSun"; do
    _zor_reg_add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "WenQuanYi Micro Hei" || return 1
  done
  # Wine draws the caption buttons (minimise, maximise, close) with its Marlett
  # font (Debian package fonts-wine), which this Wine does not find on its own.
  if [[ -f /usr/share/wine/fonts/marlett.ttf ]]; then
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
  fi
  # An unhandled exception ends the process instead of waiting for a person.
  _zor_reg_add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 || return 1
  # ... and no debugger is started for it: with winedbg attached the process
  # sometimes ends with exit code 0, so a crashing test could pass. Without a
  # debugger it always ends with the exception code (0xC0000005 -> status 5),
  # after Wine's one-line "Unhandled page fault ... at address ..." report.
  _zor_reg_add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d "" || return 1
  # Let this (non-persistent) server end on its own: it writes the registry to
  # disk and takes along the desktop that wineboot opened before the virtual
  # desktop was configured.
  if ! _zor_logged_wait 60 "the set-up wineserver to end" wineserver -w; then
    _zor_log "the set-up wineserver does not end (see $ZOR_WINE_LOG)"
    return 1
  fi
  { echo "version $ZOR_PREFIX_VERSION"; date -u +%Y-%m-%dT%H:%M:%SZ; } >"$ZOR_PREFIX_STAMP"
  _zor_log "Wine prefix ready in $(_zor_elapsed "$t0") s"
}

# Sets ZOR_SESSION_HOLDER_NAME to the script whose session holds the lock
# (empty when not known) and ZOR_SESSION_HOLDER to words for that session.
_zor_read_session_holder() {
  local pid="" name=""
  ZOR_SESSION_HOLDER="another Wine session"
  ZOR_SESSION_HOLDER_NAME=""
  read -r pid name 2>/dev/null <"$ZOR_SESSION_OWNER_FILE" || return 0
  if [[ "$pid" =~ ^[0-9]+$ ]] && _zor_alive "$pid"; then
    ZOR_SESSION_HOLDER="the Wine session of $name (pid $pid)"
    ZOR_SESSION_HOLDER_NAME="$name"
  fi
}

# _zor_take_session_lock test
#   Takes the build tree's session lock (file descriptor 8 of this shell; the
#   programs started here do not inherit it). A script waits for another
#   session, an hour at most. A test on its own (test = 1) waits only for
#   another test's own session, which ends within that test's time; beside a
#   script's session it fails at once with status 75.
_zor_take_session_lock() {
  local test="$1" me="${0##*/}" t0 pid rc=0
  exec 8>>"$ZOR_SESSION_DIR/session.lock"
  flock -n 8 && return 0
  _zor_read_session_holder
  if [[ "$test" == 1 && -n "$ZOR_SESSION_HOLDER_NAME" && "$ZOR_SESSION_HOLDER_NAME" != wine-exec.sh ]]; then
    _zor_log "$ZOR_BUILD_DIR is in use by $ZOR_SESSION_HOLDER: a test cannot run beside it"
    _zor_log "end that session first, or test on a build tree of its own, e.g. ZOR_BUILD_DIR=build-2 bash scripts/test.sh -R name"
    exec 8>&-
    return 75
  fi
  # Set before the wait is announced: a signal after that says it stopped the wait.
  ZOR_WAITING_FOR="$ZOR_SESSION_HOLDER"
  if [[ "$test" == 1 ]]; then
    _zor_log "$ZOR_BUILD_DIR is in use by $ZOR_SESSION_HOLDER, another test's; this test waits until it ends"
  else
    _zor_log "$ZOR_BUILD_DIR is in use by $ZOR_SESSION_HOLDER; $me waits until it ends (at most an hour)"
    _zor_log "Ctrl-C stops the wait. A second copy can run meanwhile on a build tree of its own (built and set up anew, a few minutes), e.g. ZOR_BUILD_DIR=build-2 bash scripts/$me"
  fi
  t0="$(_zor_now)"
  # In the background, so that a trapped signal ends the wait at once.
  flock -w 3600 8 &
  pid=$!
  ZOR_CHILD_PID="$pid"
  wait "$pid" || rc=$?
  ZOR_CHILD_PID=""
  ZOR_WAITING_FOR=""
  if [[ "$rc" -ne 0 ]]; then
    _zor_log "gave up waiting for $ZOR_SESSION_HOLDER"
    exec 8>&-
    return 1
  fi
  _zor_log "$ZOR_SESSION_HOLDER ended after $(_zor_elapsed "$t0") s"
}

# zor_check_display: true without DISPLAY or when its X server answers; else
# says which display does not answer and what to do, and fails.
zor_check_display() {
  [[ -z "${DISPLAY:-}" ]] && return 0
  _zor_display_answers "$DISPLAY" && return 0
  _zor_log "the X display $DISPLAY (from DISPLAY) does not answer: no X server runs there, or it lets no one in"
  _zor_log "start that X server, set DISPLAY to one that runs, or unset DISPLAY to run on a headless Xvfb display: env -u DISPLAY bash scripts/run.sh"
  return 1
}

# With the session lock held, whatever a killed earlier session left behind for
# this build tree is stale: its Xvfb (by the recorded pid) and its wineserver.
_zor_clean_stale() {
  local pid
  if [[ -f "$ZOR_XVFB_PID_FILE" ]]; then
    pid="$(head -n 1 "$ZOR_XVFB_PID_FILE")"
    if [[ "$pid" =~ ^[0-9]+$ ]] && _zor_alive "$pid" &&
      [[ "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" == Xvfb* ]]; then
      _zor_log "stopping the Xvfb a killed earlier session left (pid $pid)"
      kill "$pid" 2>/dev/null || true
    fi
    rm -f "$ZOR_XVFB_PID_FILE"
  fi
  if [[ -d "$WINEPREFIX" ]]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
}

# zor_wine_start [--display | --test]
#   Starts Xvfb (or, with --display, uses $DISPLAY when it is set), creates the
#   prefix on first use and starts a persistent wineserver for it. --test: the
#   own session of a test run on its own; while a script's session holds the
#   build tree it fails at once with status 75, ZOR_SESSION_HOLDER naming it.
# shellcheck disable=SC2120 # the option is optional
zor_wine_start() {
  local use_display=0 test=0 t0 tool
  [[ "${1:-}" == "--display" ]] && use_display=1
  [[ "${1:-}" == "--test" ]] && test=1
  if [[ "$use_display" == 1 ]]; then
    zor_check_display || return 1
  fi
  mkdir -p "$ZOR_SESSION_DIR"

  # One session per build tree at a time (they share the prefix).
  _zor_take_session_lock "$test" || return
  ZOR_LOCK_HELD=1
  printf '%s %s\n' "$$" "${0##*/}" >"$ZOR_SESSION_OWNER_FILE"
  # Counted from here: the time it takes to start, not the wait for the lock.
  t0="$(_zor_now)"
  [[ -f "$ZOR_WINE_LOG" ]] && mv -f "$ZOR_WINE_LOG" "$ZOR_WINE_LOG.previous"
  : >"$ZOR_WINE_LOG"
  _zor_clean_stale

  for tool in wine wineserver Xvfb; do
    command -v "$tool" >/dev/null 2>&1 || { _zor_log "$tool is not installed (run scripts/deps.sh)"; return 1; }
  done

  if [[ "$use_display" == 1 && -n "${DISPLAY:-}" ]]; then
    _zor_log "using the display $DISPLAY"
  else
    [[ "$use_display" == 1 ]] && _zor_log "no DISPLAY: running on a headless Xvfb display (nothing to see there)"
    _zor_start_xvfb || return 1
  fi

  _zor_setup_prefix || return 1

  # Persistent server: each later wine process starts fast. Its output (and that
  # of Wine's background processes: services, explorer) goes to the log, so they
  # never hold the caller's or a test's output pipes open.
  wineserver -p </dev/null >>"$ZOR_WINE_LOG" 2>&1 8>&- || true
  ZOR_STARTED_WINESERVER=1
  # Wait until the server serves a process and Wine's background services run.
  if ! _zor_logged_wait 120 "Wine to start (wineserver and its services)" wine cmd /c exit 0; then
    _zor_log "Wine does not start; end of $ZOR_WINE_LOG:"
    tail -n 30 "$ZOR_WINE_LOG" >&2
    return 1
  fi
  # The virtual desktop (explorer.exe) is started here and lives for the whole
  # session. Otherwise the first window of a test starts it, it inherits that
  # test's stderr and comes and goes with the test programs.
  local start="$SECONDS" deadline=$((SECONDS + 90)) starts=0 said=""
  while :; do
    if [[ -z "$said" ]] && ((SECONDS - start >= 30)); then
      _zor_log "still waiting for the Wine desktop window on $DISPLAY (at most 90 s)"
      said=1
    fi
    if [[ -z "$ZOR_DESKTOP_JOB_PID" ]] || ! _zor_alive "$ZOR_DESKTOP_JOB_PID"; then
      if [[ -n "$ZOR_DESKTOP_JOB_PID" ]]; then
        wait "$ZOR_DESKTOP_JOB_PID" 2>/dev/null
        _zor_log "the Wine desktop ended at once; starting it again"
      fi
      if ((starts == 3)); then
        break
      fi
      wine explorer.exe /desktop=Default,1920x1080 </dev/null >>"$ZOR_WINE_LOG" 2>&1 8>&- &
      ZOR_DESKTOP_JOB_PID=$!
      starts=$((starts + 1))
    fi
    if timeout 10 xwd -name "Default - Wine desktop" -silent >/dev/null 2>&1; then
      break
    fi
    if ((SECONDS >= deadline)); then
      break
    fi
    sleep 0.1
  done
  if ! timeout 10 xwd -name "Default - Wine desktop" -silent >/dev/null 2>&1; then
    _zor_log "the Wine desktop does not appear; end of $ZOR_WINE_LOG:"
    tail -n 30 "$ZOR_WINE_LOG" >&2
    return 1
  fi
  export ZOR_WINE_SESSION=1
  _zor_log "Wine session ready in $(_zor_elapsed "$t0") s (WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY)"
}

# zor_run command [args...]
#   Runs the command as a child and waits for it, returning its status. Unlike a
#   plain foreground command, the wait is cut short by a trapped signal (TERM,
#   INT), so the caller's trap runs at once; zor_wine_stop then ends the child.
zor_run() {
  local rc=0
  "$@" 8>&- &
  ZOR_CHILD_PID=$!
  wait "$ZOR_CHILD_PID" || rc=$?
  ZOR_CHILD_PID=""
  return "$rc"
}

# Waits (about 5 s at most) for process $1 to end, kills it if it has not,
# and reaps it.
_zor_reap() {
  local i
  for ((i = 0; i < 100; i++)); do
    _zor_alive "$1" || break
    sleep 0.05
  done
  _zor_alive "$1" && kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}

# zor_wine_stop: stops what zor_wine_start (and zor_run) started. Safe to call
# more than once.
zor_wine_stop() {
  local pid
  pid="$ZOR_CHILD_PID"
  if [[ -n "$pid" ]] && _zor_alive "$pid"; then
    kill "$pid" 2>/dev/null || true
    _zor_reap "$pid"
  fi
  ZOR_CHILD_PID=""
  if [[ -n "$ZOR_WAITING_FOR" ]]; then
    _zor_log "stopped waiting for $ZOR_WAITING_FOR; nothing was started"
    ZOR_WAITING_FOR=""
  fi
  if [[ -n "$ZOR_STARTED_WINESERVER" ]]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
    # -w returns once the server for this prefix is gone (bounded).
    timeout 15 wineserver -w </dev/null >/dev/null 2>&1 || true
    ZOR_STARTED_WINESERVER=""
  fi
  if [[ -n "$ZOR_DESKTOP_JOB_PID" ]]; then
    # Ends with the server; reap it (bounded).
    _zor_reap "$ZOR_DESKTOP_JOB_PID"
    ZOR_DESKTOP_JOB_PID=""
  fi
  pid="$ZOR_STARTED_XVFB_PID"
  if [[ -n "$pid" ]]; then
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      _zor_reap "$pid"
    fi
    rm -f "$ZOR_XVFB_PID_FILE"
    ZOR_STARTED_XVFB_PID=""
    _zor_log "Xvfb stopped (pid $pid)"
  fi
  unset ZOR_WINE_SESSION
  if [[ -n "$ZOR_LOCK_HELD" ]]; then
    exec 8>&-
    ZOR_LOCK_HELD=""
  fi
}

# zor_stop_on_exit: zor_wine_stop when the calling script ends; INT, TERM and
# HUP (a closed terminal) end it with the usual status, so that the stop runs
# then too, and without the shell's report of each job the signal ended.
zor_stop_on_exit() {
  trap zor_wine_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

# zor_built_exe name: prints the path of build output bin/<name>; says so and
# fails when it was not built.
zor_built_exe() {
  local path="$ZOR_BUILD_DIR/bin/$1"
  if [[ ! -f "$path" ]]; then
    echo "$(basename "$0"): $path was not built" >&2
    return 1
  fi
  printf '%s
' "$path"
}

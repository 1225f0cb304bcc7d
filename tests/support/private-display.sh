#!/usr/bin/env bash
# Runs a test program on an X server of its own, so that its windows, keyboard focus and
# input meet no other test and several such tests can run at once:
#
#   private-display.sh PROGRAM [ARGUMENTS...]
#
# Starts Xvfb on a free display number (Xvfb picks it and reports it, so two launchers
# never race for one), runs the program with DISPLAY naming that server, then stops the
# server and exits with the program's status. Both the server and the program get a
# signal when this script dies (a test timeout), so neither outlives it.
# Listing a program's tests (--gtest_list_tests) needs no display and starts none.
# Without Xvfb the program runs with DISPLAY unset (window tests then skip).
set -u

# The screen of the display scripts/test.sh starts for the other tests.
screen="1280x1024x24"

stop_server() {
  kill -TERM "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  rm -f "$server_log"
}

main() {
  local argument number number_fd program_pid status
  for argument in "$@"; do
    if [ "$argument" = "--gtest_list_tests" ]; then
      exec "$@"
    fi
  done

  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "private-display.sh: Xvfb is not installed; running without a display" >&2
    exec env -u DISPLAY "$@"
  fi

  server_log="$(mktemp "${TMPDIR:-/tmp}/zn-xvfb-XXXXXX.log")"
  # Xvfb writes its display number to standard output (the pipe read below) once it
  # accepts connections.
  exec {number_fd}< <(exec setpriv --pdeathsig TERM Xvfb -displayfd 1 -screen 0 "$screen" \
    -nolisten tcp -noreset 2>"$server_log")
  server_pid=$!
  number=""
  read -r -t 30 -u "$number_fd" number
  exec {number_fd}<&-
  if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "private-display.sh: Xvfb did not start within 30 s; its output:" >&2
    cat "$server_log" >&2
    stop_server
    exit 1
  fi

  DISPLAY=":$number" setpriv --pdeathsig KILL "$@" &
  program_pid=$!
  # A signal to this script goes on to the program; the server is stopped once it ended.
  trap 'kill -TERM "$program_pid" 2>/dev/null' TERM INT HUP
  while true; do
    wait "$program_pid"
    status=$?
    # wait returns early (above 128) when a trapped signal arrives; the program may
    # still run.
    kill -0 "$program_pid" 2>/dev/null || break
  done
  stop_server
  exit "$status"
}

# Everything runs from the function, which bash reads whole before it starts: a change
# to this file while tests run does not reach the launchers already running.
main "$@"

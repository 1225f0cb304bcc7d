#!/usr/bin/env bash
# Runs one example for a fixed number of frames (the max_frames setting), in a window or
# headless, with audio through OpenAL's null driver, from the folder the build put it in.
# Fails when the program fails or hangs, when its log has any "Error!", or any "Warning!"
# other than those the machine itself can cause (listed below). Expects in the log what the
# example should have done (a catch in chase, the messages in net, the first floor in delve).
# Usage: smoke.sh window|headless FRAMES PROGRAM
set -euo pipefail
mode="$1" frames="$2" program="$3"
name="$(basename "$program")"

# A window needs a display: start a virtual one when none is there.
if [ "$mode" = window ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

# Warnings the environment causes, not the example: the system's timer resolution, a
# network peer still sending at the end of a frame, no audio device.
allowed='timeBeginPeriod\(\) cannot accept|timeEndPeriod\(\) cannot accept|Residual network data|[Aa]udio device'

dir="$(mktemp -d)"
server=""
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi; rm -rf "$dir"' EXIT
program_dir="$(cd "$(dirname "$program")" && pwd)"
{
  if [ -f "$program_dir/zn-config.txt" ]; then cat "$program_dir/zn-config.txt"; fi
  echo "max_frames:$frames,"
  echo "frame_time:10,"
  if [ "$mode" = headless ]; then echo "headless:true,"; fi
} >"$dir/zn-config.txt"
export ZINTAR_CONFIG="$dir/zn-config.txt" ALSOFT_DRIVERS=null
unset ALSOFT_CONF

fail() {
  echo "smoke $name ($mode): $*" >&2
  for log in "$dir"/*.log; do
    [ -f "$log" ] && { echo "---- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Runs the program from its folder with its own log; "&" as first argument runs it in the background.
run() {
  local log="$1"
  shift
  (cd "$program_dir" && ZINTAR_LOG="$dir/$log" timeout 60 "./$name" "$@")
}

check_log() {
  local log="$dir/$1"
  [ -s "$log" ] || fail "no log $1"
  grep -q 'Game engine stopped' "$log" || fail "$1: the engine did not shut down"
  if grep -n 'Error!' "$log" >&2; then fail "$1: errors in the log"; fi
  if grep 'Warning!' "$log" | grep -v -E "$allowed" >&2; then fail "$1: unexpected warnings"; fi
}

expect() {
  grep -q -E "$2" "$dir/$1" || fail "$1: expected a line matching '$2'"
}

case "$name" in
net)
  # The server picks a free port and writes it to its log; the client connects to it. The
  # server stops when the client has gone, its frame limit is only a guard.
  sed -i "s/^max_frames:.*/max_frames:$((frames * 10)),/" "$dir/zn-config.txt"
  run server.log server &
  server=$!
  port=""
  for _ in $(seq 100); do
    port="$(sed -n 's/.*server listening on port \([0-9]*\)\..*/\1/p' "$dir/server.log" 2>/dev/null || true)"
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || fail "the server did not start listening"
  sed -i "s/^max_frames:.*/max_frames:$frames,/" "$dir/zn-config.txt"
  run client.log client "$port" || fail "the client failed"
  wait "$server" || fail "the server failed"
  check_log server.log
  check_log client.log
  expect server.log "got 'ping 1'"
  expect client.log "got 'pong 1'"
  expect server.log "connection 0 closed"
  ;;
*)
  run "$name.log" || fail "exit status $?"
  check_log "$name.log"
  if [ "$name" = chase ]; then expect chase.log "chase: caught at"; fi
  if [ "$name" = delve ]; then expect delve.log "delve: Depth 1: the caves"; fi
  if [ "$name" = gems ]; then expect gems.log "gems: a goblin caught the player"; fi
  ;;
esac
echo "smoke $name ($mode): ok"

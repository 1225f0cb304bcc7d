#!/usr/bin/env bash
# Checks examples/delve beyond the smoke test:
#   golden     replays tests/examples/delve/game.rec in the memory backend and compares the
#              frames golden/manifest.txt names with golden/frame-<N>.txt
#   golden_window  the same replay in a window (under Xvfb): the same golden frames
#   regenerate writes those golden grids anew from the replay (after an intended change;
#              review with git diff and commit)
#   seed       --seed N gives the same dungeon every time and another N another dungeon;
#              a bad seed is refused
#   terminal   plays a few turns in a real terminal (tmux) with the terminal backend
# Usage: delve.sh golden|golden_window|regenerate|seed|terminal PROGRAM
set -euo pipefail
mode="$1" program="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
here="$(cd "$(dirname "$0")" && pwd)/delve"
rows=24

# A window needs a display: start a virtual one when none is there.
if [ "$mode" = golden_window ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

dir="$(mktemp -d)"
tmux_socket="$dir/tmux"
trap 'tmux -S "$tmux_socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
export ALSOFT_DRIVERS=null
unset ALSOFT_CONF

fail() {
  echo "delve $mode: $*" >&2
  [ -f "$dir/delve.log" ] && { echo "---- delve.log" >&2; tail -40 "$dir/delve.log" >&2; }
  exit 1
}

# Runs delve in $dir with the settings given and any arguments after them.
run() {
  local settings="$1"
  shift
  echo "$settings" >"$dir/zn-config.txt"
  (cd "$dir" && ZINTAR_CONFIG=zn-config.txt ZINTAR_LOG=delve.log timeout 240 "$program" "$@" \
    >/dev/null 2>"$dir/stderr.txt") || fail "exit status $? ($(cat "$dir/stderr.txt"))"
  if grep -n 'Error!' "$dir/delve.log" >&2; then fail "errors in the log"; fi
}

# The rows of frame N from the frame log (frame_log_text).
frame_rows() {
  awk -v n="$1" -v rows="$rows" '
    $1 == "frame" { on = ($2 == n); left = rows; next }
    on && left > 0 { print; left-- }' "$dir/frames.txt"
}

replay() {
  local backend=memory
  [ "$mode" = golden_window ] && backend=window
  cp "$here/game.rec" "$dir/game.rec"
  run "display_backend:$backend,replay_input:game.rec,frame_log:frames.txt,frame_log_text:true,"
  grep -q 'quit on depth' "$dir/delve.log" || fail "the recorded game did not end with Q"
}

case "$mode" in
golden | golden_window | regenerate)
  replay
  failed=0
  [ "$mode" = regenerate ] && : >"$here/golden/hashes.txt"
  while read -r frame shows; do
    case "$frame" in '#'* | '') continue ;; esac
    frame_rows "$frame" >"$dir/actual.txt"
    [ -s "$dir/actual.txt" ] || fail "the replay presented no frame $frame ($shows)"
    hash_line="$(grep -m1 "^frame $frame " "$dir/frames.txt")"
    if [ "$mode" = regenerate ]; then
      cp "$dir/actual.txt" "$here/golden/frame-$frame.txt"
      echo "$hash_line" >>"$here/golden/hashes.txt"
    elif ! diff -u "$here/golden/frame-$frame.txt" "$dir/actual.txt" >&2; then
      echo "frame $frame ($shows) differs ('-' golden, '+' replay); after an intended change run" \
        "tests/examples/delve.sh regenerate build/examples/delve/delve" >&2
      failed=1
    elif ! grep -q -x "$hash_line" "$here/golden/hashes.txt"; then
      echo "frame $frame ($shows): same characters, other colours ('$hash_line' is not in" \
        "golden/hashes.txt)" >&2
      failed=1
    fi
  done <"$here/golden/manifest.txt"
  [ "$failed" = 0 ] || exit 1
  ;;
seed)
  # One frame after start-up, for each seed; the frame's hash stands for the whole screen.
  printf 'zintar-recording 1\nseed 1\n5 end\n' >"$dir/still.rec"
  hash_of() {
    run "display_backend:memory,replay_input:still.rec,frame_log:frames.txt,frame_log_text:true," \
      --seed "$1"
    grep -q "delve: seed $1\." "$dir/delve.log" || fail "--seed $1 was not used"
    frame_rows 4 | tail -1 | grep -q "Seed $1 *$" || fail "the status line does not show seed $1"
    awk '$1 == "frame" && $2 == 4 { print $3 }' "$dir/frames.txt"
  }
  first="$(hash_of 7)"
  again="$(hash_of 7)"
  other="$(hash_of 8)"
  [ -n "$first" ] && [ -n "$again" ] && [ -n "$other" ] || fail "a run did not present frame 4"
  [ "$again" = "$first" ] || fail "--seed 7 gave two different dungeons"
  [ "$other" != "$first" ] || fail "--seed 8 gave the dungeon of --seed 7"
  for bad in -3 abc 12x ""; do
    if (cd "$dir" && "$program" --seed "$bad" 2>"$dir/stderr.txt"); then
      fail "--seed '$bad' was taken"
    fi
    grep -q "seed must be a whole number" "$dir/stderr.txt" || fail "no message for --seed '$bad'"
  done
  if (cd "$dir" && "$program" --level 3 2>"$dir/stderr.txt"); then fail "--level was taken"; fi
  grep -q "usage: delve" "$dir/stderr.txt" || fail "no usage for an unknown option"
  ;;
terminal)
  echo "display_backend:terminal,frame_log:frames.txt,frame_log_text:true," >"$dir/zn-config.txt"
  tmux -S "$tmux_socket" new-session -d -x 100 -y 30 -c "$dir" \
    "ZINTAR_CONFIG=zn-config.txt ZINTAR_LOG=delve.log TERM=xterm-256color '$program' --seed 3; echo exited \$? >exit.txt; sleep 30"
  screen() { tmux -S "$tmux_socket" capture-pane -p; }
  wait_for() {
    for _ in $(seq 100); do
      if screen | grep -q -E "$1"; then return 0; fi
      sleep 0.1
    done
    screen >&2
    fail "the terminal never showed '$1'"
  }
  wait_for "Depth 1 \(caves\) +Turn 0 +Seed 3"
  screen | grep -q '@' || fail "no player on the screen"
  # Waiting takes a turn whatever the map; each key is its own turn.
  for _ in 1 2 3; do
    tmux -S "$tmux_socket" send-keys Space
    sleep 0.3
  done
  wait_for "Turn 3 +Seed 3"
  tmux -S "$tmux_socket" send-keys q
  for _ in $(seq 100); do
    [ -f "$dir/exit.txt" ] && break
    sleep 0.1
  done
  [ "$(cat "$dir/exit.txt" 2>/dev/null)" = "exited 0" ] || fail "delve did not quit on Q"
  grep -q "quit on depth 1 after 3 turns" "$dir/delve.log" || fail "the log does not tell the quit"
  if grep -n 'Error!' "$dir/delve.log" >&2; then fail "errors in the log"; fi
  ;;
*)
  echo "usage: delve.sh golden|golden_window|regenerate|seed|terminal PROGRAM" >&2
  exit 2
  ;;
esac
echo "delve $mode: ok"

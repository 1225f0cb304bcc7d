#!/usr/bin/env bash
# The game's frame time with the frame cache off and on, in one run: replays a recorded
# game of Torv in a window (the replay does not sleep, so the time per frame is the
# engine's and the renderer's work), each way alternately, and prints the milliseconds
# per frame and their ratio.
# Usage: bench/game_frame_bench.sh [build-dir] [rounds]   (needs an X display: xvfb-run)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-3}"
recording="$root/tests/game/replays/rooms-coin-last-life.rec"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run"
ln -s "$root/torvsprites" "$work/torvsprites"
ln -s "$root/torvsounds" "$work/torvsounds"
cp "$build/testrun/zn-font.ttf" "$work/run/" 2>/dev/null || cp "$root/run/zn-font.ttf" "$work/run/"
printf '[general]\ndrivers=null\n' >"$work/alsoft.conf"

# Milliseconds per frame of one replay.
replay() {
  local cache="$1"
  { echo "frame_cache:$cache,display_backend:window,replay_input:$recording,frame_log:../frames.txt,"
    cat "$root/run/zn-config.txt"; } >"$work/run/zn-config.txt"
  local start end frames
  start=$(date +%s%N)
  (cd "$work/run" && ALSOFT_CONF="$work/alsoft.conf" ZINTAR_LOG="$work/log.txt" "$build/torv" 2>/dev/null)
  end=$(date +%s%N)
  frames=$(grep -c '^frame ' "$work/frames.txt")
  echo "$(( (end - start) / 1000 / frames ))"
}

total_off=0
total_on=0
for ((i = 0; i < rounds; i++)); do
  total_off=$((total_off + $(replay false)))
  total_on=$((total_on + $(replay true)))
done
off=$((total_off / rounds))
on=$((total_on / rounds))
echo "game_frame_bench: Torv replayed in a window, $rounds rounds each way"
printf '  frame cache off: %d.%03d ms per frame\n' $((off / 1000)) $((off % 1000))
printf '  frame cache on:  %d.%03d ms per frame\n' $((on / 1000)) $((on % 1000))
printf '  on / off:        %d %% (target at most 60 %%)\n' $((100 * on / off))

#!/usr/bin/env bash
# The game's frame time with the frame cache off and on, in one run: replays a recorded
# game of Torv in a window (the replay does not sleep, so the time per frame is the
# engine's and the renderer's work), each way alternately, and prints the milliseconds
# per frame (wall clock, and the CPU time of the process with the software renderer's
# threads, which other programs on the machine disturb less) and their ratios, as medians
# of the rounds.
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

# Microseconds per frame of one replay, wall clock and CPU: "wall cpu".
replay() {
  local cache="$1"
  { echo "frame_cache:$cache,display_backend:window,replay_input:$recording,frame_log:../frames.txt,"
    cat "$root/run/zn-config.txt"; } >"$work/run/zn-config.txt"
  local start end frames cpu
  start=$(date +%s%N)
  (cd "$work/run" && ALSOFT_CONF="$work/alsoft.conf" ZINTAR_LOG="$work/log.txt" \
    /usr/bin/time -f '%U %S' -o "$work/cpu.txt" "$build/torv" 2>/dev/null)
  end=$(date +%s%N)
  frames=$(grep -c '^frame ' "$work/frames.txt")
  cpu=$(awk '{ printf "%d", ($1 + $2) * 1000000 }' "$work/cpu.txt")
  echo "$(( (end - start) / 1000 / frames )) $(( cpu / frames ))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

: >"$work/off.txt"
: >"$work/on.txt"
for ((i = 0; i < rounds; i++)); do
  replay false >>"$work/off.txt"
  replay true >>"$work/on.txt"
done
off_wall=$(cut -d' ' -f1 "$work/off.txt" | median)
on_wall=$(cut -d' ' -f1 "$work/on.txt" | median)
off_cpu=$(cut -d' ' -f2 "$work/off.txt" | median)
on_cpu=$(cut -d' ' -f2 "$work/on.txt" | median)
echo "game_frame_bench: Torv replayed in a window, $rounds rounds each way (medians)"
printf '  frame cache off: %s ms per frame, %s ms CPU\n' "$(ms "$off_wall")" "$(ms "$off_cpu")"
printf '  frame cache on:  %s ms per frame, %s ms CPU\n' "$(ms "$on_wall")" "$(ms "$on_cpu")"
printf '  on / off:        %d %% wall, %d %% CPU\n' $((100 * on_wall / off_wall)) \
  $((100 * on_cpu / off_cpu))

#!/usr/bin/env bash
# Installs what playing needs, builds the game alone in its own folder (build-play, which
# no other script uses), and starts it from the run folder: in a window when an X display
# answers, else in this terminal when run from one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" play
mode=""
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  mode=window
elif [ -t 0 ] && [ -t 1 ]; then
  mode=terminal
fi
if [ -z "$mode" ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "torv: no display: set DISPLAY to an X display (or run under xvfb-run) to play." >&2
  else
    echo "torv: cannot open display '$DISPLAY': start an X server (or run under xvfb-run) to play." >&2
  fi
  exit 1
fi
# Only the game is built, in a folder of its own: the tests' build folders keep their settings.
build="$root/build-play"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZN_BUILD_TESTS=OFF \
  -DZN_BUILD_BENCH=OFF -DZN_BUILD_TOOLS=OFF -DZN_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j2 --target torv
cd "$root/run"
if [ "$mode" = window ]; then
  echo "torv: playing in a window on display $DISPLAY"
  exec "$build/torv"
fi
# The run folder's settings with the terminal backend first (the first item of a key wins).
config="$build/zn-config-terminal.txt"
{ echo "display_backend:terminal,"; cat zn-config.txt; } >"$config"
echo "torv: no X display; playing in this terminal (Ctrl+C or Q quits)"
sleep 1
ZINTAR_CONFIG="$config" exec "$build/torv"

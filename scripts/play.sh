#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from the run folder: in a window
# when an X display answers, else in this terminal when run from one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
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
# Only the game is built, into the same build folder as the tests, keeping its settings.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target torv
cd "$root/run"
if [ "$mode" = window ]; then
  echo "torv: playing in a window on display $DISPLAY"
  exec "$root/build/torv"
fi
# The run folder's settings with the terminal backend first (the first item of a key wins).
config="$root/build/zn-config-terminal.txt"
{ echo "display_backend:terminal,"; cat zn-config.txt; } >"$config"
echo "torv: no X display; playing in this terminal (Ctrl+C or Q quits)"
sleep 1
ZINTAR_CONFIG="$config" exec "$root/build/torv"

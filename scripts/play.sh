#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window from the run folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  echo "torv: no display: set DISPLAY to an X display (or run under xvfb-run) to play." >&2
  exit 1
fi
"$root/scripts/install-deps.sh"
if ! xdpyinfo >/dev/null 2>&1; then
  echo "torv: cannot open display '$DISPLAY': start an X server (or run under xvfb-run) to play." >&2
  exit 1
fi
# Only the game is built, into the same build folder as the tests, keeping its settings.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target torv
cd "$root/run"
exec "$root/build/torv"

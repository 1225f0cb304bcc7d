#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window from the run folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DZN_BUILD_TESTS=OFF
if [ -z "${DISPLAY:-}" ]; then
  echo "torv: no display: set DISPLAY to an X display (or run under xvfb-run) to play." >&2
  exit 1
fi
cd "$root/run"
exec "$root/build/torv"

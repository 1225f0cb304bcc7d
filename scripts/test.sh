#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X display
# (Xvfb), two at a time. Window, input, audio and socket tests are part of the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j2 "$@"

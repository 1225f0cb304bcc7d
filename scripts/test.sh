#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X display
# (Xvfb), two at a time. Window, input, audio and socket tests are part of the run.
# Then runs the headless suites again in an AddressSanitizer build, so use after free
# and leaks fail the run too. Extra arguments go to both ctest runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j2 "$@")

"$root/scripts/build.sh" "$root/build-asan" -DZN_SANITIZE=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$root/build-asan" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure -j2 -E '^Serial' "$@")

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X display
# (Xvfb), two at a time. Window, input, audio and socket tests are part of the run, and
# so are the examples (smoke tests) and a game built against the installed engine.
# Then runs the suites again in an AddressSanitizer build, so use after free and, in
# the soak run of the game, leaks fail the run too. Extra arguments go to every ctest run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

"$root/scripts/build.sh" "$root/build"

# API reference: every public class and operation has its comment, so doxygen writes
# no warning; any warning fails the run (older doxygen cannot make all of them errors).
cmake --build "$root/build" --target docs >/dev/null
if [ -s "$root/build/docs/doxygen-warnings.txt" ]; then
  echo "Doxygen warnings:" >&2
  cat "$root/build/docs/doxygen-warnings.txt" >&2
  exit 1
fi

(cd "$root/build" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j2 "$@")
# A small game built outside the tree against the installed engine, three ways.
"$root/scripts/consumer-test.sh" "$root/build"

# The benchmarks and tools are not tests: the sanitizer build leaves them out.
"$root/scripts/build.sh" "$root/build-asan" -DZN_SANITIZE=ON -DZN_BUILD_BENCH=OFF -DZN_BUILD_TOOLS=OFF
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$root/build-asan"
# Memory errors and undefined behaviour everywhere. Many tests leave their objects in
# the world when they end (the world deletes them only at its shut-down), so leaks are
# checked only where the whole game runs and is shut down: the soak run.
ASAN_OPTIONS="detect_leaks=0" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure -j2 -E '^Serial' "$@"
ASAN_OPTIONS="detect_leaks=1" ctest --output-on-failure -R '^Soak' "$@"

# Fuzzing: the committed corpora replayed, then a fixed number of runs per harness.
"$root/scripts/fuzz.sh"

#!/usr/bin/env bash
# Configures and builds the engine, the game, the tests and the benchmarks with two jobs.
# A new build folder uses Ninja when it is installed (it schedules every object of every
# target across the jobs, where Make waits for each library before its users' objects);
# a folder configured before keeps its generator.
# Usage: scripts/build.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
generator=()
if [ ! -e "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j2

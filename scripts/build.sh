#!/usr/bin/env bash
# Configures and builds the engine, the game, the tests and the benchmarks with two jobs.
# A new build folder uses Ninja when it is installed (it schedules every object of every
# target across the jobs, where Make waits for each library before its users' objects);
# a folder configured before keeps its generator.
# Usage: scripts/build.sh [build-dir] [--target name] [extra cmake arguments...]
#   --target name   builds that target (and what it needs) in place of everything
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
target=()
cmake_args=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -ge 2 ]; then
    target=(--target "$2")
    shift 2
  else
    cmake_args+=("$1")
    shift
  fi
done
generator=()
if [ ! -e "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j2 "${target[@]}"

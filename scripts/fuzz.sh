#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (coverage instrumentation,
# AddressSanitizer, UndefinedBehaviorSanitizer halting on the first fault) in
# build-fuzz, then for each harness replays its committed corpus (fuzz/corpus/<name>/)
# and fuzzes it for a fixed number of runs from a fixed seed, so every run of this
# script does the same work. The harness that draws runs under Xvfb.
# Usage: scripts/fuzz.sh [--build-only] [harness names...]   (default: all)
# --build-only builds the harnesses and stops (the test command builds them early).
# ZN_FUZZ_RUNS_FACTOR multiplies every run count (default 1).
# ZN_FUZZ_JOBS is how many harnesses run at once (default 2).
# Inputs that fail are written to build-fuzz/fuzz-crashes/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

build_only=false
if [ "${1:-}" = "--build-only" ]; then
  build_only=true
  shift
fi

start=$(date +%s)
generator=()
if [ ! -e "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZN_FUZZ=ON -DZN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target zn_fuzzers
echo "fuzz: build took $(($(date +%s) - start)) s"
if [ "$build_only" = true ]; then
  exit 0
fi

# name  runs  max_len  display; the longest first (object about 27 s, config 16 s on two
# idle cores), so that the harnesses running at once end close together.
harnesses=(
  "object  2000   2048   yes"
  "config  10000  4096   no"
  "match   30000  4096   no"
  "network 20000  70000  no"
  "sprite  8000   8192   no"
  "xp      8000   8192   no"
  "recording 20000 4096  no"
)
factor="${ZN_FUZZ_RUNS_FACTOR:-1}"
wanted=("$@")

export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TMPDIR="$build/fuzz-tmp"
crashes="$build/fuzz-crashes"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR" "$crashes"

# run_harness <name> <runs> <max_len> <display>: replays the corpus, then fuzzes. Its
# report goes to standard output; it fails when either part finds a fault.
run_harness() {
  local name="$1" runs="$2" max_len="$3" display="$4"
  local exe="$build/fuzz/fuzz_$name" corpus="$root/fuzz/corpus/$name"
  local scratch="$build/fuzz-work/$name" t0 launcher=() common seeds
  rm -rf "$scratch"
  mkdir -p "$scratch"
  if [ "$display" = yes ]; then
    launcher=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
  fi
  common=(-seed=1 -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=256
    "-artifact_prefix=$crashes/$name-" -print_final_stats=0)
  t0=$(date +%s)
  mapfile -t seeds < <(find "$corpus" -type f | sort)
  echo "fuzz: $name: replaying ${#seeds[@]} corpus inputs"
  # Files given one by one are each run once, at full length.
  if ! "${launcher[@]}" "$exe" "${common[@]}" "${seeds[@]}" >"$scratch.replay.log" 2>&1; then
    tail -n 40 "$scratch.replay.log"
    echo "fuzz: $name: FAILED on its corpus"
    return 1
  fi
  echo "fuzz: $name: $((runs * factor)) runs, seed 1, inputs up to $max_len bytes"
  if ! "${launcher[@]}" "$exe" "${common[@]}" -runs=$((runs * factor)) -max_len="$max_len" \
    "$scratch" "$corpus" >"$scratch.log" 2>&1; then
    tail -n 40 "$scratch.log"
    echo "fuzz: $name: FAILED"
    return 1
  fi
  grep -E '^Done|^#[0-9]+.*DONE' "$scratch.log" | tail -n 1 || true
  echo "fuzz: $name: $(($(date +%s) - t0)) s"
}

# Each harness is one process on one core, and each run depends only on its seed, so
# ZN_FUZZ_JOBS of them (default 2) run at once. A report is printed whole when its
# harness ends.
jobs_at_once="${ZN_FUZZ_JOBS:-2}"
reports="$build/fuzz-reports"
rm -rf "$reports"
mkdir -p "$reports"
running=0
for entry in "${harnesses[@]}"; do
  read -r name runs max_len display <<<"$entry"
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then
    continue
  fi
  if [ "$running" -ge "$jobs_at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (
    if run_harness "$name" "$runs" "$max_len" "$display" >"$reports/$name.txt" 2>&1; then
      touch "$reports/$name.ok"
    fi
    cat "$reports/$name.txt"
  ) &
  running=$((running + 1))
done
wait

failed=()
for report in "$reports"/*.txt; do
  [ -e "$report" ] || continue
  name="$(basename "$report" .txt)"
  [ -e "$reports/$name.ok" ] || failed+=("$name")
done

echo "fuzz: all harnesses took $(($(date +%s) - start)) s including the build"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $crashes)"
  exit 1
fi
echo "fuzz: no faults found"

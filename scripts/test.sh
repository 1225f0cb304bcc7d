#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X display
# (Xvfb), two at a time. Window, input, audio and socket tests are part of the run, and
# so are the examples (smoke tests) and a game built against the installed engine.
# Then builds the engine without SFML and runs what needs no window against it, and runs
# the suites again in an AddressSanitizer build, so use after free and, in
# the soak run of the game, leaks fail the run too; then the fuzzers. Extra arguments
# go to every ctest run.
#
#   scripts/test.sh [--quick] [ctest arguments...]
#
# --quick builds and runs the plain suites only (for working between commits).
# Each step is timed; the times are printed at the end, also when a step fails (the
# run stops at the first failing step). The sanitizer and fuzzing builds run in the
# background during the plain suites (see "Builds in the background").
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

quick=false
ctest_args=()
for arg in "$@"; do
  if [ "$arg" = "--quick" ]; then
    quick=true
  else
    ctest_args+=("$arg")
  fi
done

xvfb() {
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
}

# ---- The steps ---------------------------------------------------------------

install_deps() { "$root/scripts/install-deps.sh"; }

# --quick builds only what the plain suites run (no benchmarks). Nothing is linked with
# link-time optimisation: the benchmarks are not timed here and the programs are run for
# what they do. The engine's objects then carry machine code alone, which compiles in
# about half the time, lets the build without SFML take most of them from the compiler
# cache, and keeps GCC from optimising every program linked against the installed library
# (the consumer's) as a whole again.
build() {
  local target=()
  [ "$quick" = false ] || target=(--target zn_test_programs)
  "$root/scripts/build.sh" "$root/build" "${target[@]}" -DZN_LTO=OFF
}

# API reference: every public class and operation has its comment, so doxygen writes
# no warning; any warning fails the run (older doxygen cannot make all of them errors).
docs() {
  cmake --build "$root/build" --target docs >/dev/null || return 1
  if [ -s "$root/build/docs/doxygen-warnings.txt" ]; then
    echo "Doxygen warnings:" >&2
    cat "$root/build/docs/doxygen-warnings.txt" >&2
    return 1
  fi
}

# Without ctest arguments the suites run from the batch list (tests/CMakeLists.txt,
# "Batches": each test program started once per share, every test in a forked child);
# arguments select from the list of single tests in the build folder.
suites_in() {
  if [ "${#ctest_args[@]}" -eq 0 ]; then
    echo "$1/batches"
  else
    echo "$1"
  fi
}

# Many of these tests wait on the clock, a window or a socket, so four at a time keep
# both cores busy.
plain_suites() {
  (cd "$(suites_in "$root/build")" && xvfb ctest --output-on-failure -j4 "${ctest_args[@]}")
}

# A small game built outside the tree against the installed engine, three ways.
consumer() { "$root/scripts/consumer-test.sh" "$root/build"; }

# The engine without SFML: its suites that need no window, and the installed library
# free of SFML (see scripts/nosfml-test.sh).
no_sfml() { "$root/scripts/nosfml-test.sh" "${ctest_args[@]}"; }

# The game and examples as web pages, played in headless Chromium (scripts/web-test.sh).
web() { "$root/scripts/web-test.sh"; }

# The benchmarks and tools are not tests: the sanitizer build leaves them out, and the
# headers compiled one by one, which the first build checked already. Its objects are
# thrown away after the run, so it is built light: -Og compiles about three times faster
# than -O2 with AddressSanitizer, the tests' own code is not optimised at all (-O0, a
# third less again), and -g1 keeps the file and line of every frame a report prints.
# It is built with clang, a second compiler beside the first build's GCC: its
# UndefinedBehaviorSanitizer also checks every load of an enumeration, and it compiles
# the instrumented code faster. A folder configured before with another compiler is
# configured anew.
sanitizer_build() {
  local build="$root/build-asan"
  if [ -e "$build/CMakeCache.txt" ] &&
    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
    rm -rf "$build"
  fi
  "$root/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DZN_SANITIZE=ON \
    -DZN_BUILD_BENCH=OFF -DZN_BUILD_TOOLS=OFF -DZN_HEADER_CHECK=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG" "-DZN_LIGHT_TEST_FLAGS=-O0 -g1 -DNDEBUG"
}

# Memory errors and undefined behaviour everywhere. Many tests leave their objects in
# the world when they end (the world deletes them only at its shut-down), so leaks are
# checked only where the whole game runs and is shut down: the soak run. The Serial
# suites (real input in a window, paced by the clock) run in the plain suites only; a
# parameterised one is named "Prefix/Serial...". Serialize* is not one of them.
sanitizer_suites() {
  (cd "$(suites_in "$root/build-asan")" && ASAN_OPTIONS="detect_leaks=0" xvfb \
    ctest --output-on-failure -j4 -E '(^|/)Serial[A-Z]|^Soak' "${ctest_args[@]}")
}

# The soaks, leak-checked, each in a process of its own (not forked), so the check at its
# exit sees the whole shut-down; one plays in a window, so they get a display. Only the GL
# driver's own blocks may be suppressed here, nothing that passes through our code.
soak() {
  (cd "$root/build-asan" && ASAN_OPTIONS="detect_leaks=1" \
    LSAN_OPTIONS="suppressions=$root/tests/lsan-gl-driver.supp:print_suppressions=0" xvfb \
    ctest --output-on-failure -j3 -R '^Soak' "${ctest_args[@]}")
}

# Fuzzing: the committed corpora replayed, then a fixed number of runs per harness.
fuzz_build() { "$root/scripts/fuzz.sh" --build-only; }
fuzz() { "$root/scripts/fuzz.sh"; }

# ---- Running them ------------------------------------------------------------

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

step_names=()
step_times=()
step_cpu=()
step_results=()
failed=""
first_build_start=""
first_build_busy=""

# record_step <name> <wall s> <result> [<machine CPU s>]
record_step() {
  step_names+=("$1")
  step_times+=("$2")
  step_results+=("$3")
  step_cpu+=("${4:--}")
}

# The CPU time the whole machine has been busy since it started, in hundredths of a second:
# with the wall time it shows whether a step waits or computes (two cores give at most
# twice the wall time). It counts whatever ran meanwhile, the background builds too.
machine_busy() { awk '/^cpu /{ print $2 + $3 + $4 + $7 + $8 + $9; exit }' /proc/stat; }

# run_step <name> <function>: runs it unless a step before it failed, and times it.
run_step() {
  local name="$1" start busy result=ok
  shift
  if [ -n "$failed" ]; then
    record_step "$name" "-" "not run"
    return
  fi
  start=$(date +%s)
  busy=$(machine_busy)
  "$@" || result=FAILED
  record_step "$name" "$(($(date +%s) - start))" "$result" "$((($(machine_busy) - busy) / 100))"
  [ "$result" = ok ] || failed="$name"
}

# ---- Builds in the background ----------------------------------------------------
# The sanitizer and fuzzing builds are not needed until their suites run. They are built
# one after the other in the background, at low priority, while the plain suites, the
# consumer and the build without SFML run: the compiler takes what CPU time those leave and
# gives it back when they need it. Each build writes its output to a log, shown when it
# fails.
background_dir="$root/build/test-steps"
background_pid=""

start_background() {
  rm -rf "$background_dir"
  mkdir -p "$background_dir"
  set -m # its own process group, so that stop_background ends all of it
  (
    renice -n 10 -p "$BASHPID" >/dev/null
    for step in "$@"; do
      start=$(date +%s)
      if "$step" >"$background_dir/$step.log" 2>&1; then
        result=ok
      else
        result=FAILED
      fi
      echo "$result $(($(date +%s) - start))" >"$background_dir/$step.result"
      [ "$result" = ok ] || exit 1
    done
  ) &
  background_pid=$!
  set +m
}

stop_background() {
  if [ -n "$background_pid" ] && kill -0 "$background_pid" 2>/dev/null; then
    kill -- "-$background_pid" 2>/dev/null
    wait "$background_pid" 2>/dev/null
  fi
}

# wait_background <name> <function>: waits for that background build and records it as a
# step (its own wall time, which overlaps the steps run meanwhile).
wait_background() {
  local name="$1" step="$2" result="" time="-"
  if [ -n "$failed" ]; then
    record_step "$name" "-" "not run"
    return
  fi
  while [ ! -e "$background_dir/$step.result" ] && kill -0 "$background_pid" 2>/dev/null; do
    sleep 1
  done
  if [ -e "$background_dir/$step.result" ]; then
    read -r result time <"$background_dir/$step.result"
  fi
  if [ "$result" = ok ]; then
    record_step "$name" "$time" "ok (background)"
    return
  fi
  echo "$name failed; the end of $background_dir/$step.log:" >&2
  tail -n 60 "$background_dir/$step.log" >&2 || true
  record_step "$name" "$time" "FAILED (background)"
  failed="$name"
}

# Package installs are left out of the total, which counts from the first build step to
# the end (background builds overlap other steps, so it is less than their sum).
summary() {
  local i total="-" total_cpu="-"
  stop_background
  if [ -n "$first_build_start" ]; then
    total=$(($(date +%s) - first_build_start))
    total_cpu=$((($(machine_busy) - first_build_busy) / 100))
  fi
  echo
  echo "scripts/test.sh steps (wall time; CPU time the machine was busy meanwhile; s):"
  for i in "${!step_names[@]}"; do
    printf '  %-18s %6s %6s  %s\n' "${step_names[$i]}" "${step_times[$i]}" "${step_cpu[$i]}" \
      "${step_results[$i]}"
  done
  printf '  %-18s %6s %6s\n' "total (no installs)" "$total" "$total_cpu"
}
trap summary EXIT

run_step "install deps" install_deps
first_build_start=$(date +%s)
first_build_busy=$(machine_busy)
run_step "build" build
if [ "$quick" = false ] && [ -z "$failed" ]; then
  start_background sanitizer_build fuzz_build
fi
if [ "$quick" = false ]; then
  run_step "docs" docs
fi
run_step "plain suites" plain_suites
if [ "$quick" = false ]; then
  run_step "consumer" consumer
  run_step "no SFML" no_sfml
  run_step "web" web
  wait_background "sanitizer build" sanitizer_build
  run_step "sanitizer suites" sanitizer_suites
  run_step "soak" soak
  wait_background "fuzz build" fuzz_build
  run_step "fuzz" fuzz
fi

[ -z "$failed" ]

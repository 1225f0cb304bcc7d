#!/usr/bin/env bash
# Checks the launcher that gives a test program an X server of its own:
#
#   private-display-test.sh LAUNCHER CASE
#
# Prints what failed and exits with 1, or exits with 0 when every check of the case held.
set -u
launcher="$1"
case_name="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/zn-private-display-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Whether an X server answers on the display.
answers() {
  DISPLAY="$1" xdpyinfo >/dev/null 2>&1
}

# Waits up to five seconds for the condition (a command) to hold.
eventually() {
  for _ in $(seq 50); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

not() { ! "$@"; }

gone() { not kill -0 "$1" 2>/dev/null; }

# A program that writes the display it got and its screen's size, then waits for the
# file named "go" (or runs out of time) and ends with the status given.
cat >"$work/program.sh" <<'EOF'
#!/usr/bin/env bash
out="$1" status="$2"
{ echo "$DISPLAY"; echo "$$"; xdpyinfo | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p'; } >"$out.tmp"
mv "$out.tmp" "$out"
for i in $(seq 300); do [ -e "$out.go" ] && break; sleep 0.1; done
exit "$status"
EOF
chmod +x "$work/program.sh"

# Starts the launcher on the program in the background; sets launcher_pid.
start() {
  DISPLAY=":4244" "$launcher" "$work/program.sh" "$work/$1" "$2" &
  launcher_pid=$!
  eventually test -s "$work/$1" || fail "the program of $1 did not start under the launcher"
}

case "$case_name" in
OwnServerForEachAndStoppedAfterwards)
  start a 0
  start b 0
  display_a="$(sed -n 1p "$work/a")"
  display_b="$(sed -n 1p "$work/b")"
  [[ "$display_a" =~ ^:[0-9]+$ ]] || fail "no display given: '$display_a'"
  [ "$display_a" != ":4244" ] || fail "the caller's DISPLAY was kept"
  [ "$display_a" != "$display_b" ] || fail "two programs share $display_a"
  [ "$(sed -n 3p "$work/a")" = "1280x1024" ] || fail "screen $(sed -n 3p "$work/a"), not 1280x1024"
  answers "$display_a" || fail "no server answers on $display_a"
  touch "$work/a.go" "$work/b.go"
  wait "$launcher_pid"
  eventually not answers "$display_a" || fail "the server $display_a still runs after the end"
  ;;
ExitStatusOfTheProgram)
  for status in 0 3; do
    start "s$status" "$status"
    touch "$work/s$status.go"
    wait "$launcher_pid"
    got=$?
    [ "$got" = "$status" ] || fail "the program ended with $status, the launcher with $got"
  done
  ;;
KilledLauncherTakesServerAndProgramAlong)
  start k 0
  display_k="$(sed -n 1p "$work/k")"
  program_pid="$(sed -n 2p "$work/k")"
  kill -KILL "$launcher_pid"
  wait "$launcher_pid" 2>/dev/null
  eventually gone "$program_pid" || fail "the program outlived its launcher"
  eventually not answers "$display_k" || fail "the server $display_k outlived its launcher"
  ;;
TerminatedLauncherEndsTheProgramAndTheServer)
  start t 0
  display_t="$(sed -n 1p "$work/t")"
  program_pid="$(sed -n 2p "$work/t")"
  kill -TERM "$launcher_pid"
  wait "$launcher_pid"
  got=$?
  [ "$got" != 0 ] || fail "a terminated program was reported as passing"
  gone "$program_pid" || fail "the program still runs after its launcher ended"
  not answers "$display_t" || fail "the server $display_t still runs after its launcher ended"
  ;;
ListingTheTestsStartsNoServer)
  # shellcheck disable=SC2016 # the DISPLAY the program itself sees
  listed="$(DISPLAY=":4244" "$launcher" sh -c 'echo "$DISPLAY"' --gtest_list_tests)"
  [ "$listed" = ":4244" ] || fail "listing ran with DISPLAY '$listed', not the caller's"
  ;;
*)
  fail "no case named $case_name"
  ;;
esac

[ "$failures" = 0 ]

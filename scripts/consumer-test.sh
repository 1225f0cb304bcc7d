#!/usr/bin/env bash
# Builds a small game outside the engine's tree three ways and runs each headless:
#   1. find_package(Zintar) against the engine installed into a temporary prefix,
#   2. add_subdirectory() of the engine's sources,
#   3. pkg-config (zintar.pc) against the same prefix.
# Between them, builds a world benchmark (tests/consumer-bench) against the prefix and runs
# it: it prints times and fails only on a wrong collision answer.
# Also checks that configuring writes nothing into the engine's or the consumer's sources.
# Usage: scripts/consumer-test.sh [engine-build-dir]   (default: build, already built)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
# Inside the (git-ignored) build folder, at a fixed place, so compiler caches find it again.
work="$build/consumer-test"
rm -rf "$work"
mkdir -p "$work"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# The installed converter on a 3 x 2 REXPaint image made here, as REXPaint stores one:
# gzip of version -1, one layer, cells column by column (code point, foreground and
# background RGB). The rows ABC and DEF must come out in that order.
if [ -x "$work/prefix/bin/zintar-xp2sprite" ]; then
  python3 - "$work/abc.xp" <<'PY'
import gzip, struct, sys
rows = ["ABC", "DEF"]
data = struct.pack("<iiii", -1, 1, 3, 2)
for x in range(3):
    for y in range(2):
        data += struct.pack("<I", ord(rows[y][x])) + bytes([255, 255, 255, 0, 0, 0])
with gzip.open(sys.argv[1], "wb") as out:
    out.write(data)
PY
  "$work/prefix/bin/zintar-xp2sprite" "$work/abc.xp" "$work/abc.txt" ||
    { echo "consumer-test: the installed zintar-xp2sprite failed" >&2; exit 1; }
  sed -n '/<BODY>/,/end/p' "$work/abc.txt" | sed -n '2,3p' | tr '\n' ' ' | grep -qx 'ABC DEF ' ||
    { cat "$work/abc.txt" >&2; echo "consumer-test: the 3x2 image's rows are not ABC, DEF" >&2; exit 1; }
  echo "consumer-test: the installed zintar-xp2sprite converts a 3x2 REXPaint image"
else
  echo "consumer-test: zintar-xp2sprite is not installed (tools not built)" >&2
  exit 1
fi
cp -r "$root/tests/consumer" "$work/src"
printf 'headless:true,\nmax_frames:30,\nframe_time:5,\n' >"$work/zn-config.txt"

snapshot() {
  (cd "$work/src" && find . -type f | sort) >"$work/src.list"
  (cd "$root" && git status --porcelain --untracked-files=all) >"$work/engine.status"
}
unchanged() {
  (cd "$work/src" && find . -type f | sort) | cmp -s - "$work/src.list" ||
    { echo "consumer-test: $1 wrote into the consumer's sources" >&2; exit 1; }
  (cd "$root" && git status --porcelain --untracked-files=all) | cmp -s - "$work/engine.status" ||
    { echo "consumer-test: $1 wrote into the engine's sources" >&2; exit 1; }
}

# Configures and builds the consumer one way, then runs it headless.
try() {
  local way="$1"
  shift
  local dir="$work/build-$way" start=$SECONDS
  snapshot
  cmake -S "$work/src" -B "$dir" "${launcher[@]}" "$@" >"$work/$way.out" 2>&1 ||
    { cat "$work/$way.out" >&2; echo "consumer-test: $way: configure failed" >&2; exit 1; }
  unchanged "configuring ($way)"
  cmake --build "$dir" -j2 >>"$work/$way.out" 2>&1 ||
    { cat "$work/$way.out" >&2; echo "consumer-test: $way: build failed" >&2; exit 1; }
  (cd "$dir" && ZINTAR_CONFIG="$work/zn-config.txt" ZINTAR_LOG="$dir/walker.log" \
    ALSOFT_DRIVERS=null ./walker) ||
    { cat "$dir/walker.log" >&2; echo "consumer-test: $way: the game failed" >&2; exit 1; }
  grep -q "consumer: built against Zintar 4.15" "$dir/walker.log" &&
    ! grep -q 'Error!' "$dir/walker.log" ||
    { cat "$dir/walker.log" >&2; echo "consumer-test: $way: unexpected log" >&2; exit 1; }
  echo "consumer-test: $way: built and ran in $((SECONDS - start)) s;" \
    "$(grep -o 'sizeof(zn::Object) is [0-9]* bytes' "$dir/walker.log")"
}

try find_package -DCMAKE_PREFIX_PATH="$work/prefix"
# The memory backend has no window by design and says nothing about one.
printf 'display_backend:memory,\nmax_frames:30,\nframe_time:5,\n' >"$work/zn-config-memory.txt"
(cd "$work/build-find_package" && ZINTAR_CONFIG="$work/zn-config-memory.txt" \
  ZINTAR_LOG="$work/memory.log" ALSOFT_DRIVERS=null ./walker) ||
  { cat "$work/memory.log" >&2; echo "consumer-test: memory backend: the game failed" >&2; exit 1; }
if grep -q 'null window' "$work/memory.log"; then
  cat "$work/memory.log" >&2
  echo "consumer-test: memory backend: a warning about a missing window" >&2
  exit 1
fi
# A world benchmark outside the tree, against the installed engine: it prints the update's
# time at 1,000, 10,000 and 100,000 movers and its growth. Its figures are for reading; it
# fails only when it cannot be built or the world answers a collision query wrongly.
bench_start=$SECONDS
cmake -S "$root/tests/consumer-bench" -B "$work/build-bench" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/bench.out" 2>&1 &&
  cmake --build "$work/build-bench" -j2 >>"$work/bench.out" 2>&1 ||
  { cat "$work/bench.out" >&2; echo "consumer-test: world benchmark: build failed" >&2; exit 1; }
(cd "$work/build-bench" && ZINTAR_CONFIG="$work/zn-config-memory.txt" \
  ZINTAR_LOG="$work/bench.log" ./world_growth) | sed 's/^/consumer-test: /' ||
  { cat "$work/bench.log" >&2; echo "consumer-test: world benchmark: the world failed" >&2; exit 1; }
echo "consumer-test: world benchmark: built and ran in $((SECONDS - bench_start)) s"
try add_subdirectory -DZINTAR_FROM=subdirectory -DZINTAR_SOURCE_DIR="$root"
PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" try pkg-config -DZINTAR_FROM=pkg-config

#!/usr/bin/env bash
# The engine built without SFML (ZN_WITH_SFML=OFF), checked two ways:
#   1. the engine, the game, the examples and the tests in that configuration, and every
#      suite that needs no window run with no X display;
#   2. the engine alone, installed into a temporary prefix: no SFML symbol, header,
#      pkg-config requirement or package dependency, and a program that draws in the
#      memory backend builds and runs against it with no SFML library.
# Usage: scripts/nosfml-test.sh [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-nosfml"
lib_build="$root/build-nosfml-lib"
work="$lib_build/check"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

fail() {
  echo "nosfml-test: $*" >&2
  exit 1
}

# ---- 1. Everything that needs no window -----------------------------------------
# With the build's usual flags: the tests compile as in the first build (light, see
# ZN_LIGHT_TESTS), so the compiler cache gives back every test object that does not
# depend on SFML being there, and the engine compiles as the installed library below
# does, which is then taken from the cache whole. (Flags set explicitly, for folders
# configured before with others.)
"$root/scripts/build.sh" "$build" -DZN_WITH_SFML=OFF -DZN_LTO=OFF -DZN_BUILD_BENCH=OFF \
  -DZN_BUILD_TOOLS=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG"
# Without ctest arguments, the list the test command runs (tests/CMakeLists.txt,
# "Batches"); arguments select from the list of single tests.
suites="$build/batches"
[ "$#" -eq 0 ] || suites="$build"
(cd "$suites" && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -j4 "$@")

# ---- 2. The library alone, installed ---------------------------------------------
cmake -S "$root" -B "$lib_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZN_WITH_SFML=OFF \
  -DZN_LTO=OFF -DZN_BUILD_TESTS=OFF -DZN_BUILD_EXAMPLES=OFF -DZN_BUILD_BENCH=OFF \
  -DZN_BUILD_TOOLS=OFF -DZN_BUILD_GAME=OFF >/dev/null
cmake --build "$lib_build" -j2 --target zintar
rm -rf "$work"
cmake --install "$lib_build" --prefix "$work/prefix" >/dev/null
prefix="$work/prefix"

if nm -C "$prefix/lib/libzintar.a" | grep -E ' U .*\bsf::' | head -5 | grep -q .; then
  nm -C "$prefix/lib/libzintar.a" | grep -E ' U .*\bsf::' | head -5 >&2
  fail "libzintar.a needs SFML symbols"
fi
if grep -rlE '#include <(SFML|X11|AL|fontconfig)/' "$prefix/include" | grep -q .; then
  grep -rlE '#include <(SFML|X11|AL|fontconfig)/' "$prefix/include" >&2
  fail "an installed header includes SFML, X11, OpenAL or fontconfig"
fi
for header in WindowRenderer.h GlyphBatch.h WindowInputSource.h SystemFont.h Tileset.h; do
  [ ! -e "$prefix/include/zintar/display/$header" ] || fail "window-only $header installed"
done
libs="$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --libs --static zintar)"
# Only whole -l words: a folder name holding "-l" (a clone in /tmp/ci-last) is no library.
if echo "$libs" | tr ' ' '\n' | grep -E -- '^-l' | grep -qiE 'sfml|X11|openal|fontconfig'; then
  fail "pkg-config --libs --static zintar names a window library: $libs"
fi
# The package looks for SFML, X11, OpenAL and fontconfig only when built with them.
grep -q 'set(ZINTAR_WITH_SFML OFF)' "$prefix/lib/cmake/Zintar/ZintarConfig.cmake" ||
  fail "the CMake package does not say it was built without SFML"
[ ! -e "$prefix/lib/cmake/Zintar/ZintarOpenAL.cmake" ] || fail "the OpenAL module installed"

# A program that draws in the memory backend, built through the CMake package and run.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root/tests/consumer-memory" -B "$work/program" "${launcher[@]}" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/program.out" 2>&1 ||
  { cat "$work/program.out" >&2; fail "the memory program did not configure"; }
cmake --build "$work/program" >>"$work/program.out" 2>&1 ||
  { cat "$work/program.out" >&2; fail "the memory program did not build"; }
if ldd "$work/program/memory_draw" | grep -qiE 'sfml|libX11|openal|fontconfig'; then
  ldd "$work/program/memory_draw" >&2
  fail "the memory program links a window library"
fi
printf 'display_backend:memory,\nmax_frames:1,\n' >"$work/zn-config.txt"
(cd "$work/program" && env -u DISPLAY ZINTAR_CONFIG="$work/zn-config.txt" ./memory_draw) ||
  { cat "$work/program/memory-draw.log" >&2 || true; fail "the memory program failed"; }
echo "nosfml-test: no SFML in the library, its headers, zintar.pc or the CMake package"

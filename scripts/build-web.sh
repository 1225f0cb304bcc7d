#!/usr/bin/env bash
# Builds Torv and the examples hello, room, chase and delve as web pages with Debian's
# emscripten: DIR/torv.html beside torv.js, torv.wasm and torv.data (the game's files),
# one such page per example, and zn-font.ttf. The build tree is DIR/build.
# Usage: scripts/build-web.sh [dir]   (default: build-web)
# ZN_WEB_OPT (e.g. -O1) compiles and links the pages at another optimisation level than
# the release build's -O3: much quicker links, a larger and slower page (the tests use it).
# Serve DIR over HTTP (python3 -m http.server -d DIR) and open torv.html; see docs/web.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build-web}")"

"$root/scripts/install-deps.sh" web

# emscripten's JavaScript optimizer finds Debian's acorn there.
export NODE_PATH=/usr/share/nodejs

# A new build folder uses Ninja when it is installed (the game's objects need not wait for
# the engine's library, as with Make); a folder configured before keeps its generator.
generator=()
if [ ! -e "$out/build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
# No SFML, zlib, terminal or network in a page; no tests, benchmarks or tools.
emcmake cmake -S "$root" -B "$out/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DZN_WITH_SFML=OFF -DZN_WITH_ZLIB=OFF -DZN_LTO=OFF -DZN_INSTALL=OFF \
  -DZN_BUILD_TESTS=OFF -DZN_BUILD_BENCH=OFF -DZN_BUILD_TOOLS=OFF \
  -DZN_BUILD_GAME=ON -DZN_BUILD_EXAMPLES=ON -DZN_WEB_OUTPUT_DIR="$out" \
  -DCMAKE_CXX_FLAGS_RELEASE="${ZN_WEB_OPT:--O3} -DNDEBUG" \
  >/dev/null
cmake --build "$out/build" -j2 --target torv example_hello example_room example_chase \
  example_delve
echo "web pages in $out:"
ls "$out"/*.html

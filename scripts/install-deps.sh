#!/usr/bin/env bash
# Installs the Debian 12 packages a purpose needs, skipping those already present. Run as
# root (or with sudo available).
# Usage: scripts/install-deps.sh [play|engine|test|web]   (no argument: everything)
#   engine  build and install the engine
#   play    build and play the game (scripts/play.sh)
#   test    build and run the tests, benchmarks, docs and formatting checks
#   web     build the game for the browser (scripts/build-web.sh) and test it in Chromium
set -euo pipefail

# One list per purpose; a package several purposes need may appear in each.
engine_packages=(
  build-essential cmake pkg-config
  libsfml-dev libopenal1 libopenal-dev
  fonts-dejavu-core
  libfontconfig-dev
  libx11-dev
  zlib1g-dev
)
play_packages=(
  x11-utils
)
test_packages=(
  googletest libgtest-dev
  xvfb xauth x11-utils libxtst-dev ccache ninja-build
  imagemagick
  clang clang-format
  doxygen
  tmux
  libtcod-dev # test-only: the grid toolkit's tests and benchmark compare with it
)

web_packages=(
  emscripten
  chromium
  fonts-dejavu-core
)

purpose="${1:-all}"
case "$purpose" in
engine) wanted=("${engine_packages[@]}") ;;
play) wanted=("${engine_packages[@]}" "${play_packages[@]}") ;;
test) wanted=("${engine_packages[@]}" "${test_packages[@]}") ;;
web) wanted=("${web_packages[@]}") ;;
all)
  wanted=("${engine_packages[@]}" "${play_packages[@]}" "${test_packages[@]}" "${web_packages[@]}")
  ;;
*)
  echo "install-deps.sh: unknown purpose '$purpose' (play, engine, test or web; none for everything)" >&2
  exit 2
  ;;
esac

missing=()
declare -A seen=()
for p in "${wanted[@]}"; do
  [ -n "${seen[$p]:-}" ] && continue
  seen[$p]=1
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

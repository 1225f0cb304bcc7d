#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need, skipping
# those already present. Run as root (or with sudo available).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsfml-dev libopenal1 libopenal-dev
  googletest libgtest-dev
  fonts-dejavu-core
  libfontconfig-dev
  libx11-dev xvfb xauth x11-utils libxtst-dev ccache
  imagemagick
  clang clang-format
  doxygen
  tmux
  libtcod-dev # test-only: the grid toolkit's tests and benchmark compare with it
)

missing=()
for p in "${packages[@]}"; do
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

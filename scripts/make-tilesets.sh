#!/usr/bin/env bash
# Draws the tile sheets in run/tilesets/ from the engine's font (DejaVu Sans Mono Bold)
# with tools/zintar-tileset, under a private X server (the tool draws through OpenGL).
# Usage: scripts/make-tilesets.sh [build-folder]   (default: build; the tool is built there)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
cmake --build "$build" -j2 --target zintar-tileset
out="$root/run/tilesets"
mkdir -p "$out"
tool="$build/zintar-tileset"
# Small square tiles and narrow ones in black and white; larger ones keep grey edges.
xvfb-run -a "$tool" "$font" 8 8 "$out/zintar-8x8.png" threshold
xvfb-run -a "$tool" "$font" 8 12 "$out/zintar-8x12.png" threshold
xvfb-run -a "$tool" "$font" 10 16 "$out/zintar-10x16.png" grey
echo "tile sheets written to $out"

#!/usr/bin/env bash
# Writes the golden grids of Torv anew from the committed recordings, after an intended
# change of what the game draws: every recording the manifest names is replayed in the
# memory backend (no X server) and each chosen frame's grid replaces its file.
# Usage: tools/golden/regenerate.sh [build-dir]     (default: build)
# Review the change with `git diff tests/game/golden` before committing it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
golden="$root/tests/game/golden"
replays="$root/tests/game/replays"
[ -x "$build/torv" ] || { echo "no game at $build/torv; build it first" >&2; exit 1; }
rows=$(sed -n 's/^window_vertical_chars:\([0-9]*\),.*/\1/p' "$root/run/zn-config.txt")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
cp "$build/testrun/zn-font.ttf" "$work/run/"
ln -s "$root/torvsprites" "$work/torvsprites"
ln -s "$root/torvsounds" "$work/torvsounds"
printf '[general]\ndrivers=wave\n[wave]\nfile=%s/sound.wav\n' "$work" >"$work/alsoft.conf"

for recording in $(grep -v '^\s*#' "$golden/manifest.txt" | awk 'NF { print $1 }' | uniq); do
  { printf 'display_backend:memory,replay_input:%s/%s.rec,frame_log:../frames.txt,frame_log_text:true,\n' \
      "$replays" "$recording"
    cat "$root/run/zn-config.txt"; } >"$work/run/zn-config.txt"
  if ! (cd "$work/run" && env -u DISPLAY -u ZINTAR_CONFIG ZINTAR_LOG="$work/torv.log" \
        ALSOFT_CONF="$work/alsoft.conf" "$build/torv" >/dev/null); then
    echo "$recording: the replay failed; see $work/torv.log" >&2
    trap - EXIT
    exit 1
  fi
  mkdir -p "$golden/$recording"
  for frame in $(awk -v r="$recording" '$1 == r { print $2 }' "$golden/manifest.txt"); do
    # The last frame presented with the number: a pause presents a second one.
    awk -v f="frame $frame " -v rows="$rows" \
      'index($0, f) == 1 { n = rows; grid = ""; next }
       n > 0 { grid = grid $0 "\n"; n-- }
       END { printf "%s", grid }' \
      "$work/frames.txt" >"$golden/$recording/frame-$frame.txt"
    [ -s "$golden/$recording/frame-$frame.txt" ] || { echo "$recording: no frame $frame" >&2; exit 1; }
    echo "$recording: frame $frame"
  done
done

#!/usr/bin/env bash
# Puts every engine source under engine/zintar/<subsystem>/ and rewrites includes of
# engine headers to the form a user of the installed library writes:
#   #include "core/Config.h"   ->   #include <zintar/core/Config.h>
# Safe to run again: on a tree already moved it only moves files still lying in
# engine/<subsystem>/ and rewrites includes still in the old form (for example in
# files a branch added before the move). Touches engine/, game/, tests/, bench/,
# tools/, examples/ and fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

tracked() { git ls-files --error-unmatch -- "$1" >/dev/null 2>&1; }

# 1. Move engine/<subsystem>/* to engine/zintar/<subsystem>/.
for dir in engine/*/; do
  sub="$(basename "$dir")"
  [ "$sub" = zintar ] && continue
  mkdir -p "engine/zintar/$sub"
  for file in "$dir"*; do
    [ -f "$file" ] || continue
    target="engine/zintar/$sub/$(basename "$file")"
    if tracked "$file"; then
      git mv -k -- "$file" "$target"
    else
      mv -- "$file" "$target"
    fi
  done
  rmdir "$dir" 2>/dev/null || echo "move-headers: $dir is not empty, left in place" >&2
done

# 2. Rewrite "sub/X.h" to <zintar/sub/X.h> wherever engine/zintar/sub/X.h exists.
#    A test's own "support/..." or "objects/PathFindRoom.h" stays as it is.
mapfile -t files < <(git ls-files -co --exclude-standard -- engine game tests bench tools examples fuzz |
  grep -E '\.(h|hpp|cpp|cc|cxx)$' || true)
changed=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  before="$(cksum <"$file")"
  perl -pi -e 's{^(\s*#\s*include\s+)"((\w+)/(\w+\.h))"}{-f "engine/zintar/$2" ? "$1<zintar/$2>" : $&}e' "$file"
  [ "$before" != "$(cksum <"$file")" ] && changed+=("$file")
done

# 3. Keep include blocks sorted as clang-format wants, touching only #include lines.
if command -v clang-format >/dev/null && [ ${#changed[@]} -gt 0 ]; then
  for file in "${changed[@]}"; do
    mapfile -t ranges < <(grep -n '^\s*#\s*include' "$file" | cut -d: -f1 | sed 's/.*/--lines=&:&/')
    clang-format -i "${ranges[@]}" "$file"
  done
fi
echo "move-headers: ${#changed[@]} files rewritten"

#!/usr/bin/env bash
# Fails on an #include that points up the layer order, or that lets headless
# code reach the window or the GPU. One line per fault, "file:line: why".
#
#   scripts/check-layers.sh [ROOT]      (ROOT: the source tree, default: this one)
#
# The order, top to bottom (README, "Layout"): app -> game -> flow -> services
# -> framework -> engine. A folder may include its own layer and any below it.
# SDL and GL headers belong to the window platform alone (engine/platform/sdl,
# engine/render/gl); its headers are included only by the platform itself and
# by the app, so nothing the game layers link can open a window by accident.
# tests/ and bench/ may include anything; the linker keeps headless tests off
# the window library.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

layers=(engine framework services flow game app)

# Every include line of the layers' sources, as "file:line:text".
files=()
for layer in "${layers[@]}"; do
  [[ -d "$layer" ]] || continue
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find "$layer" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) \
      -print0 | sort -z)
done
if [[ ${#files[@]} -eq 0 ]]; then
  echo "check-layers: no sources under $root (expected ${layers[*]})" >&2
  exit 2
fi

status=0
grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}" | awk -v order="${layers[*]}" '
  BEGIN {
    n = split(order, names, " ")
    for (i = 1; i <= n; ++i) rank[names[i]] = i
    top = names[n]; chain = names[n]
    for (i = n - 1; i >= 1; --i) chain = chain " -> " names[i]
  }
  function window_path(p) { return p ~ /^engine\/(platform\/sdl|render\/gl)\// }
  {
    # file:line:text; file names hold no colon in this tree.
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    if (!match(text, /[<"][^>"]+[>"]/)) next
    target = substr(text, RSTART + 1, RLENGTH - 2)
    split(file, parts, "/")
    from = parts[1]
    split(target, tparts, "/")
    to = tparts[1]

    if (to in rank && rank[to] > rank[from]) {
      printf "%s:%s: %s includes %s (%s sits above %s; order %s)\n", file, line, from, target, to, from, chain
      bad = 1
    }
    if (!window_path(file) && target ~ /^(SDL[^\/]*\.h|SDL2\/|epoxy\/|GL\/|GLES[0-9]*\/|EGL\/)/) {
      printf "%s:%s: %s is a window or GL header; only engine/platform/sdl and engine/render/gl include it\n", file, line, target
      bad = 1
    }
    if (window_path(target) && from != top && !window_path(file)) {
      printf "%s:%s: %s belongs to the window platform; headless code reaches the window through the engine (engine::Screen, registered hooks)\n", file, line, target
      bad = 1
    }
  }
  END { exit bad }
' || status=1

if [[ $status -eq 0 ]]; then
  echo "check-layers: ${#files[@]} files, no include against the order (${layers[*]})"
fi
exit $status

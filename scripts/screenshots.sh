#!/usr/bin/env bash
# Takes the README's pictures (docs/shots/): the campaign map's first visit and level 1,
# in one autoplayed run from an empty data directory under a virtual display, a picture
# at each fixed game time. The run is seeded, steps by a fixed step and reads the fixed
# clock, so the same build takes the same pictures; it draws only the second before each
# picture, so it takes a minute or two even on a software renderer.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default build/release; builds nothing)
#
# SEED picks another autoplayed game (default 0), OUT another folder, ASSETS another
# assets folder (default: the game's own). The times are game seconds from the start
# of the run (the boot and the map take the first 7): move one and look at the
# picture again when the autoplayer or the level changes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${OUT:-docs/shots}
seed=${SEED:-0}
assets=()
[[ -n "${ASSETS:-}" ]] && assets=(--assets "$ASSETS")
exe="$build/app/turf"
if [[ ! -x "$exe" ]]; then
  echo "screenshots: no game at $exe; build it first (cmake --preset release && cmake --build --preset release)" >&2
  exit 2
fi
if ! command -v xvfb-run >/dev/null; then
  echo "screenshots: xvfb-run is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# name, game time [s], what it shows
shots=(
  "00-map 4.2 the campaign map on the first visit, its tutorial caption"
  "01-after-play 8.5 the leader at his base as play begins, the tutorial's caption"
  "02-army-out 166 the squad out in the street behind the leader, the way arrow to the bank"
  "03-taking-a-bank 171.8 the leader and his squad in a bank's zone, its bar filling on the ground"
  "04-rival-barracks 326 the fight at the rival barracks, its health bar and the rival leader's"
  "05-win 336.3 the level won"
)

mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=()
last=0
for s in "${shots[@]}"; do
  read -r name at _ <<<"$s"
  args+=(--screenshot-at "$at:$out/$name.png")
  last=$(awk -v a="$at" -v b="$last" 'BEGIN { print (a > b ? a : b) }')
done
echo "screenshots: seed $seed, ${#shots[@]} pictures up to $last game seconds into $out/"
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  "$exe" --autoplay --seed "$seed" --fixed-dt 0.0166667 --seconds "$(awk -v a="$last" 'BEGIN { print a + 1 }')" --shots-only \
  --data-dir "$data" --summary "$data/summary.json" "${assets[@]}" "${args[@]}"
for s in "${shots[@]}"; do
  read -r name _ <<<"$s"
  [[ -s "$out/$name.png" ]] || { echo "screenshots: $out/$name.png was not written" >&2; exit 1; }
done
echo "screenshots: done"

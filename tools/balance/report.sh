#!/usr/bin/env bash
# The balance report: N seeds of the autoplay per level, headless, in parallel
# processes, then the plots and the page drawn from their summaries alone.
#
#   tools/balance/report.sh [--level N]... [--seeds N] [--jobs J] [--out DIR]
#                           [--runs DIR] [--game PATH] [--assets DIR] [--seconds S]
#
#   --level N    a campaign level to play (level 1 is build index 2); may be
#                given more than once; default 1
#   --seeds N    seeds 0 to N-1 per level; default 8
#   --jobs J     runs at a time; default the number of cores
#   --out DIR    where the page and the plots go; default build/balance
#   --runs DIR   where each run's summary, log and exit status go; default
#                build/balance/runs (a level's folder is emptied first)
#   --game PATH  the game executable; default build/release/app/turf
#   --assets DIR the assets folder; default the game's own choice
#   --seconds S  a run that has not ended by then stops (its level counts as
#                undecided); default 900 game seconds
#
# Each run starts in its level with a fresh data directory and ends back in
# the hub, as an autoplay run begun in a level does.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
levels=()
seeds=8
jobs="$(nproc)"
out="$root/build/balance"
runs="$root/build/balance/runs"
game="$root/build/release/app/turf"
seconds=900
assets=""

usage() {
  sed -n '4,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
whole() {  # whole FLAG VALUE
  [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 100000 ] ||
    { echo "report.sh: $1: expected a whole number from 1 to 100000, got '$2'" >&2; exit 2; }
}

while [ $# -gt 0 ]; do
  case "$1" in
    --level) [ $# -ge 2 ] || usage; whole --level "$2"; levels+=("$2"); shift 2 ;;
    --seeds) [ $# -ge 2 ] || usage; whole --seeds "$2"; seeds="$2"; shift 2 ;;
    --jobs) [ $# -ge 2 ] || usage; whole --jobs "$2"; jobs="$2"; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out="$2"; shift 2 ;;
    --runs) [ $# -ge 2 ] || usage; runs="$2"; shift 2 ;;
    --game) [ $# -ge 2 ] || usage; game="$2"; shift 2 ;;
    --assets) [ $# -ge 2 ] || usage; assets="$(cd "$2" && pwd)" || exit 2; shift 2 ;;
    --seconds) [ $# -ge 2 ] || usage; whole --seconds "$2"; seconds="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) echo "report.sh: unknown argument '$1'" >&2; usage ;;
  esac
done
[ ${#levels[@]} -gt 0 ] || levels=(1)
[ -x "$game" ] || { echo "report.sh: no game executable at $game (build it, or give --game)" >&2; exit 2; }
python=/usr/bin/python3
[ -x "$python" ] || python=python3

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$runs"

# One line per run: level, build index, seed.
for level in "${levels[@]}"; do
  rm -rf "$runs/level$level"
  mkdir -p "$runs/level$level"
  for ((s = 0; s < seeds; s++)); do echo "$level $((level + 1)) $s"; done
done >"$scratch/plan"

export game seconds runs scratch root assets
run_one() {
  local level="$1" index="$2" seed="$3" status=0
  local more=()
  [ -z "$assets" ] || more=(--assets "$assets")
  local data="$scratch/data-$level-$seed"
  mkdir -p "$data"
  (cd "$root" && "$game" --headless --autoplay --scene "$index" --seed "$seed" \
     --seconds "$seconds" --summary "$runs/level$level/seed$seed.json" --data-dir "$data" \
     "${more[@]}" >"$runs/level$level/seed$seed.log" 2>&1) || status=$?
  echo "$status" >"$runs/level$level/seed$seed.status"
  rm -rf "$data"
  echo "report.sh: level $level seed $seed ended with status $status" >&2
}
export -f run_one
echo "report.sh: $(wc -l <"$scratch/plan") runs, $jobs at a time" >&2
xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ <"$scratch/plan"

level_flags="$(printf -- '--level %s ' "${levels[@]}")"
note="Made by \`tools/balance/report.sh ${level_flags}--seeds $seeds\`"
note+=" (autoplay, headless, seeds 0 to $((seeds - 1)), at most $seconds game seconds a run)"
# The checkout's commit says what was played only for the checkout's own build.
if [ "$game" = "$root/build/release/app/turf" ]; then
  note+=" on $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "an unknown commit")."
else
  note+=" with the game at $game."
fi
"$python" "$root/tools/balance/report.py" "$runs" --out "$out" --note "$note"

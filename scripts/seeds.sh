#!/usr/bin/env bash
# The first district's balance on seeds 0-9, headless: the autoplay must win
# (in play, within 10 game minutes) on at least 8 seeds, and a leader left
# standing (--autoplay=idle) must lose through his barracks falling within 15
# game minutes, with the rival holding at least one bank by then.
#
#   scripts/seeds.sh [TURF_EXE]    (default: build/release/app/turf)
#
# Prints one row per seed and mode and exits non-zero when a goal is missed.
# JOBS=N runs N games at a time (default 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/release/app/turf}"
jobs="${JOBS:-3}"
[[ -x "$exe" ]] || { echo "seeds: no game executable at $exe (build it, or name it)" >&2; exit 2; }
out="$(mktemp -d "${TMPDIR:-/tmp}/turf-seeds.XXXXXX")"
trap 'rm -rf "$out"' EXIT

run() {  # mode seed
  local mode="$1" seed="$2" dir="$out/$1-$2" limit
  limit=$([[ "$mode" == idle ]] && echo 900 || echo 600)
  mkdir -p "$dir"
  "$exe" --headless --autoplay="$mode" --scene 2 --seconds "$limit" --seed "$seed" \
    --assets "$root/assets" --data-dir "$dir/data" --summary "$dir/summary.json" \
    >"$dir/out.txt" 2>&1 || echo "$?" >"$dir/status"
}
export -f run
export exe out root
for mode in play idle; do for seed in 0 1 2 3 4 5 6 7 8 9; do echo "$mode $seed"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'run "$0" "$1"'

python3 - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]
def finish(d):
    path = os.path.join(d, 'data', 'analytics.jsonl')
    if not os.path.exists(path): return None
    for line in open(path):
        e = json.loads(line)
        if e.get('event') == 'level_finish': return e['params']
    return None
def sides(d):
    try: s = json.load(open(os.path.join(d, 'summary.json')))
    except Exception: return {}
    level = s.get('last_level') or s
    return {x['id']: x for x in level.get('sides', [])}
wins = losses = 0
print('%-5s %4s  %-6s %6s  %-22s %-22s' % ('mode', 'seed', 'result', 'time', 'player bank/post/earned', 'rival bank/post/earned/state'))
for mode in ('play', 'idle'):
    for seed in range(10):
        d = os.path.join(out, '%s-%d' % (mode, seed))
        f = finish(d)
        sd = sides(d)
        result, t = (f['result'], f['time']) if f else ('none', '-')
        p, r = sd.get(0, {}), sd.get(1, {})
        cell = lambda s: '%s/%s/%s' % (s.get('banks_owned', '-'), s.get('posts_owned', '-'), s.get('money_earned', '-'))
        print('%-5s %4d  %-6s %6s  %-22s %-22s' % (mode, seed, result, t, cell(p), cell(r) + '/' + str(r.get('ai_state'))))
        if mode == 'play' and f and result == 'win' and t < 600: wins += 1
        fell = p.get('barracks_health', 1) == 0
        if mode == 'idle' and f and result == 'lose' and t < 900 and fell and r.get('banks_owned', 0) >= 1: losses += 1
print('autoplay wins within 10 min: %d/10 (goal >= 8); idle losses by the barracks within 15 min with a rival bank: %d/10 (goal 10)' % (wins, losses))
sys.exit(0 if wins >= 8 and losses == 10 else 1)
PY

#!/usr/bin/python3
"""The campaign's balance table: every state's level played by the autoplay on a few seeds.

    campaign_table.py [--seeds N] [--jobs J] [--game PATH] [--assets DIR] [--seconds S]
                      [--runs DIR] [--out FILE] [--state ID]... [--table-only]

Each state is played alone, headless, from its own level (`--scene`), into a
fresh data directory that holds only what the campaign would have given the
player by then: the base utilities of the states conquered before it, in the
order the campaign's autoplay takes them (the open state with the lowest id
next). A state's level therefore has the workshop, the garage, ... that a
player reaching it has, and nothing a later state grants.

The table (per state: difficulty, rivals, utilities at hand, the median time to
win, wins of the seeds within the state's time goal) goes to `--out`
(default docs/balance.md). Times are game seconds from the level's load to the
win. The goals: an easy state is won within 10 game minutes on every seed, a
middle or hard state within 20 on at least three of five (the same share of
other seed counts). The exit status is 1 when a goal is missed, 2 on bad input.

`--table-only` draws the table from the runs already in `--runs` (no play).
"""
import argparse
import concurrent.futures
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "levelgen"))
import report  # noqa: E402  (the balance report's reader of summaries)

# The stored flag of each base utility, in the order campaign_levels.py numbers
# them (0 rocket launcher ... 4 car garage); the game's BaseUtilitiesUnlocker
# reads these keys.
UTILITY_KEYS = [
    "isUnlockedRocketButtonPrefs",
    "isUnlockedUpgradeUnitsLvlButtonPrefs",
    "isUnlockedValuteChangerButtonPrefs",
    "isUnlockedReforgerButtonPrefs",
    "IsUnlockedCarButtonPrefs",
]
UTILITY_NAMES = ["mortar", "soldier level", "exchange", "workshop", "garage"]
RIVAL_NAMES = {1: "red", 2: "green", 3: "purple"}
# [s] of game time a state's level must be won within, by difficulty.
GOAL_SECONDS = {"easy": 600, "middle": 1200, "hard": 1200}


def fail(message):
    print("campaign_table: " + message, file=sys.stderr)
    sys.exit(2)


def load_states():
    try:
        import campaign_levels
    except Exception as e:  # a broken description file names itself
        fail("tools/levelgen/campaign_levels.py: cannot be read (%s)" % e)
    states = campaign_levels.STATES
    for i, s in enumerate(states):
        for field in ("id", "name", "level", "difficulty", "rivals", "neighbours", "utility"):
            if field not in s:
                fail("tools/levelgen/campaign_levels.py: STATES[%d].%s: missing" % (i, field))
        if s["difficulty"] not in GOAL_SECONDS:
            fail("tools/levelgen/campaign_levels.py: STATES[%d].difficulty: expected easy, middle or hard, got %r"
                 % (i, s["difficulty"]))
    return states


def build_indices(assets):
    """{scene file name without folder and extension: build index} of the shipped build."""
    import jc

    path = os.path.join(assets, "build.json")
    try:
        build = jc.load(path)
        scenes = build["scenes"]
    except Exception as e:
        fail("%s: cannot be read (%s)" % (path, e))
    out = {}
    for i, scene in enumerate(scenes):
        p = scene.get("path", "") if isinstance(scene, dict) else ""
        if not isinstance(p, str) or not p or scene.get("city"):
            continue
        out[os.path.splitext(os.path.basename(p))[0]] = i
    return out


def play_order(states):
    """State ids in the order the campaign's autoplay conquers them: the open state with the lowest id."""
    by_id = {s["id"]: s for s in states}
    conquered, order = set(), []
    open_ids = {0} if 0 in by_id else set()
    while open_ids - conquered:
        pick = min(open_ids - conquered)
        order.append(pick)
        conquered.add(pick)
        open_ids |= {n for n in by_id[pick]["neighbours"] if n in by_id}
    return order


def utilities_before(states):
    """{state id: sorted utilities granted by the states conquered before it}; unreachable states get none."""
    by_id = {s["id"]: s for s in states}
    out, held = {}, set()
    for sid in play_order(states):
        out[sid] = sorted(held)
        u = by_id[sid]["utility"]
        if 0 <= u < len(UTILITY_KEYS):
            held.add(u)
    for s in states:
        out.setdefault(s["id"], [])
    return out


def seed_data_dir(data, utilities):
    """A data directory whose prefs hold the given base utilities as unlocked."""
    os.makedirs(data, exist_ok=True)
    if not utilities:
        return
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    try:
        db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)")
        db.executemany("INSERT OR REPLACE INTO prefs VALUES(?, 'int', 1)", [(UTILITY_KEYS[u],) for u in utilities])
        db.commit()
    finally:
        db.close()


def play(game, assets, runs, seconds, state, index, seed, utilities):
    folder = os.path.join(runs, "level%d" % (state["id"] + 1))
    with tempfile.TemporaryDirectory(prefix="turf-table-") as data:
        seed_data_dir(data, utilities)
        cmd = [game, "--headless", "--autoplay", "--scene", str(index), "--seed", str(seed),
               "--seconds", str(seconds), "--assets", assets, "--data-dir", data,
               "--summary", os.path.join(folder, "seed%d.json" % seed)]
        with open(os.path.join(folder, "seed%d.log" % seed), "w") as log:
            try:
                status = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT, cwd=ROOT)
            except OSError as e:  # the game could not start (being rebuilt, say): a run without a summary
                log.write("campaign_table: %s: cannot start: %s\n" % (game, e))
                status = 127
    with open(os.path.join(folder, "seed%d.status" % seed), "w") as f:
        f.write("%d\n" % status)
    print("campaign_table: state %d (%s) seed %d ended with status %d" % (state["id"], state["name"], seed, status),
          file=sys.stderr)


def row(state, index, utilities, runs_dir, seeds):
    goal = GOAL_SECONDS[state["difficulty"]]
    rivals = ", ".join(RIVAL_NAMES.get(r, str(r)) for r in state["rivals"])
    held = ", ".join(UTILITY_NAMES[u] for u in utilities) or "none"
    cells = ["%d %s" % (state["id"], state["name"]), state.get("kind", "-"), state["difficulty"],
             "%d (%s)" % (len(state["rivals"]), rivals), held]
    if index is None:
        return cells + ["not in the build", "-", "-", "-"], True
    folder = "level%d" % (state["id"] + 1)
    if not os.path.isdir(os.path.join(runs_dir, folder)):
        return cells + ["not played", "-", "-", "-"], True
    _, runs = report.read_level(runs_dir, folder)
    runs.sort(key=lambda r: int(r.seed))
    won = [r.time_to_win for r in runs if r.time_to_win is not None]
    in_time = [t for t in won if t <= goal]
    need = len(runs) if state["difficulty"] == "easy" else (3 * len(runs) + 4) // 5
    met = len(runs) > 0 and len(in_time) >= need
    per_seed = " ".join("%s:%s" % (r.seed, report.fmt(r.time_to_win) if r.time_to_win is not None else r.result)
                        for r in runs)
    median = "%s s" % report.fmt(statistics.median(won)) if won else "-"
    cells += [median, "%d of %d" % (len(in_time), len(runs)),
              "%s (%d within %d min)" % ("met" if met else "**missed**", need, goal // 60), per_seed]
    return cells, met


def write_table(path, states, indices, held, runs_dir, seeds, seconds, command):
    lines = [
        "# The campaign's balance table",
        "",
        "Made by `%s`: the autoplay, headless, seeds 0 to %d, at most %d game seconds a run." % (
            command, seeds - 1, seconds),
        "",
        "Each state is played alone from its own level (`--scene`), in a fresh data directory seeded with the "
        "base utilities the states before it grant, in the order the campaign conquers them (the open state "
        "with the lowest id next). That is what a player arriving there has: a state played with every "
        "utility locked would be harder than in the campaign, one with every utility unlocked easier.",
        "",
        "Times are game seconds from the level's load to the win. Goal: an easy state won within 10 game "
        "minutes on every seed, a middle or hard one within 20 game minutes on at least 3 of 5. Per seed: "
        "the time to win, or how the run ended (lost, undecided: not decided within the run's limit).",
        "",
        "| state | kind | difficulty | rivals | utilities at hand | median time to win | wins in time | goal "
        "| per seed |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    all_met = True
    for s in states:
        cells, met = row(s, indices.get(s["level"]), held[s["id"]], runs_dir, seeds)
        all_met = all_met and met
        lines.append("| " + " | ".join(cells) + " |")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return all_met


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--seeds", type=int, default=5, help="seeds 0 to N-1 per state (default 5)")
    p.add_argument("--jobs", type=int, default=2, help="games at a time (default 2)")
    p.add_argument("--game", default=os.path.join(ROOT, "build/release/app/turf"))
    p.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    p.add_argument("--seconds", type=int, default=1200, help="a run's limit in game seconds (default 1200)")
    p.add_argument("--runs", default=os.path.join(ROOT, "build/balance/campaign"))
    p.add_argument("--out", default=os.path.join(ROOT, "docs/balance.md"))
    p.add_argument("--state", type=int, action="append", help="play only this state (may be repeated)")
    p.add_argument("--table-only", action="store_true", help="draw the table from the runs in --runs")
    p.add_argument("--command", default="tools/balance/campaign_table.sh", help=argparse.SUPPRESS)
    a = p.parse_args(argv)
    for name in ("seeds", "jobs", "seconds"):
        if not 1 <= getattr(a, name) <= 100000:
            fail("--%s: expected a whole number from 1 to 100000, got %d" % (name, getattr(a, name)))

    states = load_states()
    indices = build_indices(a.assets)
    held = utilities_before(states)
    known = {s["id"] for s in states}
    for sid in a.state or []:
        if sid not in known:
            fail("--state %d: no such state in tools/levelgen/campaign_levels.py" % sid)
    if not a.table_only:
        if not os.access(a.game, os.X_OK):
            fail("no game executable at %s (build it, or give --game)" % a.game)
        plan = []
        for s in states:
            if a.state and s["id"] not in a.state:
                continue
            index = indices.get(s["level"])
            if index is None:
                print("campaign_table: state %d (%s): %s is not in the build; left out" % (
                    s["id"], s["name"], s["level"]), file=sys.stderr)
                continue
            folder = os.path.join(a.runs, "level%d" % (s["id"] + 1))
            for n in os.listdir(folder) if os.path.isdir(folder) else []:
                os.remove(os.path.join(folder, n))
            os.makedirs(folder, exist_ok=True)
            plan += [(s, index, seed) for seed in range(a.seeds)]
        print("campaign_table: %d runs, %d at a time" % (len(plan), a.jobs), file=sys.stderr)
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            for f in [pool.submit(play, os.path.abspath(a.game), os.path.abspath(a.assets), a.runs, a.seconds,
                                  s, index, seed, held[s["id"]]) for s, index, seed in plan]:
                f.result()
    met = write_table(a.out, states, indices, held, a.runs, a.seeds, a.seconds, a.command)
    print("campaign_table: the table is in %s%s" % (a.out, "" if met else "; some goal is missed"))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""Draws the balance report from autoplay summaries, and nothing else.

    report.py RUNS_DIR --out OUT_DIR

RUNS_DIR holds one folder per level, `level<N>/`, each with the summaries of
its runs (`seed<S>.json`, as `turf --summary` wrote them) and, beside each, the
run's exit status (`seed<S>.status`, written by report.sh; a run whose summary
is missing or unreadable counts as a run that did not finish). Every figure
comes from the summary's `timeline`: per level played, the sides' money earned,
money in hand and soldiers every few game seconds, what each side bought when,
and how the level ended.

OUT_DIR gets `index.md` (per level: runs, wins, time to win, purchases) and
the plots it shows: `time_to_win.png` (a box per level) and, per level,
`level<N>_money.png`, `level<N>_soldiers.png` and `level<N>_purchases.png`.
"""
import argparse
import json
import math
import os
import re
import statistics
import sys

# Level N of the campaign is build index N + 1 (0 boot, 1 hub).
FIRST_LEVEL_BUILD_INDEX = 2
PLAYER_SIDE = 0
SIDE_NAMES = {0: "player"}
SIDE_COLOURS = ["#2b7bd6", "#d63b2b", "#2fa84f", "#e0a020"]


def side_name(side):
    return SIDE_NAMES.get(side, "rival %d" % side)


class Run:
    """One seed's run of one level, as its summary tells it."""

    def __init__(self, seed, status, timeline, problem):
        self.seed = seed
        self.status = status  # exit status, None when not known
        self.timeline = timeline  # the level's timeline entry, None when absent
        self.problem = problem  # why the run gives no figures ("" when it does)

    @property
    def result(self):
        if self.problem:
            return "no summary"
        return self.timeline.get("result") or "undecided"

    @property
    def time_to_win(self):
        if self.result != "won":
            return None
        ended = self.timeline.get("ended")
        return float(ended) if isinstance(ended, (int, float)) else None


def fail(message):
    print("balance: " + message, file=sys.stderr)
    sys.exit(2)


def read_status(path):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read().strip()
        return int(text)
    except (OSError, ValueError):
        return None


def number_list(value, field, path):
    if not isinstance(value, list) or not all(
        isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v) for v in value
    ):
        raise ValueError("%s: %s: expected a list of numbers" % (path, field))
    return value


def check_timeline(entry, path, where):
    """The fields the report reads, each fault naming the file and the field."""
    if not isinstance(entry, dict):
        raise ValueError("%s: %s: expected an object" % (path, where))
    t = number_list(entry.get("t"), where + ".t", path)
    sides = entry.get("sides")
    if not isinstance(sides, list):
        raise ValueError("%s: %s.sides: expected a list" % (path, where))
    for i, side in enumerate(sides):
        field = "%s.sides[%d]" % (where, i)
        if not isinstance(side, dict) or not isinstance(side.get("id"), int):
            raise ValueError("%s: %s.id: expected a whole number" % (path, field))
        for series in ("money_earned", "money", "soldiers"):
            values = number_list(side.get(series), field + "." + series, path)
            if len(values) != len(t):
                raise ValueError(
                    "%s: %s.%s: %d values for %d times" % (path, field, series, len(values), len(t))
                )
    purchases = entry.get("purchases", [])
    if not isinstance(purchases, list):
        raise ValueError("%s: %s.purchases: expected a list" % (path, where))
    for i, p in enumerate(purchases):
        field = "%s.purchases[%d]" % (where, i)
        if (
            not isinstance(p, dict)
            or not isinstance(p.get("t"), (int, float))
            or not isinstance(p.get("side"), int)
            or not isinstance(p.get("what"), str)
        ):
            raise ValueError("%s: %s: expected {t, side, what, level}" % (path, field))
    result = entry.get("result")
    if result not in (None, "won", "lost"):
        raise ValueError("%s: %s.result: expected won, lost or null" % (path, where))
    return entry


def read_run(folder, name, build_index, shown):
    """`shown` names the file in what the page says (relative to the runs folder)."""
    seed = name[len("seed") : -len(".json")]
    path = os.path.join(folder, name)
    status = read_status(os.path.join(folder, "seed%s.status" % seed))
    try:
        with open(path, encoding="utf-8") as f:
            summary = json.load(f)
    except (OSError, ValueError) as e:
        return Run(seed, status, None, "%s: unreadable (%s)" % (shown, e))
    timeline = summary.get("timeline") if isinstance(summary, dict) else None
    if not isinstance(timeline, list):
        return Run(seed, status, None, "%s: timeline: missing (not an autoplay summary)" % shown)
    try:
        for i, entry in enumerate(timeline):
            if isinstance(entry, dict) and entry.get("build_index") == build_index:
                return Run(seed, status, check_timeline(entry, shown, "timeline[%d]" % i), "")
    except ValueError as e:
        return Run(seed, status, None, str(e))
    return Run(seed, status, None, "%s: timeline: no entry for build index %d" % (shown, build_index))


def read_level(runs_dir, folder_name):
    level = int(folder_name[len("level") :])
    folder = os.path.join(runs_dir, folder_name)
    names = sorted(
        (n for n in os.listdir(folder) if re.fullmatch(r"seed[0-9]+\.json", n)),
        key=lambda n: int(n[4:-5]),
    )
    seeds = {n[4:-5] for n in names}
    runs = [read_run(folder, n, level + FIRST_LEVEL_BUILD_INDEX - 1, folder_name + "/" + n)
            for n in names]
    # A run that died before writing its summary still counts as a run.
    for n in sorted(os.listdir(folder)):
        m = re.fullmatch(r"seed([0-9]+)\.status", n)
        if m and m.group(1) not in seeds:
            status = read_status(os.path.join(folder, n))
            runs.append(
                Run(m.group(1), status, None, "%s/seed%s.json: no summary (exit status %s)" % (
                    folder_name, m.group(1), "unknown" if status is None else status))
            )
    return level, runs


# [SECTION] figures
def quantiles(values):
    """Median, quartiles and range of a non-empty list."""
    s = sorted(values)
    if len(s) == 1:
        return {"median": s[0], "q1": s[0], "q3": s[0], "min": s[0], "max": s[0]}
    q = statistics.quantiles(s, n=4, method="inclusive")
    return {"median": statistics.median(s), "q1": q[0], "q3": q[2], "min": s[0], "max": s[-1]}


def side_series(runs, series):
    """{side: [(t, values), ...]} over the runs that have figures."""
    out = {}
    for run in runs:
        if run.timeline is None:
            continue
        t = run.timeline["t"]
        for side in run.timeline["sides"]:
            out.setdefault(side["id"], []).append((t, side[series]))
    return out


def first_purchases(runs, side):
    """{(what, level): [time of the purchase in each run that made it]}"""
    out = {}
    for run in runs:
        if run.timeline is None:
            continue
        seen = set()
        for p in run.timeline.get("purchases", []):
            key = (p["what"], p.get("level", 1))
            if p["side"] != side or key in seen:
                continue
            seen.add(key)
            out.setdefault(key, []).append(float(p["t"]))
    return out


def fmt(v):
    return "%.0f" % v


# [SECTION] plots
def plot_series(plt, level, runs, series, ylabel, path):
    fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
    by_side = side_series(runs, series)
    for side in sorted(by_side):
        colour = SIDE_COLOURS[side % len(SIDE_COLOURS)]
        lines = by_side[side]
        for t, v in lines:
            ax.plot(t, v, color=colour, alpha=0.25, linewidth=0.8)
        # The median over the runs, drawn while at least half of them are
        # still going (past that it would follow the few slowest runs).
        longest = max(lines, key=lambda tv: len(tv[0]))[0]
        median = []
        for i in range(len(longest)):
            at = [v[i] for t, v in lines if i < len(v)]
            if 2 * len(at) < len(lines):
                break
            median.append(statistics.median(at))
        ax.plot(longest[: len(median)], median, color=colour, linewidth=2.2,
                label="%s (median of %d runs)" % (side_name(side), len(lines)))
    ax.set_title("Level %d: %s per side" % (level, ylabel.lower()))
    ax.set_xlabel("game time since the level loaded [s]")
    ax.set_ylabel(ylabel)
    ax.grid(True, alpha=0.3)
    if by_side:
        ax.legend(loc="upper left", fontsize=8)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def plot_purchases(plt, level, runs, path):
    firsts = first_purchases(runs, PLAYER_SIDE)
    keys = sorted(firsts, key=lambda k: statistics.median(firsts[k]))
    fig, ax = plt.subplots(figsize=(8, max(2.5, 0.38 * len(keys) + 1.2)), dpi=100)
    for row, key in enumerate(keys):
        times = firsts[key]
        ax.scatter(times, [row] * len(times), color=SIDE_COLOURS[0], alpha=0.6, s=22)
        ax.scatter([statistics.median(times)], [row], color="black", marker="|", s=260)
    ax.set_yticks(range(len(keys)))
    ax.set_yticklabels(["%s %s" % (what, lvl) for what, lvl in keys], fontsize=8)
    ax.invert_yaxis()
    ax.set_title("Level %d: what the autoplay bought when (a dot per run, | the median)" % level)
    ax.set_xlabel("game time since the level loaded [s]")
    ax.grid(True, axis="x", alpha=0.3)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def plot_time_to_win(plt, levels, path):
    fig, ax = plt.subplots(figsize=(max(4, 1.6 * len(levels) + 2), 4.5), dpi=100)
    data, labels = [], []
    for level, runs in levels:
        times = [r.time_to_win for r in runs if r.time_to_win is not None]
        data.append(times)
        labels.append("level %d\n%d of %d won" % (level, len(times), len(runs)))
    ax.boxplot(data, labels=labels, showfliers=True)
    for i, times in enumerate(data, start=1):
        ax.scatter([i] * len(times), times, color=SIDE_COLOURS[0], alpha=0.6, s=16, zorder=3)
    ax.set_title("Time to win per level")
    ax.set_ylabel("game time since the level loaded [s]")
    ax.grid(True, axis="y", alpha=0.3)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


# [SECTION] the page
def level_section(level, runs):
    lines = ["## Level %d" % level, ""]
    results = {}
    for r in runs:
        results[r.result] = results.get(r.result, 0) + 1
    won = [r.time_to_win for r in runs if r.time_to_win is not None]
    lines.append("| runs | won | lost | undecided | no summary | median time to win | quartiles | range |")
    lines.append("|---|---|---|---|---|---|---|---|")
    if won:
        q = quantiles(won)
        timing = ["%s s" % fmt(q["median"]), "%s to %s s" % (fmt(q["q1"]), fmt(q["q3"])),
                  "%s to %s s" % (fmt(q["min"]), fmt(q["max"]))]
    else:
        timing = ["-", "-", "-"]
    lines.append("| %d | %d | %d | %d | %d | %s |" % (
        len(runs), results.get("won", 0), results.get("lost", 0), results.get("undecided", 0),
        results.get("no summary", 0), " | ".join(timing)))
    lines.append("")
    lines.append("Per seed: " + ", ".join(
        "%s %s%s" % (r.seed, r.result, " in %s s" % fmt(r.time_to_win) if r.time_to_win else "")
        for r in sorted(runs, key=lambda r: int(r.seed))) + ".")
    problems = [r.problem for r in runs if r.problem]
    if problems:
        lines.append("")
        lines.append("Runs without figures:")
        lines.extend("- " + p for p in problems)
    lines.append("")
    lines.append("![Money earned per side](level%d_money.png)" % level)
    lines.append("")
    lines.append("![Soldiers per side](level%d_soldiers.png)" % level)
    lines.append("")
    lines.append("![Purchases](level%d_purchases.png)" % level)
    lines.append("")
    firsts = first_purchases(runs, PLAYER_SIDE)
    if firsts:
        lines.append("What the autoplay bought, by the median time of its first purchase:")
        lines.append("")
        lines.append("| purchase | runs | median | earliest | latest |")
        lines.append("|---|---|---|---|---|")
        for key in sorted(firsts, key=lambda k: statistics.median(firsts[k])):
            times = firsts[key]
            lines.append("| %s %s | %d | %s s | %s s | %s s |" % (
                key[0], key[1], len(times), fmt(statistics.median(times)), fmt(min(times)),
                fmt(max(times))))
        lines.append("")
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("runs", help="folder of level<N>/seed<S>.json summaries")
    parser.add_argument("--out", required=True, help="folder for index.md and the plots")
    parser.add_argument("--title", default="Balance report", help="the page's title")
    parser.add_argument("--note", default="", help="a line under the title (how it was made)")
    args = parser.parse_args(argv)

    if not os.path.isdir(args.runs):
        fail("%s: no such folder of runs" % args.runs)
    folders = sorted(
        (n for n in os.listdir(args.runs) if re.fullmatch(r"level[0-9]+", n)
         and os.path.isdir(os.path.join(args.runs, n))),
        key=lambda n: int(n[5:]),
    )
    levels = [read_level(args.runs, n) for n in folders]
    levels = [(level, runs) for level, runs in levels if runs]
    if not levels:
        fail("%s: no level<N>/seed<S>.json summaries in it" % args.runs)

    try:
        import matplotlib
    except ImportError:
        fail("the plots need matplotlib (Debian's python3-matplotlib, installed by "
             "scripts/install-deps.sh; run this with /usr/bin/python3)")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    os.makedirs(args.out, exist_ok=True)
    page = ["# " + args.title, ""]
    if args.note:
        page += [args.note, ""]
    page += ["Times are game seconds since the level loaded; money earned counts what came into "
             "a side's wallets (pick-ups, bank payments, rewards), whatever it spent.", ""]
    page += ["![Time to win per level](time_to_win.png)", ""]
    plot_time_to_win(plt, levels, os.path.join(args.out, "time_to_win.png"))
    for level, runs in levels:
        plot_series(plt, level, runs, "money_earned", "Money earned",
                    os.path.join(args.out, "level%d_money.png" % level))
        plot_series(plt, level, runs, "soldiers", "Soldiers",
                    os.path.join(args.out, "level%d_soldiers.png" % level))
        plot_purchases(plt, level, runs, os.path.join(args.out, "level%d_purchases.png" % level))
        page += level_section(level, runs)
    with open(os.path.join(args.out, "index.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(page).rstrip("\n") + "\n")
    print("balance: report for %s in %s" % (
        ", ".join("level %d (%d runs)" % (level, len(runs)) for level, runs in levels),
        os.path.join(args.out, "index.md")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

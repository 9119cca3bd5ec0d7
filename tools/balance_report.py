#!/usr/bin/env python3
"""The balance of the game tables at a glance, and a funnel from analytics events.

Plays every level of the tables headless with the runner's player models
(`pullrun --headless --autoplay N --player MODEL`, one JSON line per level) and
writes build/balance/index.html: a summary table, then plots of the runs and
seconds per level, the money earned against the upgrade prices, the stamina left
at the target line, the run's speed and drain per level and kind, and the levels
where a model gets stuck. The summary is printed too.

With --events, it also reads analytics files (the native client's
analytics.jsonl, or the browser's buffer saved from window.pullrun.analytics()
as a JSON array or as JSON lines; one file per player, docs/analytics.md gives
the format) and adds the funnel: per level the players who got there, starts,
completions, failures, the drop-off to the next level, upgrades bought and the
median time from a level's first start to its completion.

  tools/balance_report.py                       play the shipped tables
  tools/balance_report.py --events a.jsonl b.json
  tools/balance_report.py --docs                also refresh docs/balance.md
  tools/balance_report.py --lines played.jsonl  report lines played before

Plots need Debian's python3-matplotlib (scripts/install-deps.sh); --no-plots
prints and writes the tables only.
"""
import argparse
import html
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODELS = ["rest-at-warning", "buy-cheapest", "never-buy"]
UPGRADES = [("count", "upgradeCountTable"), ("earn", "upgradeEarnTable"),
            ("stamina", "upgradeStaminaTable")]
SYSTEM_PYTHON = "/usr/bin/python3"


def import_pyplot():
    """matplotlib's pyplot on a file backend, or None when it is not installed."""
    try:
        import matplotlib
    except ImportError:
        return None
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


# ---- playing -----------------------------------------------------------------

def find_pullrun():
    for preset in ("release", "debug"):
        path = os.path.join(ROOT, "build", preset, "app", "pullrun")
        if os.access(path, os.X_OK):
            return path
    return None


def play(pullrun, resources, levels, models, seed):
    """Each model's JSON lines, the models played side by side on fresh saves."""
    procs = {}
    with tempfile.TemporaryDirectory(prefix="pullrun-balance-") as tmp:
        for model in models:
            data = os.path.join(tmp, model)
            os.makedirs(data)
            cmd = [pullrun, "--headless", "--autoplay", str(levels), "--player", model,
                   "--data", data, "--resources", resources, "--seed", str(seed)]
            procs[model] = subprocess.Popen(cmd, stdout=subprocess.PIPE,
                                            stderr=subprocess.DEVNULL, text=True)
        lines = {}
        failed = []
        for model, proc in procs.items():
            out, _ = proc.communicate()
            if proc.returncode != 0:
                failed.append("%s: exit %d: %s" % (model, proc.returncode, out.strip()))
            lines[model] = [json.loads(l) for l in out.splitlines() if l.startswith("{")]
    if failed:
        raise SystemExit("balance_report: the runner failed\n  " + "\n  ".join(failed))
    return lines


def read_lines(paths):
    """Autoplay lines from files, grouped by their model."""
    lines = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for text in f:
                text = text.strip()
                if text.startswith("{"):
                    line = json.loads(text)
                    lines.setdefault(line["model"], []).append(line)
    return lines


# ---- the models' numbers ------------------------------------------------------

def summarise(lines, levels):
    """One row per model: how far it got and what it took."""
    rows = []
    for model, ls in lines.items():
        done = [l for l in ls if l["complete"]]
        stuck = [l["level"] for l in ls if l["stuck"]]
        last = ls[-1] if ls else {}
        rows.append({
            "model": model,
            "completed": len(done),
            "levels": levels,
            "stuck": stuck[0] if stuck else None,
            "runs": sum(l["runs"] for l in ls),
            "minutes": round(sum(l["seconds"] for l in ls) / 60.0, 1),
            "earned": sum(l["earned"] for l in ls),
            "spent": sum(l["spent"] for l in ls),
            "upgrades": sum(len(l["upgrades"]) for l in ls),
            "team": "%s x%d" % (short_kind(last.get("kindName", "")), last.get("count", 0))
            if last else "-",
        })
    return rows


def short_kind(name):
    return name.split("_", 1)[1] if "_" in name else name


def offer_prices(tables, ls):
    """Per line, the price of each upgrade on offer once the level is played
    (None past the end of a table), following the levels its purchases reached."""
    reached = {"count": 1, "earn": 1, "stamina": 1}
    prices = []
    for l in ls:
        for up in l["upgrades"]:
            kind, _, level = up[len("upgrade_"):].rpartition("_")
            if kind in reached and level.isdigit():
                reached[kind] = max(reached[kind], int(level))
        row = {}
        for kind, table in UPGRADES:
            rows = tables[table]
            lvl = reached[kind]
            row[kind] = rows[lvl - 1]["upgradeCost"] if lvl < len(rows) else None
        prices.append(row)
    return prices


# ---- the funnel ------------------------------------------------------------

EVENT_TYPES = {"init", "progression", "ad", "design"}
STATUSES = {"start", "complete", "fail"}


def is_event(e):
    if not isinstance(e, dict) or e.get("type") not in EVENT_TYPES:
        return False
    if e["type"] == "progression":
        return e.get("status") in STATUSES and isinstance(e.get("level"), str)
    if e["type"] == "design":
        return isinstance(e.get("id"), str)
    return True


def read_events(path):
    """One player's events, oldest first; lines that are not events are skipped
    with one warning (a line cut short by a crash)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    stripped = text.lstrip()
    if stripped.startswith("["):
        items = json.loads(stripped)
    else:
        items = []
        for line in text.splitlines():
            if not line.strip():
                continue
            try:
                items.append(json.loads(line))
            except ValueError:
                items.append(None)
    events = [e for e in items if is_event(e)]
    skipped = len(items) - len(events)
    if skipped:
        print("balance_report: %s: skipped %d %s" %
              (path, skipped, "line that is not an event" if skipped == 1
               else "lines that are not events"), file=sys.stderr)
    return events


def funnel(players):
    """Per level number: the funnel's counts over `players` (lists of events)."""
    levels = {}

    def at(n):
        return levels.setdefault(n, {"players": 0, "starts": 0, "completes": 0, "fails": 0,
                                     "upgrades": 0, "times": [], "completers": 0})

    upgrade_kinds = {"count": 0, "earn": 0, "stamina": 0}
    for events in players:
        reached = set()
        first_start = {}
        completed = set()
        current = None
        for e in events:
            if e["type"] == "progression":
                if not e["level"].isdigit():
                    continue
                n = int(e["level"])
                row = at(n)
                if e["status"] == "start":
                    row["starts"] += 1
                    current = n
                    reached.add(n)
                    if n not in first_start and "time" in e:
                        first_start[n] = e["time"]
                elif e["status"] == "complete":
                    row["completes"] += 1
                    reached.add(n)
                    if n not in completed:
                        completed.add(n)
                        row["completers"] += 1
                        if n in first_start and "time" in e:
                            row["times"].append((e["time"] - first_start[n]) / 1000.0)
                else:
                    row["fails"] += 1
                    reached.add(n)
            elif e["type"] == "design" and e["id"].startswith("upgrade_"):
                kind = e["id"][len("upgrade_"):].rpartition("_")[0]
                if kind in upgrade_kinds:
                    upgrade_kinds[kind] += 1
                    if current is not None:
                        at(current)["upgrades"] += 1
        for n in reached:
            at(n)["players"] += 1
    rows = []
    for n in sorted(levels):
        row = levels[n]
        nxt = levels.get(n + 1)
        reached_next = nxt["players"] if nxt else 0
        rows.append({
            "level": n,
            "players": row["players"],
            "starts": row["starts"],
            "completes": row["completes"],
            "fails": row["fails"],
            "dropoff": round(100.0 * (1 - reached_next / row["players"])) if row["players"]
            else 0,
            "upgrades": row["upgrades"],
            "median": round(statistics.median(row["times"]), 1) if row["times"] else None,
        })
    return rows, upgrade_kinds


# ---- text -------------------------------------------------------------------

SUMMARY_COLUMNS = [("model", "model"), ("completed", "completed"), ("stuck", "stuck-at"),
                   ("runs", "runs"), ("minutes", "minutes"), ("earned", "earned"),
                   ("spent", "spent"), ("upgrades", "upgrades"), ("team", "last-team")]
FUNNEL_COLUMNS = [("level", "level"), ("players", "players"), ("starts", "starts"),
                  ("completes", "completes"), ("fails", "fails"), ("dropoff", "drop-off%"),
                  ("upgrades", "upgrades"), ("median", "median-s")]


def cell(row, key):
    v = row[key]
    if key == "completed":
        return "%d/%d" % (v, row["levels"])
    if v is None:
        return "-"
    return str(v)


def text_table(rows, columns):
    head = [title for _, title in columns]
    body = [[cell(r, key) for key, _ in columns] for r in rows]
    widths = [max(len(x) for x in col) for col in zip(head, *body)]
    fmt = "  ".join("%%%ds" % w if i else "%%-%ds" % w for i, w in enumerate(widths))
    return "\n".join(fmt % tuple(r) for r in [head] + body)


def markdown_table(rows, columns):
    out = ["| " + " | ".join(t for _, t in columns) + " |",
           "|" + "|".join("---" for _ in columns) + "|"]
    for r in rows:
        out.append("| " + " | ".join(cell(r, k) for k, _ in columns) + " |")
    return "\n".join(out)


def html_table(rows, columns):
    out = ["<table><tr>" + "".join("<th>%s</th>" % html.escape(t) for _, t in columns) + "</tr>"]
    for r in rows:
        out.append("<tr>" + "".join("<td>%s</td>" % html.escape(cell(r, k))
                                    for k, _ in columns) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


# ---- plots ------------------------------------------------------------------

STYLE = {"rest-at-warning": ("tab:blue", "o"), "buy-cheapest": ("tab:orange", "s"),
         "never-buy": ("tab:green", "^")}


def style(model):
    return STYLE.get(model, ("tab:gray", "x"))


def plot_all(plt, tables, lines, levels, out_dir, dpi):
    """Writes the report's pictures into out_dir; their file names and titles."""
    xs = list(range(1, levels + 1))
    written = []

    def save(fig, name, title):
        fig.tight_layout()
        # No version stamp in the file, so unchanged numbers give unchanged pictures.
        fig.savefig(os.path.join(out_dir, name), dpi=dpi, metadata={"Software": None})
        plt.close(fig)
        written.append((name, title))

    def level_axis(ax):
        ax.set_xlabel("level")
        ax.set_xticks(xs)
        ax.set_xlim(0.5, levels + 0.5)
        ax.grid(alpha=0.3)

    fig, (a1, a2) = plt.subplots(1, 2, figsize=(10, 3.6))
    for model, ls in lines.items():
        c, m = style(model)
        a1.plot([l["level"] for l in ls], [l["runs"] for l in ls], marker=m, color=c,
                label=model)
        a2.plot([l["level"] for l in ls], [l["seconds"] for l in ls], marker=m, color=c,
                label=model)
    a1.set_ylabel("runs to complete")
    a1.yaxis.set_major_locator(plt.MaxNLocator(integer=True))
    a2.set_ylabel("seconds played")
    for ax in (a1, a2):
        level_axis(ax)
    a1.legend(fontsize=8)
    save(fig, "runs.png", "Runs and seconds per level")

    fig, axes = plt.subplots(1, len(lines), figsize=(4 * max(1, len(lines)), 3.6),
                             squeeze=False)
    for ax, (model, ls) in zip(axes[0], lines.items()):
        c, _ = style(model)
        ax.bar([l["level"] for l in ls], [l["earned"] for l in ls], color=c, alpha=0.6,
               label="earned")
        prices = offer_prices(tables, ls)
        for (kind, _), ls_style in zip(UPGRADES, ("-", "--", ":")):
            ax.plot([l["level"] for l in ls], [p[kind] for p in prices], ls_style,
                    color="black", label="next %s upgrade" % kind)
        ax.set_title(model, fontsize=10)
        ax.set_ylabel("money")
        level_axis(ax)
    axes[0][0].legend(fontsize=7)
    save(fig, "money.png", "Money earned per level against the upgrade prices then on offer")

    fig, ax = plt.subplots(figsize=(10, 3.4))
    for model, ls in lines.items():
        c, m = style(model)
        done = [l for l in ls if l["complete"] and l["maxStamina"] > 0]
        ax.plot([l["level"] for l in done],
                [100.0 * l["staminaLeft"] / l["maxStamina"] for l in done],
                marker=m, color=c, label=model)
    ax.set_ylabel("stamina left at the line, %")
    ax.set_ylim(0, 105)
    level_axis(ax)
    ax.legend(fontsize=8)
    save(fig, "stamina.png", "Stamina left at the target line")

    fig, (a1, a2) = plt.subplots(1, 2, figsize=(10, 3.8))
    kinds = sorted({(l["kind"], short_kind(l["kindName"])) for ls in lines.values() for l in ls})
    cmap = plt.get_cmap("tab20")
    kind_color = {k: cmap(i % 20) for i, (k, _) in enumerate(kinds)}
    for model, ls in lines.items():
        c, m = style(model)
        for ax, key in ((a1, "speed"), (a2, "drain")):
            ax.plot([l["level"] for l in ls], [l[key] for l in ls], color=c, alpha=0.5,
                    label=model)
            ax.scatter([l["level"] for l in ls], [l[key] for l in ls], marker=m, zorder=3,
                       color=[kind_color[l["kind"]] for l in ls], edgecolors="black",
                       linewidths=0.4)
            for l in ls:
                ax.annotate(str(l["count"]), (l["level"], l[key]), fontsize=6,
                            xytext=(3, 3), textcoords="offset points")
    for k, name in kinds:
        a2.scatter([], [], color=kind_color[k], edgecolors="black", linewidths=0.4, label=name)
    a1.set_ylabel("speed held, m/s")
    a2.set_ylabel("drain held, stamina/s")
    for ax in (a1, a2):
        level_axis(ax)
    a1.legend(fontsize=7)
    a2.legend(fontsize=6, ncol=2)
    save(fig, "speed.png", "Speed and drain of the last run per level; colour = kind, "
         "number = animals")

    fig, ax = plt.subplots(figsize=(10, 0.8 + 0.5 * max(1, len(lines))))
    names = list(lines)
    for i, model in enumerate(names):
        ls = lines[model]
        c, _ = style(model)
        done = sum(1 for l in ls if l["complete"])
        ax.barh(i, done, color=c, alpha=0.7)
        for l in ls:
            if l["stuck"]:
                ax.plot(l["level"], i, "X", color="red", markersize=12)
                ax.annotate("stuck after %d runs" % l["runs"], (l["level"], i),
                            xytext=(10, -4), textcoords="offset points", fontsize=8)
    ax.set_yticks(range(len(names)))
    ax.set_yticklabels(names)
    ax.set_xlabel("levels completed")
    ax.set_xlim(0, levels + 0.5)
    ax.set_xticks(range(0, levels + 1))
    ax.grid(axis="x", alpha=0.3)
    save(fig, "stuck.png", "How far each model gets; a red cross marks a level it is stuck on")
    return written


def plot_funnel(plt, rows, out_dir, dpi):
    xs = [r["level"] for r in rows]
    fig, (ax, at) = plt.subplots(1, 2, figsize=(10, 3.6), gridspec_kw={"width_ratios": [2, 1]})
    w = 0.27
    ax.bar([x - w for x in xs], [r["starts"] for r in rows], w, label="starts")
    ax.bar(xs, [r["completes"] for r in rows], w, label="completions")
    ax.bar([x + w for x in xs], [r["fails"] for r in rows], w, label="failures")
    ax.plot(xs, [r["players"] for r in rows], "k-o", label="players reaching it")
    ax.yaxis.set_major_locator(plt.MaxNLocator(integer=True))
    ax.legend(fontsize=8)
    timed = [r for r in rows if r["median"] is not None]
    at.bar([r["level"] for r in timed], [r["median"] for r in timed], color="tab:purple")
    at.set_ylabel("median s, first start to completion")
    for a in (ax, at):
        a.set_xlabel("level")
        a.set_xticks(xs)
        a.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "funnel.png"), dpi=dpi, metadata={"Software": None})
    plt.close(fig)
    return "funnel.png"


def shrink(paths):
    """Line plots need few colours: a 64-colour palette keeps the committed
    pictures small (Pillow comes with matplotlib)."""
    try:
        from PIL import Image
    except ImportError:
        return
    for path in paths:
        with Image.open(path) as im:
            small = im.convert("RGB").quantize(colors=64)
        small.save(path, optimize=True)


# ---- pages ------------------------------------------------------------------

def write_html(out_dir, summary, pictures, funnel_rows, upgrade_kinds, players, source):
    parts = ["<!doctype html><meta charset='utf-8'><title>pullrun balance</title>",
             "<style>body{font-family:sans-serif;max-width:1040px;margin:auto}"
             "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 8px;"
             "text-align:right}td:first-child,th:first-child{text-align:left}"
             "img{max-width:100%}</style>",
             "<h1>Balance of the game tables</h1>",
             "<p>%s</p>" % html.escape(source),
             html_table(summary, SUMMARY_COLUMNS)]
    for name, title in pictures:
        parts.append("<h2>%s</h2><img src='%s' alt='%s'>" %
                     (html.escape(title), name, html.escape(title)))
    if funnel_rows is not None:
        parts.append("<h2>Funnel from %d players' events</h2>" % players)
        parts.append(html_table(funnel_rows, FUNNEL_COLUMNS))
        parts.append("<p>Upgrades bought: %s</p>" % html.escape(
            ", ".join("%s %d" % kv for kv in upgrade_kinds.items())))
        if os.path.exists(os.path.join(out_dir, "funnel.png")):
            parts.append("<img src='funnel.png' alt='funnel'>")
    with open(os.path.join(out_dir, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(parts) + "\n")


def write_docs(docs_dir, summary, pictures):
    text = ["# Balance of the game tables", "",
            "Written by `tools/balance_report.py --docs` from a headless play of every",
            "level with the runner's player models on a fresh save; run it again after a",
            "change of `content/resources/Data/GameData.json`. `GameData.md` next to the",
            "tables says why they are built as they are and what the game refuses.", "",
            "- `rest-at-warning` holds until the low-stamina warning, rests until stamina",
            "  is full, and buys the cheapest affordable upgrade between runs until none is",
            "  affordable;",
            "- `buy-cheapest` buys the same way but holds every run to its end;",
            "- `never-buy` holds every run to its end and never buys.", "",
            "Each retries a level until it completes it; one that has not after 25 runs",
            "(3 for `never-buy`, whose team never changes) is stuck there and stops.", "",
            markdown_table(summary, SUMMARY_COLUMNS), ""]
    for name, title in pictures:
        text += ["## " + title, "", "![%s](balance/%s)" % (title, name), ""]
    with open(os.path.join(docs_dir, "balance.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(text))


# ---- main -------------------------------------------------------------------

def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--pullrun", help="the runner (default build/release or build/debug)")
    p.add_argument("--resources", default=os.path.join(ROOT, "content", "resources"),
                   help="the resource folder whose Data/GameData.json is played")
    p.add_argument("--levels", type=int, help="levels to play (default every level)")
    p.add_argument("--models", default=",".join(MODELS), help="comma-separated models")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--lines", nargs="+", help="report these autoplay lines instead of playing")
    p.add_argument("--events", nargs="+", help="analytics files, one per player")
    p.add_argument("--out", default=os.path.join(ROOT, "build", "balance"))
    p.add_argument("--docs", action="store_true", help="also write docs/balance.md and its PNGs")
    p.add_argument("--no-plots", action="store_true")
    args = p.parse_args(argv)

    with open(os.path.join(args.resources, "Data", "GameData.json"), encoding="utf-8") as f:
        tables = json.load(f)
    levels = args.levels or len(tables["levels"])

    plt = None
    if not args.no_plots:
        plt = import_pyplot()
        if plt is None:
            if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != \
                    os.path.realpath(SYSTEM_PYTHON):
                # Debian's matplotlib lives in the system Python.
                os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__)] + argv)
            raise SystemExit("balance_report: no matplotlib (apt install python3-matplotlib), "
                             "or run with --no-plots")

    if args.lines:
        lines = read_lines(args.lines)
        source = "Autoplay lines from " + ", ".join(args.lines)
    else:
        pullrun = args.pullrun or find_pullrun()
        if pullrun is None:
            raise SystemExit("balance_report: no pullrun built; give --pullrun")
        models = [m for m in args.models.split(",") if m]
        lines = play(pullrun, args.resources, levels, models, args.seed)
        source = "%d levels of %s, seed %d, played by %s" % (
            levels, os.path.relpath(os.path.join(args.resources, "Data", "GameData.json"), ROOT),
            args.seed, ", ".join(models))

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "lines.jsonl"), "w", encoding="utf-8") as f:
        for ls in lines.values():
            for l in ls:
                f.write(json.dumps(l) + "\n")

    summary = summarise(lines, levels)
    print(source)
    print(text_table(summary, SUMMARY_COLUMNS))
    print()
    print("per level: runs/seconds/earned/spent")
    for model, ls in lines.items():
        print("%s: %s" % (model, " ".join("%d:%d/%s/%d/%d" % (
            l["level"], l["runs"], l["seconds"], l["earned"], l["spent"]) for l in ls)))

    pictures = []
    if plt is not None:
        pictures = plot_all(plt, tables, lines, levels, args.out, 80)

    funnel_rows = upgrade_kinds = None
    players = 0
    if args.events:
        players = len(args.events)
        funnel_rows, upgrade_kinds = funnel([read_events(path) for path in args.events])
        print()
        print("funnel of %d players" % players)
        print(text_table(funnel_rows, FUNNEL_COLUMNS))
        print()
        print("upgrades bought: " + " ".join("%s %d" % kv for kv in upgrade_kinds.items()))
        if plt is not None and funnel_rows:
            plot_funnel(plt, funnel_rows, args.out, 80)

    write_html(args.out, summary, pictures, funnel_rows, upgrade_kinds, players, source)
    print()
    print("wrote " + os.path.join(args.out, "index.html"))

    if args.docs and plt is not None:
        docs = os.path.join(ROOT, "docs")
        os.makedirs(os.path.join(docs, "balance"), exist_ok=True)
        # Smaller pictures for the repository.
        small = plot_all(plt, tables, lines, levels, os.path.join(docs, "balance"), 72)
        shrink([os.path.join(docs, "balance", name) for name, _ in small])
        write_docs(docs, summary, small)
        print("wrote " + os.path.join(docs, "balance.md"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""The balance report's numbers: on fixtures of autoplay lines and events, and on
two levels played by the runner. Run by ctest with PULLRUN set to the runner."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "balance_report.py")
FIXTURES = os.path.join(HERE, "fixtures")
PULLRUN = os.environ.get("PULLRUN", "")


def have_matplotlib():
    try:
        import matplotlib  # noqa: F401
        return True
    except ImportError:
        return False


def report(*args, out):
    """Runs the tool; its stdout, stderr."""
    cmd = [sys.executable, TOOL, "--out", out] + list(args)
    if not have_matplotlib():
        cmd.append("--no-plots")
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        raise AssertionError("balance_report failed:\n" + p.stdout + p.stderr)
    return p.stdout, p.stderr


def table(stdout, first_header):
    """The printed table whose header starts with `first_header`, as row dicts
    keyed by the header's names (the first column's value keys the rows)."""
    lines = stdout.splitlines()
    start = next(i for i, l in enumerate(lines) if l.split()[:1] == [first_header])
    head = lines[start].split()
    rows = {}
    for line in lines[start + 1:]:
        cells = line.split()
        if not cells or len(cells) < len(head):
            break
        # The last column may hold spaces ("Deer x2").
        cells = cells[:len(head) - 1] + [" ".join(cells[len(head) - 1:])]
        rows[cells[0]] = dict(zip(head, cells))
    return rows


def autoplay(model, levels, seed, data):
    p = subprocess.run([PULLRUN, "--headless", "--autoplay", str(levels), "--player", model,
                        "--data", data, "--seed", str(seed)],
                       capture_output=True, text=True, timeout=120)
    assert p.returncode == 0, p.stdout + p.stderr
    return [json.loads(l) for l in p.stdout.splitlines()]


class FixtureTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def test_summary_adds_up_each_model_and_names_where_it_is_stuck(self):
        out, _ = report("--lines", os.path.join(FIXTURES, "autoplay-lines.jsonl"),
                        "--levels", "2", out=self.tmp.name)
        rows = table(out, "model")
        self.assertEqual(rows["buy-cheapest"], {
            "model": "buy-cheapest", "completed": "2/2", "stuck-at": "-", "runs": "3",
            "minutes": "1.6", "earned": "272", "spent": "55", "upgrades": "2",
            "last-team": "Deer x2"})
        self.assertEqual(rows["never-buy"], {
            "model": "never-buy", "completed": "1/2", "stuck-at": "2", "runs": "4",
            "minutes": "2.0", "earned": "230", "spent": "0", "upgrades": "0",
            "last-team": "Deer x1"})
        with open(os.path.join(self.tmp.name, "index.html"), encoding="utf-8") as f:
            page = f.read()
        self.assertIn("<td>buy-cheapest</td><td>2/2</td>", page)

    def test_funnel_over_native_files_and_a_saved_browser_buffer(self):
        out, err = report("--lines", os.path.join(FIXTURES, "autoplay-lines.jsonl"),
                          "--events", os.path.join(FIXTURES, "events-native.jsonl"),
                          os.path.join(FIXTURES, "events-browser.json"),
                          os.path.join(FIXTURES, "events-quitter.jsonl"), out=self.tmp.name)
        # The native file's last line was cut short by a crash.
        self.assertIn("events-native.jsonl: skipped 1 line that is not an event", err)
        self.assertIn("funnel of 3 players", out)
        rows = table(out, "level")
        cols = ["players", "starts", "completes", "fails", "drop-off%", "upgrades", "median-s"]
        expected = {
            # All three finish level 1: at the second run after 70 s, at the
            # first after 50 s, and after 200 s; the last one goes no further.
            "1": ["3", "4", "3", "1", "33", "1", "70.0"],
            # One finishes it in 45 s; the other fails it twice, buying on the way.
            "2": ["2", "3", "1", "2", "50", "3", "45.0"],
            # Started after a relaunch, not yet played out.
            "3": ["1", "1", "0", "0", "100", "0", "-"],
        }
        self.assertEqual(sorted(rows), sorted(expected))
        for level, want in expected.items():
            with self.subTest(level=level):
                self.assertEqual([rows[level][c] for c in cols], want)
        self.assertIn("upgrades bought: count 2 earn 1 stamina 1", out)


@unittest.skipUnless(PULLRUN and os.access(PULLRUN, os.X_OK), "PULLRUN names no runner")
class PlayedTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def test_two_levels_report_what_the_runner_played_for_the_seed(self):
        out, _ = report("--pullrun", PULLRUN, "--levels", "2", "--seed", "5",
                        out=os.path.join(self.tmp.name, "report"))
        rows = table(out, "model")
        self.assertEqual(sorted(rows), ["buy-cheapest", "never-buy", "rest-at-warning"])
        for model in rows:
            with self.subTest(model=model):
                lines = autoplay(model, 2, 5, os.path.join(self.tmp.name, model))
                per_level = " ".join("%d:%d/%s/%d/%d" % (
                    l["level"], l["runs"], l["seconds"], l["earned"], l["spent"])
                    for l in lines)
                self.assertIn("%s: %s\n" % (model, per_level), out)
                row = rows[model]
                self.assertEqual(row["completed"], "%d/2" % sum(l["complete"] for l in lines))
                self.assertEqual(int(row["runs"]), sum(l["runs"] for l in lines))
                self.assertEqual(int(row["earned"]), sum(l["earned"] for l in lines))
                self.assertEqual(int(row["spent"]), sum(l["spent"] for l in lines))
                self.assertEqual(int(row["upgrades"]), sum(len(l["upgrades"]) for l in lines))
        report_dir = os.path.join(self.tmp.name, "report")
        self.assertTrue(os.path.exists(os.path.join(report_dir, "index.html")))
        if have_matplotlib():
            for name in ("runs", "money", "stamina", "speed", "stuck"):
                self.assertGreater(os.path.getsize(os.path.join(report_dir, name + ".png")), 0)

    def test_funnel_of_a_played_session_matches_its_autoplay_lines(self):
        # Every run loads the play scene (one start); a failed one ends in a fail,
        # the last in a complete, and the purchases fall in the level they were made in.
        data = os.path.join(self.tmp.name, "data")
        lines = autoplay("buy-cheapest", 2, 3, data)
        out, _ = report("--lines", os.path.join(FIXTURES, "autoplay-lines.jsonl"),
                        "--events", os.path.join(data, "analytics.jsonl"),
                        out=os.path.join(self.tmp.name, "report"))
        rows = table(out, "level")
        for l in lines:
            with self.subTest(level=l["level"]):
                row = rows[str(l["level"])]
                self.assertEqual(int(row["starts"]), l["runs"])
                self.assertEqual(int(row["completes"]), 1)
                self.assertEqual(int(row["fails"]), l["runs"] - 1)
                self.assertEqual(int(row["upgrades"]), len(l["upgrades"]))


if __name__ == "__main__":
    unittest.main()

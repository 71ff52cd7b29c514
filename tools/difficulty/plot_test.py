#!/usr/bin/python3
"""Checks that plot.py draws a PNG of the asked size from the bot's JSON, merges range
parts, and refuses broken input with a message and no picture.

    /usr/bin/python3 tools/difficulty/plot_test.py      # exit status 0 when all hold
"""

import json
import os
import struct
import subprocess
import sys
import tempfile

PLOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plot.py")


def bot_json(policy, levels):
    return {"policy": policy, "seed": 1, "runs": 20,
            "levels": [{"level": n, "runs": 20, "wins": round(rate * 20), "winRate": rate}
                       for n, rate in levels]}


def run(*args):
    return subprocess.run([sys.executable, PLOT] + list(args), capture_output=True, text=True)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        def write(name, data):
            path = os.path.join(work, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(data if isinstance(data, str) else json.dumps(data))
            return path

        # Parts of a range-split run, given out of order, merge into one sorted file.
        first = write("g1.json", bot_json("greedy", [(3, 0.6), (1, 1.0), (2, 0.85)]))
        second = write("g4.json", bot_json("greedy", [(4, 0.4)]))
        merged = run("--merge", second, first)
        check(merged.returncode == 0, "merge failed: " + merged.stderr)
        greedy = write("greedy.json", merged.stdout)
        levels = [e["level"] for e in json.loads(merged.stdout or "{}").get("levels", [])]
        check(levels == [1, 2, 3, 4], "merged levels %s" % levels)
        overlap = run("--merge", first, first)
        check(overlap.returncode == 2 and "overlap" in overlap.stderr,
              "overlapping parts were merged")
        other = write("r.json", bot_json("random", [(5, 0.2)]))
        mixed = run("--merge", first, other)
        check(mixed.returncode == 2 and "policy" in mixed.stderr, "parts of two policies merged")

        random = write("random.json", bot_json("random", [(1, 0.9), (2, 0.5), (3, 0.1), (4, 0.0)]))

        # Levels that introduce mechanics get their marks: the picture is not the one without.
        marked = json.loads(merged.stdout or "{}")
        for entry in marked.get("levels", []):
            entry["introduces"] = {1: ["3 colours"], 3: ["ice", "2 targets"]}.get(entry["level"], [])
        marked_path = write("marked.json", marked)
        pictures = []
        for source in (greedy, marked_path):
            out = os.path.join(work, "marks-%d.png" % len(pictures))
            drawn = run("--greedy", source, "--output", out)
            check(drawn.returncode == 0, "plot with marks failed: " + drawn.stderr)
            with open(out, "rb") as f:
                pictures.append(f.read())
        check(pictures[0] != pictures[1], "the mechanics' marks changed nothing in the picture")
        for size, extra in (((1200, 700), []), ((600, 350), ["--width", "600", "--height", "350"])):
            out = os.path.join(work, "plot-%d.png" % size[0])
            drawn = run("--greedy", greedy, "--random", random, "--output", out, *extra)
            check(drawn.returncode == 0, "plot failed: " + drawn.stderr)
            check(os.path.exists(out) and png_size(out) == size,
                  "%s is not a %d x %d PNG" % (out, size[0], size[1]))

        # Broken input: a clear message naming the file, exit status 2, no picture.
        broken = {
            "missing.json": None,
            "text.json": "not json {",
            "nolevels.json": {"policy": "greedy", "levels": []},
            "badrate.json": bot_json("greedy", [(1, 1.5)]),
            "badlevel.json": {"levels": [{"level": "one", "winRate": 0.5}]},
            "badmarks.json": {"levels": [{"level": 1, "winRate": 0.5, "introduces": "ice"}]},
        }
        for name, content in broken.items():
            path = os.path.join(work, name) if content is None else write(name, content)
            out = os.path.join(work, name + ".png")
            result = run("--greedy", path, "--output", out)
            check(result.returncode == 2 and name in result.stderr and not os.path.exists(out),
                  "%s: status %d, stderr %r" % (name, result.returncode, result.stderr))

    for failure in failures:
        print("plot_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

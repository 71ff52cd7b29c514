#!/usr/bin/python3
"""Draws the level catalogue's difficulty curve from the level bot's JSON.

    plot.py --greedy GREEDY.json [--random RANDOM.json] [--output difficulty.png]
            [--width 1200] [--height 700]
    plot.py --merge PART.json ...        # one bot JSON from several, on standard output

Each input is what `tavrona bot --json` prints: {"policy", "seed", "runs", "levels": [{"level",
"runs", "wins", "winRate", "introduces", ...}]}. The picture shows the win rate of each level,
greedy as the main line and random (if given) as a second one, with the runs and seeds in the
subtitle, and a dashed mark with its names at each level that introduces a mechanic (the
greedy file's "introduces", the mechanics no earlier level of the catalogue has). `--merge` joins the outputs of bots run over separate level ranges (same policy,
seed and runs) so that the ranges can run in parallel.

Runs under Debian's Python with its cairo module (/usr/bin/python3, python3-cairo). A
file that is missing, not JSON or not the bot's shape stops the script with a message
naming it and exit status 2; nothing is written then.
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import debian_python  # noqa: E402

debian_python.require("cairo")
import cairo  # noqa: E402

FONT = "DejaVu Sans"
GREEDY_COLOUR = (0.13, 0.38, 0.72)
RANDOM_COLOUR = (0.90, 0.49, 0.13)
INK = (0.15, 0.15, 0.18)
GRID = (0.88, 0.89, 0.91)
MECHANIC_COLOUR = (0.10, 0.55, 0.35)


class InputError(Exception):
    pass


def read_bot_json(path):
    """The bot's output as a dict, its levels sorted, each checked for what the plot uses."""
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except OSError as error:
        raise InputError("%s: %s" % (path, error.strerror or error))
    except ValueError as error:
        raise InputError("%s: not JSON (%s)" % (path, error))
    if not isinstance(data, dict) or not isinstance(data.get("levels"), list) or not data["levels"]:
        raise InputError("%s: no \"levels\" list of the level bot's JSON" % path)
    for entry in data["levels"]:
        if not isinstance(entry, dict):
            raise InputError("%s: a level entry is not an object" % path)
        level, rate = entry.get("level"), entry.get("winRate")
        if isinstance(level, bool) or not isinstance(level, int) or level < 1:
            raise InputError("%s: bad level number %r" % (path, level))
        if isinstance(rate, bool) or not isinstance(rate, (int, float)) or not 0 <= rate <= 1:
            raise InputError("%s: level %d: bad winRate %r" % (path, level, rate))
        names = entry.get("introduces", [])
        if not isinstance(names, list) or not all(isinstance(n, str) for n in names):
            raise InputError("%s: level %d: \"introduces\" is not a list of names" % (path, level))
    levels = sorted(data["levels"], key=lambda entry: entry["level"])
    numbers = [entry["level"] for entry in levels]
    if len(set(numbers)) != len(numbers):
        raise InputError("%s: a level appears twice" % path)
    data["levels"] = levels
    return data


def merge(paths):
    parts = [read_bot_json(path) for path in paths]
    first = parts[0]
    for path, part in zip(paths, parts):
        for key in ("policy", "seed", "runs"):
            if part.get(key) != first.get(key):
                raise InputError("%s: %s %r differs from %r in %s" % (path, key, part.get(key),
                                                                    first.get(key), paths[0]))
    merged = dict(first)
    merged["levels"] = [entry for part in parts for entry in part["levels"]]
    numbers = [entry["level"] for entry in merged["levels"]]
    if len(set(numbers)) != len(numbers):
        raise InputError("the parts overlap: a level appears in two of them")
    merged["levels"].sort(key=lambda entry: entry["level"])
    return merged


def describe(data):
    policy = data.get("policy", "?")
    runs, seed = data.get("runs"), data.get("seed")
    if isinstance(runs, int) and isinstance(seed, int):
        return "%s: %d runs a level, seeds %d to %d" % (policy, runs, seed, seed + runs - 1)
    return str(policy)


def legend_label(name, data):
    """The policy and its share of won runs over all levels, when the runs are given."""
    runs = [e.get("runs") for e in data["levels"]]
    wins = [e.get("wins") for e in data["levels"]]
    if all(isinstance(n, int) and n > 0 for n in runs) and all(isinstance(n, int) for n in wins):
        return "%s: %d of %d runs won" % (name, sum(wins), sum(runs))
    return name


def text(ctx, x, y, string, size, align=0.0, valign=0.0, bold=False, colour=INK):
    """Draws a line of text with (x, y) at the given fraction of its width and height."""
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    extents = ctx.text_extents(string)
    ascent = ctx.font_extents()[0]
    ctx.set_source_rgb(*colour)
    ctx.move_to(x - extents.x_advance * align, y + ascent * (1.0 - valign) - ascent * 0.15)
    ctx.show_text(string)
    return extents.x_advance


def draw(greedy, random, path, width, height):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()

    scale = min(width / 1200.0, height / 700.0)
    marks = [(entry["level"], ", ".join(entry.get("introduces") or []))
             for entry in greedy["levels"] if entry.get("introduces")]
    # The names of the marks read down below the level numbers, so they hide no point.
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(11 * scale)
    names_h = max([ctx.text_extents(names).x_advance for _, names in marks] + [0])
    left, right = 90 * scale, 40 * scale
    top, bottom = 100 * scale, 80 * scale + (names_h + 8 * scale if marks else 0)
    plot_w, plot_h = width - left - right, height - top - bottom

    numbers = [entry["level"] for entry in greedy["levels"]]
    if random:
        numbers += [entry["level"] for entry in random["levels"]]
    first, last = min(numbers), max(numbers)
    span = max(last - first, 1)
    pad = 0.5
    x_of = lambda level: left + (level - first + pad) / (span + 2 * pad) * plot_w
    y_of = lambda rate: top + (1.0 - rate) * plot_h

    text(ctx, left, 28 * scale, "Tavrona: how often the level bot wins each level", 24 * scale,
         bold=True)
    subtitle = describe(greedy) + ("; " + describe(random) if random else "")
    text(ctx, left, 62 * scale, subtitle, 14 * scale, colour=(0.35, 0.35, 0.4))

    # Grid and the y axis: every 10 %, labelled every 20 %.
    ctx.set_line_width(1)
    for tenth in range(11):
        y = round(y_of(tenth / 10.0)) + 0.5
        ctx.set_source_rgb(*GRID)
        ctx.move_to(left, y)
        ctx.line_to(left + plot_w, y)
        ctx.stroke()
        if tenth % 2 == 0:
            text(ctx, left - 10 * scale, y, "%d %%" % (tenth * 10), 13 * scale, align=1.0,
                 valign=0.5)

    # The x axis: a tick for every level, a label where they fit.
    step = 1
    while plot_w / (span + 1) * step < 26 * scale:
        step += 1
    ctx.set_source_rgb(*INK)
    for level in range(first, last + 1):
        x = round(x_of(level)) + 0.5
        ctx.move_to(x, top + plot_h)
        ctx.line_to(x, top + plot_h + (6 if (level - first) % step == 0 else 3) * scale)
        ctx.stroke()
        if (level - first) % step == 0 or level == last:
            text(ctx, x, top + plot_h + 10 * scale, str(level), 12 * scale, align=0.5)
    ctx.set_line_width(1.5 * scale)
    ctx.move_to(left, top)
    ctx.line_to(left, top + plot_h)
    ctx.line_to(left + plot_w, top + plot_h)
    ctx.stroke()

    text(ctx, left + plot_w / 2, top + plot_h + 30 * scale, "level", 15 * scale, align=0.5)
    ctx.save()
    ctx.translate(26 * scale, top + plot_h / 2)
    ctx.rotate(-math.pi / 2)
    text(ctx, 0, 0, "win rate (runs won)", 15 * scale, align=0.5, valign=0.5)
    ctx.restore()

    # Where each mechanic first appears: a dashed line under the curves, the names below.
    for level, names in marks:
        x = round(x_of(level)) + 0.5
        ctx.set_source_rgb(*MECHANIC_COLOUR)
        ctx.set_line_width(1.2 * scale)
        ctx.set_dash([4 * scale, 3 * scale])
        ctx.move_to(x, top)
        ctx.line_to(x, top + plot_h + 50 * scale)
        ctx.stroke()
        ctx.set_dash([])
        ctx.save()
        ctx.translate(x, top + plot_h + 54 * scale)
        ctx.rotate(math.pi / 2)
        text(ctx, 0, 0, names, 11 * scale, valign=0.5, colour=MECHANIC_COLOUR)
        ctx.restore()

    series = [(greedy, GREEDY_COLOUR, 3.0, legend_label("greedy policy", greedy))]
    if random:
        series.append((random, RANDOM_COLOUR, 2.0, legend_label("random policy", random)))
    for data, colour, line, _ in reversed(series):
        points = [(x_of(e["level"]), y_of(e["winRate"])) for e in data["levels"]]
        ctx.set_source_rgb(*colour)
        ctx.set_line_width(line * scale)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.move_to(*points[0])
        for point in points[1:]:
            ctx.line_to(*point)
        ctx.stroke()
        for x, y in points:
            ctx.arc(x, y, (line + 1.5) * scale, 0, 2 * math.pi)
            ctx.fill()

    # The legend sits above the plot, right of the title, so it never hides a point.
    row = 24 * scale
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(14 * scale)
    box_w = 70 * scale + max(ctx.text_extents(label).x_advance for _, _, _, label in series)
    box_h = row * len(series) + 16 * scale
    box_x, box_y = left + plot_w - box_w, (top - 12 * scale - box_h) / 2
    ctx.set_source_rgb(1, 1, 1)
    ctx.rectangle(box_x, box_y, box_w, box_h)
    ctx.fill_preserve()
    ctx.set_source_rgb(0.75, 0.76, 0.8)
    ctx.set_line_width(1)
    ctx.stroke()
    for i, (_, colour, line, label) in enumerate(series):
        y = box_y + 8 * scale + row * (i + 0.5)
        ctx.set_source_rgb(*colour)
        ctx.set_line_width(line * scale)
        ctx.move_to(box_x + 12 * scale, y)
        ctx.line_to(box_x + 44 * scale, y)
        ctx.stroke()
        ctx.arc(box_x + 28 * scale, y, (line + 1.5) * scale, 0, 2 * math.pi)
        ctx.fill()
        text(ctx, box_x + 54 * scale, y, label, 14 * scale, valign=0.5)

    surface.write_to_png(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--greedy", help="the bot's JSON for the greedy policy")
    parser.add_argument("--random", help="the bot's JSON for the random policy (second line)")
    parser.add_argument("--output", default="difficulty.png")
    parser.add_argument("--width", type=int, default=1200)
    parser.add_argument("--height", type=int, default=700)
    parser.add_argument("--merge", nargs="+", metavar="PART",
                        help="print one bot JSON made of these parts, then stop")
    args = parser.parse_args()
    try:
        if args.merge:
            json.dump(merge(args.merge), sys.stdout)
            sys.stdout.write("\n")
            return 0
        if not args.greedy:
            parser.error("--greedy is required (or --merge)")
        if not 300 <= args.width <= 8000 or not 200 <= args.height <= 8000:
            parser.error("--width must be 300..8000 and --height 200..8000")
        greedy = read_bot_json(args.greedy)
        random = read_bot_json(args.random) if args.random else None
        draw(greedy, random, args.output, args.width, args.height)
    except InputError as error:
        print("plot.py: %s" % error, file=sys.stderr)
        return 2
    except (OSError, cairo.Error) as error:
        print("plot.py: cannot write %s: %s" % (args.output, error), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())

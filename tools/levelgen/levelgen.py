#!/usr/bin/env python3
"""Writes the game's level catalogue, assets/level/levels.json, from the levels below.

Each level is drawn as a picture of its board, one string per row (top row first):

    o   a square
    _   no square; falling pieces pass through it (a hole in a lane)
    #   no square; pieces do not pass (a wall, or outside the board's outline)
    s   a square with a spawn point of its own

Every column gets a spawn point on its topmost square, and so does every square that
nothing above can refill (straight down through holes, or by a diagonal slide from a fed
square that the walls beside it leave room for; slides from the upper left need both
side squares open, so a board that widens to the right below a wall needs such points).
`s` adds a spawn point by hand. Colours are letters: R red, Y yellow, B blue, G green, P purple,
O orange. Targets are colour letters with how many of that colour to collect.

Moves and star scores are measured, not guessed: the level bot's greedy policy, 20 runs a
level on seeds 1..20, should win every level at least once, always on the first levels and
about two runs in five on the last, falling gently in between; a won run earns one star at
about the score of a bare win and three for a good one. tools/levelgen/tune.py measures
both from a build (how, in its header); re-run it when the board's rules change, and
tools/difficulty/run.sh to see the curve. Targets and shapes are set by hand.

The script checks what a player needs before it writes anything: the board fits, the
colours of the targets are in play, star scores rise. Run it after editing a level:

    python3 tools/levelgen/levelgen.py            # rewrites assets/level/levels.json
    python3 tools/levelgen/levelgen.py --check    # fails if the file is not up to date
"""

import argparse
import json
import os
import sys

COLOURS = "RYBGPO"  # colour c (1..6) is COLOURS[c - 1]

# Cell codes of the level file: kind in the last digit.
SQUARE, PASS_BLANK, WALL, SPAWN = 0, 1, 2, 3
GENERATED_PIECE = 0
ROWS, COLS = 10, 9


def level(moves, colours, targets, stars, shape):
    return {"moves": moves, "colours": colours, "targets": targets, "stars": stars,
            "shape": shape}


FULL_7x7 = ["ooooooo"] * 7
FULL_8x8 = ["oooooooo"] * 8
FULL_9x9 = ["ooooooooo"] * 9

LEVELS = [
    # 1-5: three colours, open boards; the first one is won with moves to spare.
    level(20, "RYB", {"R": 10}, (600, 16200, 20250), FULL_7x7),
    level(20, "RYB", {"Y": 15}, (900, 17000, 21250), FULL_8x8),
    level(22, "RYB", {"B": 20, "R": 10}, (1850, 18400, 23000), FULL_9x9),
    level(20, "RGB", {"G": 24}, (1450, 15950, 19950), [
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
    ]),
    level(22, "RYG", {"R": 18, "G": 18}, (2200, 15950, 19950), [
        "ooo#ooo",
        "ooo#ooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
    ]),
    # 6-10: four colours, first holes.
    level(18, "RYBG", {"B": 20}, (1200, 13000, 16250), FULL_9x9),
    level(21, "RYBG", {"R": 15, "Y": 15}, (1800, 11900, 14900), [
        "ooooooooo",
        "ooooooooo",
        "ooo___ooo",
        "ooo___ooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(24, "RYBP", {"P": 25}, (1600, 14350, 17950), [
        "##ooooo##",
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
        "##ooooo##",
    ]),
    level(19, "RYGP", {"G": 18, "P": 18}, (2200, 10250, 12850), [
        "ooooooooo",
        "ooooooooo",
        "oo#ooo#oo",
        "oo#ooo#oo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(19, "RYBG", {"R": 15, "Y": 15, "B": 15}, (2750, 9650, 12100), FULL_8x8),
    # 11-15: narrow necks and lanes.
    level(33, "RYBG", {"Y": 30}, (2350, 17650, 22250), [
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
        "##ooooo##",
        "###ooo###",
        "###ooo###",
        "##ooooo##",
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(24, "RYBO", {"O": 22, "B": 14}, (2150, 12150, 15200), [
        "ooo_ooo",
        "ooo_ooo",
        "ooo_ooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
    ]),
    level(22, "RGBP", {"R": 20, "P": 20}, (2550, 10550, 13200), [
        "ooo###ooo",
        "ooo###ooo",
        "ooo###ooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(24, "RYBG", {"G": 30}, (1900, 13050, 16350), [
        "oooo#oooo",
        "oooo#oooo",
        "oooo#oooo",
        "oooo#oooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(15, "RYBG", {"R": 14, "Y": 14, "B": 14, "G": 14}, (3550, 8200, 10250), FULL_9x9),
    # 16-20: five colours, broken boards.
    level(29, "RYBGP", {"R": 20}, (1250, 16600, 21600), FULL_9x9),
    level(29, "RYBGP", {"B": 18, "G": 18}, (2650, 13400, 18550), [
        "ooooooooo",
        "o_ooooo_o",
        "o_ooooo_o",
        "ooooooooo",
        "oooo_oooo",
        "oooo_oooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(39, "RYBGO", {"O": 25}, (2300, 16400, 24750), [
        "#ooooooo#",
        "ooooooooo",
        "ooo###ooo",
        "ooo###ooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
    ]),
    level(33, "RYBGP", {"Y": 20, "P": 20}, (2450, 13800, 17250), [
        "oooo#oooo",
        "ooo###ooo",
        "oo#####oo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(23, "RYBGP", {"R": 15, "Y": 15, "B": 15}, (2750, 10650, 13500), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "o#o#o#o#o",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    # 21-25: hourglasses, islands and tunnels.
    level(44, "RYBGP", {"G": 26}, (3950, 17050, 26250), [
        "ooooooooo",
        "#ooooooo#",
        "##ooooo##",
        "###ooo###",
        "####o####",
        "###ooo###",
        "##ooooo##",
        "#ooooooo#",
        "ooooooooo",
    ]),
    level(30, "RYBGO", {"B": 20, "O": 20}, (2500, 12250, 17500), [
        "oooo_oooo",
        "oooo_oooo",
        "oooo_oooo",
        "oooo_oooo",
        "oooo_oooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(37, "RYBGP", {"P": 18, "R": 18}, (2700, 14500, 22250), [
        "ooooooooo",
        "ooooooooo",
        "oo##o##oo",
        "oo#ooo#oo",
        "oo#ooo#oo",
        "oo#####oo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(29, "RYGPO", {"Y": 18, "G": 18, "O": 18}, (3350, 12750, 16200), [
        "#o#o#o#o#",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(28, "RYBGP", {"R": 16, "Y": 16, "B": 16, "G": 16}, (4000, 11350, 14750), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "___ooo___",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    # 26-30: five colours, tight boards.
    level(35, "RYBGP", {"B": 28}, (1800, 15500, 20650), [
        "oo#####oo",
        "ooo###ooo",
        "oooo#oooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(35, "RYBGO", {"R": 22, "O": 22}, (4500, 12000, 17300), [
        "ooo#o#ooo",
        "ooo#o#ooo",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(31, "RYBGP", {"G": 20, "P": 20, "Y": 20}, (4200, 9800, 14600), [
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "oo###oo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
    ]),
    level(40, "RYBGP", {"R": 24}, (3350, 17300, 22400), [
        "ooooooooo",
        "ooooooooo",
        "oo_____oo",
        "ooooooooo",
        "ooooooooo",
        "oo_____oo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(24, "RYBGO", {"R": 15, "Y": 15, "B": 15, "O": 15}, (3750, 8000, 10300), [
        "##ooooo##",
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
        "oooo#oooo",
        "ooo###ooo",
        "oooo#oooo",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
    ]),
    # 31-36: all six colours; every move counts.
    level(31, "RYBGPO", {"P": 20}, (1250, 13900, 21400), FULL_9x9),
    level(31, "RYBGPO", {"Y": 18, "O": 18}, (3000, 11050, 14150), [
        "ooooooooo",
        "ooooooooo",
        "o#ooooo#o",
        "o#ooooo#o",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(32, "RYBGPO", {"B": 20}, (2250, 12750, 19650), [
        "ooooooooo",
        "#ooooooo#",
        "##ooooo##",
        "###ooo###",
        "###ooo###",
        "##ooooo##",
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(29, "RYBGPO", {"R": 14, "G": 14, "P": 14}, (2900, 10700, 13400), [
        "oooo_oooo",
        "oooo_oooo",
        "ooooooooo",
        "oo#ooo#oo",
        "oo#ooo#oo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    level(35, "RYBGPO", {"O": 22}, (2400, 14650, 22550), [
        "oo#ooo#oo",
        "oo#ooo#oo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "oo#ooo#oo",
        "oo#ooo#oo",
        "ooooooooo",
    ]),
    level(38, "RYBGPO", {"R": 15, "Y": 15, "B": 15, "G": 15}, (4900, 11600, 14500), [
        "ooooooooo",
        "ooooooooo",
        "ooo___ooo",
        "ooo___ooo",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
        "##ooooo##",
        "###ooo###",
        "###ooo###",
    ]),
]


class LevelError(Exception):
    pass


def board_codes(number, shape):
    """The 10 x 9 cell codes of a shape, with a spawn point on each column's top square."""
    height = len(shape)
    width = len(shape[0]) if shape else 0
    if not 1 <= height <= ROWS or not 1 <= width <= COLS:
        raise LevelError("level %d: board is %d x %d, at most %d x %d" % (number, height, width, ROWS, COLS))
    for row in shape:
        if len(row) != width:
            raise LevelError("level %d: rows of different widths" % number)
        if set(row) - set("o_#s"):
            raise LevelError("level %d: unknown marks %s" % (number, sorted(set(row) - set("o_#s"))))
    kinds = {"o": SQUARE, "s": SPAWN, "_": PASS_BLANK, "#": WALL}
    cells = [[WALL] * COLS for _ in range(ROWS)]
    for r, row in enumerate(shape):
        for c, mark in enumerate(row):
            cells[r][c] = kinds[mark]
    for c in range(width):
        for r in range(height):
            if shape[r][c] in "os":
                cells[r][c] = SPAWN
                break
    while True:
        starved = starved_squares(cells, height, width)
        if not starved:
            return cells, width, height
        r, c = starved[0]
        cells[r][c] = SPAWN


def starved_squares(cells, height, width):
    """The squares that cannot get a new piece: not from a spawn point, not from the
    square straight above (through holes that pieces pass), not by a diagonal slide."""
    square = lambda r, c: 0 <= r < height and 0 <= c < width and cells[r][c] in (SQUARE, SPAWN)
    wall = lambda r, c: not (0 <= r < height and 0 <= c < width) or cells[r][c] == WALL
    fed = {(r, c) for r in range(height) for c in range(width) if cells[r][c] == SPAWN}
    changed = True
    while changed:
        changed = False
        for r in range(height):
            for c in range(width):
                if not square(r, c) or (r, c) in fed:
                    continue
                up = r - 1
                while up >= 0 and cells[up][c] == PASS_BLANK:
                    up -= 1
                straight = up >= 0 and square(up, c) and (up, c) in fed
                left = square(r - 1, c - 1) and (r - 1, c - 1) in fed and not wall(r - 1, c) and not wall(r, c - 1)
                right = (r > 0 and square(r - 1, c + 1) and (r - 1, c + 1) in fed
                         and not (wall(r - 1, c) and wall(r, c + 1)))
                if straight or left or right:
                    fed.add((r, c))
                    changed = True
    return [(r, c) for r in range(height) for c in range(width) if square(r, c) and (r, c) not in fed]


def star_scores(number, recipe):
    stars = list(recipe["stars"])
    if len(stars) != 3 or not 0 < stars[0] < stars[1] < stars[2]:
        raise LevelError("level %d: star scores %s do not rise" % (number, stars))
    return stars


def encode(number, recipe):
    colours = recipe["colours"]
    if not 3 <= len(colours) <= 6 or set(colours) - set(COLOURS) or len(set(colours)) != len(colours):
        raise LevelError("level %d: colours %r" % (number, colours))
    mask = 0
    for letter in colours:
        mask |= 1 << COLOURS.index(letter)
    targets = []
    for letter, count in recipe["targets"].items():
        if letter not in colours:
            raise LevelError("level %d: target colour %s is not in play" % (number, letter))
        targets.append({"target": COLOURS.index(letter) + 1, "count": count})
    if not 1 <= len(targets) <= 4:
        raise LevelError("level %d: %d targets" % (number, len(targets)))
    targets += [{"target": 0, "count": 0}] * (4 - len(targets))
    if recipe["moves"] <= 0:
        raise LevelError("level %d: no moves" % number)
    cells, width, height = board_codes(number, recipe["shape"])
    candies = [[GENERATED_PIECE] * COLS for _ in range(ROWS)]
    return {
        "movecount": recipe["moves"],
        "color": mask,
        "scores": star_scores(number, recipe),
        "mLevelCandySource": 0,
        "targets": targets,
        "sourceRows": "",
        "prob": 0,
        "board": [{"Width": width, "Height": height, "cells": cells, "candies": candies}],
    }


def render(levels):
    """JSON with one board row per line, so a diff shows which squares changed."""
    out = ['{"levels": [']
    for i, lv in enumerate(levels):
        board = lv["board"][0]
        rows = lambda grid: ",\n".join("        " + json.dumps(row) for row in grid)
        out.append("  {")
        for key in ("movecount", "color", "scores", "mLevelCandySource", "targets", "sourceRows", "prob"):
            out.append("    %s: %s," % (json.dumps(key), json.dumps(lv[key])))
        out.append('    "board": [{')
        out.append('      "Width": %d, "Height": %d,' % (board["Width"], board["Height"]))
        out.append('      "cells": [\n%s\n      ],' % rows(board["cells"]))
        out.append('      "candies": [\n%s\n      ]' % rows(board["candies"]))
        out.append("    }]")
        out.append("  }" + ("," if i + 1 < len(levels) else ""))
    out.append("]}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--output", default=os.path.join(root, "assets", "level", "levels.json"))
    parser.add_argument("--check", action="store_true", help="fail if the output is not up to date")
    args = parser.parse_args()
    try:
        text = render([encode(i + 1, recipe) for i, recipe in enumerate(LEVELS)])
    except LevelError as error:
        print("levelgen: %s" % error, file=sys.stderr)
        return 1
    if args.check:
        try:
            with open(args.output, encoding="utf-8") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            print("levelgen: %s is not up to date; run tools/levelgen/levelgen.py" % args.output,
                  file=sys.stderr)
            return 1
        return 0
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    print("levelgen: wrote %d levels to %s" % (len(LEVELS), args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())

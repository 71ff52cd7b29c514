#!/usr/bin/env python3
"""Writes the game's level catalogue, assets/level/levels.json, from the levels below.

Each level is drawn as a picture of its board, one string per row (top row first):

    o   a square
    _   no square; falling pieces pass through it (a hole in a lane)
    #   no square; pieces do not pass (a wall, or outside the board's outline)
    s   a square with a spawn point of its own
    x   a square that is an exit: a cup that reaches it leaves the board

Every column gets a spawn point on its topmost square, and so does every square that
nothing above can refill (straight down through holes, or by a diagonal slide from a fed
square that the walls beside it leave room for; slides from the upper left need both
side squares open, so a board that widens to the right below a wall needs such points).
`s` adds a spawn point by hand. Colours are letters: R red, Y yellow, B blue, G green, P purple,
O orange.

Blockers stand on squares drawn with letters of the level's own legend, which names what
each letter puts there: a piece, covers over it, or both, written

    PIECE[/COVER...][@MOVES]

PIECE is a name of PIECES below ("crate3", "pot", "Rcham", ...) or "." for a generated
piece; COVER is ice1..ice3, wire1, wire2 or bubble; @MOVES is a time bomb's count. So
{"C": "crate3", "i": "./ice2", "t": "toy/ice2", "b": "Ybomb@12"}. A two-by-two piece
(the cup) is drawn with its letter on all four of its squares.

Targets are colour letters, or names of TARGETS below, with how many to collect; a level
must hold at least as many of a blocker as its target asks for (on its two boards, when it
has two).

Belts are drawn on a second picture of the board's size, `belts`: an arrow (> < ^ v) on a
square is a belt tile that sends its piece that way at each turn start, "." is none. Where
an arrow leads into the next one the two link, and a tile takes the turn from where its
piece comes to where it goes, so a loop is drawn as arrows round a ring and a lane as a
row of them; the last tile of a lane sends its piece back to the lane's first one. A lane
must end at a wall or another square, never off the board's edge, and no tile may be fed
by two others.

Moving cells are drawn on a third picture, `grows`: "v" on a square whose square below is
no square ("#" or "_") makes it grow the board downwards: a piece that bursts there opens
the square below, which grows the board further in its turn. (Boards grow downwards only:
pieces fall down, and a square opened above the spawn points would never be filled.)

Collectables are pieces of the legend too: "drop1" and "drop2" (drop items, which leave at
exits), "gold" (a gold box of six bars), "Rbooks".."Pbooks" (a box of five books of one
colour), "shelf" (a book shelf of five colours), "keybag", "lamp" (an unlit fire house),
"crown", "letter" (two layers; "letter1" one) and "pearl". The gold box, the boxes of books
and the shelf are two-by-two pieces like the cup; they may stand under covers, which are
those of their top-left square and cover the whole piece.

A tutorial is drawn on a fourth picture, `tutorial`: a digit 1..5 on a square the hand
points at on that move (1 the first), "*" a square left lit, "." a square it darkens. For
as many moves as its largest digit the player may only tap a group that touches the square
pointed at, so the first one must hold a placed colour piece with a neighbour of the same
placed colour (a level that would point at nothing is refused).

Source pieces, `source=(PIECE, COLUMNS, PROB)`: besides the colours the spawn points
produce PIECE ("drop1", "drop2", "letter", "letter1", "pearl" or "pot"), always in COLUMNS (a
string of 1-based column digits, e.g. "37"), or, with COLUMNS "", one piece in
100 // PROB (PROB 1..100, in percent). A target that the source piece serves may ask for
more than the board holds.

A level may have a second board, `second=board(shape, legend, belts, grows)`, of the same
size as the first, which comes in once the first holds nothing more its targets need.

Moves and star scores are measured, not guessed: the level bot's greedy policy, 20 runs a
level on seeds 1..20, should win every level at least once, always on the first levels and
about two runs in five on the last, falling gently in between; a won run earns one star at
about the score of a bare win and three for a good one. tools/levelgen/tune.py measures
both from a build (how, in its header); re-run it when the board's rules change, and
tools/difficulty/run.sh to see the curve. Targets and shapes are set by hand.

The levels below are the hand-made ones, which bring the mechanics in one at a time; the
catalogue written is these with the tutorial and generated levels of procedural.py between
them (a tutorial before each mechanic's first level, generated levels after each of these),
whose moves and star scores tune.py keeps in tuning.json.

The script checks what a player needs before it writes anything: the board fits, the
colours of the targets are in play, star scores rise. Run it after editing a level:

    python3 tools/levelgen/levelgen.py            # rewrites assets/level/levels.json
    python3 tools/levelgen/levelgen.py --check    # fails if the file is not up to date
"""

import argparse
import json
import os
import sys
import types

COLOURS = "RYBGPO"  # colour c (1..6) is COLOURS[c - 1]

# Cell codes of the level file: kind in the last digit.
SQUARE, PASS_BLANK, WALL, SPAWN, EXIT = 0, 1, 2, 3, 4
GENERATED_PIECE = 0
ROWS, COLS = 10, 9
MAX_BOMB_MOVES = 99

# The pieces a legend may place, by name: their kind in the level file.
PIECES = {"crate1": 75, "crate2": 76, "crate3": 77, "pot": 71, "metal": 123, "box": 101,
          "toy": 95, "cup": 81, "drop1": 72, "drop2": 73, "gold": 96, "shelf": 110,
          "keybag": 91, "lamp": 106, "crown": 108, "letter": 105, "letter1": 104, "pearl": 121}
for _c, _letter in enumerate(COLOURS):
    PIECES[_letter] = _c + 1
    PIECES[_letter + "bomb"] = 11 + _c
    PIECES[_letter + "cham"] = 21 + _c
    PIECES[_letter + "pot"] = 31 + _c
    PIECES[_letter + "block"] = 41 + _c
    if _letter != "O":  # books come in five colours
        PIECES[_letter + "books"] = 51 + _c
COLOUR_BOOKS = set(range(51, 56))
TWO_BY_TWO = {81, 96, 110} | COLOUR_BOOKS
MOVING_TWO_BY_TWO = {81}
FIXED_TWO_BY_TWO = TWO_BY_TWO - MOVING_TWO_BY_TWO
# What spawn points can bring as a level's source piece: drop items, letters, pearls, pots.
SOURCE_PIECES = {72, 73, 104, 105, 121, 71}
TIME_BOMBS = set(range(11, 17))
# Covers by name: (what the piece code counts of them, how many).
COVERS = {"ice1": ("ice", 1), "ice2": ("ice", 2), "ice3": ("ice", 3), "wire1": ("wire", 1),
          "wire2": ("wire", 2), "bubble": ("bubble", 1)}

# Belt arrows: the way the piece leaves, as (row, column) steps; belt kinds of the level
# file by the way a piece arrives and the way it leaves.
ARROWS = {">": (0, 1), "<": (0, -1), "^": (-1, 0), "v": (1, 0)}
BELT_KINDS = {((-1, 0), (0, 1)): 1, ((0, 1), (1, 0)): 2, ((1, 0), (0, -1)): 3,
              ((0, -1), (-1, 0)): 4, ((0, -1), (1, 0)): 5, ((-1, 0), (0, -1)): 6,
              ((0, 1), (-1, 0)): 7, ((1, 0), (0, 1)): 8, ((0, -1), (0, -1)): 9,
              ((-1, 0), (-1, 0)): 10, ((1, 0), (1, 0)): 11, ((0, 1), (0, 1)): 12}
BELT_DIGIT = 1000
GROWS_DOWN = 2 * 100000000  # the moving-cell kind in the cell code's top digits
TUTORIAL_DIGIT = 3 * 100000000  # (step + 1) of it marks a lit square of the tutorial
MAX_TUTORIAL_STEP = 5  # a higher step would not fit the cell code's 32 bits

# Target names, by the kind the target bar counts, and which kinds serve each (a crate
# of any layers, ice and cages of any layers, plain and colour pots, ...).
TARGETS = {"crate": 75, "ice": 92, "wire": 102, "bubble": 74, "pot": 71, "block": 134,
           "metal": 123, "toy": 95, "cup": 81, "bomb": 139, "drop1": 72, "drop2": 73,
           "gold": 137, "book": 135, "key": 136, "lamp": 138, "crown": 142, "pearl": 143,
           "letter": 104}
SERVES = {75: {75, 76, 77}, 92: {"ice"}, 102: {"wire"}, 74: {"bubble"},
          71: {71} | set(range(31, 37)), 134: set(range(41, 47)), 123: {123}, 95: {95},
          81: {81}, 139: TIME_BOMBS, 72: {72}, 73: {73}, 137: {96}, 135: {110} | COLOUR_BOOKS,
          136: {91}, 138: {106, 107}, 142: {108, 109}, 143: {121, 122}, 104: {104, 105}}
# What one piece hands out: a gold box six bars, a box or shelf of books five books; a key
# bag a key a hit for as long as the level lasts. Everything else serves its target once.
TOKENS = {96: 6, 110: 5, 91: 10**6}
TOKENS.update({kind: 5 for kind in COLOUR_BOOKS})


def level(moves, colours, targets, stars, shape, legend=None, belts=None, grows=None,
          second=None, source=None, tutorial=None):
    return dict(board(shape, legend, belts, grows, tutorial), moves=moves, colours=colours,
                targets=targets, stars=stars, second=second, source=source)


def board(shape, legend=None, belts=None, grows=None, tutorial=None):
    return {"shape": shape, "legend": legend or {}, "belts": belts, "grows": grows,
            "tutorial": tutorial}


FULL_7x7 = ["ooooooo"] * 7
FULL_8x8 = ["oooooooo"] * 8
FULL_9x9 = ["ooooooooo"] * 9

LEVELS = [
    # 1-5: three colours, open boards; the first one is won with moves to spare.
    level(20, "RYB", {"R": 10}, (600, 16200, 20250), FULL_7x7),
    level(20, "RYB", {"Y": 15}, (900, 17500, 21900), FULL_8x8),
    level(22, "RYB", {"B": 20, "R": 10}, (1850, 19850, 24850), FULL_9x9),
    level(20, "RGB", {"G": 24}, (1450, 16900, 21900), [
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
    ]),
    level(15, "RYG", {"R": 18, "G": 18}, (2250, 12400, 15750), [
        "ooo#ooo",
        "ooo#ooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
        "ooooooo",
    ]),
    # 6: crates, broken a layer at a time by the groups beside them.
    level(9, "RYB", {"crate": 6, "Y": 12}, (2000, 6850, 9250), [
        "oooooooo",
        "oooooooo",
        "oooooooo",
        "oCCooCCo",
        "oooooooo",
        "ooCooCoo",
        "oooooooo",
        "oooooooo",
    ], {"c": "crate1", "C": "crate2"}),
    # 7-8: four colours, first holes.
    level(11, "RYBG", {"B": 20}, (1150, 6650, 9550), FULL_9x9),
    level(14, "RYBG", {"R": 15, "Y": 15}, (1800, 6550, 9700), [
        "ooooooooo",
        "ooooooooo",
        "ooo___ooo",
        "ooo___ooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ]),
    # 9: ice over pieces: cleared beside it, it cracks; gone, it frees them.
    level(24, "RYBG", {"ice": 14}, (2500, 17800, 22250), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "oiiooojio",
        "oijiojijo",
        "oiiooojio",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ], {"i": "./ice1", "j": "./ice2"}),
    level(19, "RYBP", {"P": 25}, (1500, 11600, 15600), [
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
    # 11: pots, which fall with the pieces and break beside any group.
    level(10, "RYBG", {"pot": 10}, (1300, 7200, 9050), [
        "opoopoopo",
        "ooooooooo",
        "oopoopooo",
        "ooooooooo",
        "opooooopo",
        "ooooooooo",
        "ooopopooo",
        "ooooooooo",
        "oooopoooo",
    ], {"p": "pot"}),
    level(17, "RYGP", {"G": 18, "P": 18}, (2200, 9200, 13700), [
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
    # 13: crates, ice and pots together.
    level(23, "RYBG", {"crate": 6, "ice": 4, "pot": 3}, (2400, 15800, 19750), [
        "opoopoopo",
        "ooooooooo",
        "ooooooooo",
        "coioooioc",
        "ooocoCooo",
        "ooooooooo",
        "oiooooooi",
        "ooooooooo",
        "oCoooooCo",
    ], {"p": "pot", "c": "crate1", "C": "crate2", "i": "./ice1"}),
    level(17, "RYBG", {"R": 15, "Y": 15, "B": 15}, (2800, 11900, 14900), FULL_8x8),
    # 15-21: coloured blockers and bubbles between narrow necks and lanes: pots that break
    # only beside their own colour, fixed blocks of a colour, bubbles that burst with their
    # piece, then all three.
    level(47, "RYBG", {"pot": 4, "R": 15}, (1350, 34400, 43000), [
        "ooooooooo",
        "oRoooooBo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "oooBoRooo",
        "ooooooooo",
        "ooooooooo",
    ], {"R": "Rpot", "B": "Bpot"}),
    level(26, "RYBG", {"Y": 30}, (1650, 15600, 20350), [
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
    level(35, "RYBG", {"block": 4, "G": 15}, (1700, 25800, 32250), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "oYoooooGo",
        "ooooooooo",
        "ooooooooo",
        "oooGoYooo",
        "ooooooooo",
        "ooooooooo",
    ], {"Y": "Yblock", "G": "Gblock"}),
    level(19, "RYBO", {"O": 22, "B": 14}, (2150, 9550, 13450), [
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
    level(24, "RYBG", {"bubble": 6, "B": 15}, (2250, 17000, 21250), [
        "ooooooooo",
        "ooooooooo",
        "obooooobo",
        "ooooooooo",
        "ooobobooo",
        "ooooooooo",
        "obooooobo",
        "ooooooooo",
        "ooooooooo",
    ], {"b": "./bubble"}),
    level(17, "RGBP", {"R": 20, "P": 20}, (2600, 8100, 12500), [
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
    level(24, "RYBG", {"pot": 2, "block": 2, "bubble": 3}, (1750, 18350, 22950), [
        "ooooooooo",
        "oRoooooBo",
        "ooooooooo",
        "ouoouoouo",
        "ooooooooo",
        "ooooooooo",
        "oYoooooGo",
        "ooooooooo",
        "ooooooooo",
    ], {"R": "Rpot", "B": "Bpot", "Y": "Yblock", "G": "Gblock", "u": "./bubble"}),
    # 22-23: the last four-colour boards.
    level(16, "RYBG", {"G": 30}, (1700, 8950, 13800), [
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
    level(10, "RYBG", {"R": 14, "Y": 14, "B": 14, "G": 14}, (3400, 7750, 11950), FULL_9x9),
    # 24-30: five colours: wire cages (their piece joins its group and stays), chameleons,
    # the permanent box beside metal blocks only special pieces break, then together.
    level(16, "RYBG", {"wire": 5}, (1150, 11800, 14750), [
        "ooooooooo",
        "oowoooooo",
        "owoooowoo",
        "oooooowoo",
        "ooooWoooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ], {"w": "./wire1", "W": "./wire2"}),
    level(24, "RYBGP", {"R": 20}, (1450, 15250, 19100), FULL_9x9),
    level(28, "RYBGP", {"R": 25, "B": 25}, (3700, 12700, 17250), [
        "ooooooooo",
        "ooooooooo",
        "oCoooooCo",
        "ooooooooo",
        "ooooCoooo",
        "ooooooooo",
        "oCoooooCo",
        "ooooooooo",
        "ooooooooo",
    ], {"C": "Ycham"}),
    level(22, "RYBGP", {"B": 18, "G": 18}, (2150, 9350, 14100), [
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
    level(43, "RYBGP", {"G": 25, "Y": 20}, (3800, 21300, 26650), [
        "ooooooooo",
        "ooooooooo",
        "ooXoooXoo",
        "ooooMoooo",
        "oXoMoMoXo",
        "ooooMoooo",
        "ooXoooXoo",
        "ooooooooo",
        "ooooooooo",
    ], {"X": "box", "M": "metal"}),
    level(32, "RYBGO", {"O": 25}, (2300, 16600, 21450), [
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
    level(18, "RYBG", {"wire": 4, "crate": 6}, (1350, 14100, 17650), [
        "ooooooooo",
        "ooCoooCoo",
        "ooooooooo",
        "XwwooowwX",
        "ooooooooo",
        "cccoooccc",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ], {"C": "Gcham", "X": "box", "w": "./wire1", "c": "crate1"}),
    # 31-40: toys freed from ice, time bombs, a cup brought down to the exits, and mixes.
    level(28, "RYBGP", {"Y": 20, "P": 20}, (2450, 13650, 17200), [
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
    level(26, "RYBGP", {"toy": 4, "ice": 16}, (2400, 17800, 22300), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "otioooito",
        "oiioooiio",
        "ooooooooo",
        "otioooito",
        "oiioooiio",
        "ooooooooo",
    ], {"t": "toy/ice1", "i": "./ice1"}),
    level(17, "RYBGP", {"R": 15, "Y": 15, "B": 15}, (2700, 8200, 10450), [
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
    level(8, "RYB", {"bomb": 6, "B": 20}, (2050, 8900, 12200), [
        "ooooooooo",
        "ooooooooo",
        "oaaoooooo",
        "ooooooooo",
        "oooooobbo",
        "ooooooooo",
        "ooocooooo",
        "ooocooooo",
        "ooooooooo",
    ], {"a": "Rbomb@6", "b": "Ybomb@7", "c": "Bbomb@8"}),
    level(41, "RYBGP", {"G": 26}, (4000, 18150, 26150), [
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
    level(9, "RYB", {"cup": 1}, (550, 6300, 7900), [
        "oUUoo",
        "oUUoo",
        "ooooo",
        "ooooo",
        "ooooo",
        "oxxoo",
    ], {"U": "cup"}),
    level(23, "RYBGO", {"B": 20, "O": 20}, (2650, 10300, 15600), [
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
    level(23, "RYBG", {"toy": 2, "ice": 6, "bomb": 3}, (1200, 18050, 22600), [
        "ooooooooo",
        "ooooooooo",
        "ooaoooboo",
        "ooooooooo",
        "tioooooit",
        "iioooooii",
        "ooooooooo",
        "ooooaoooo",
        "ooooooooo",
    ], {"t": "toy/ice1", "i": "./ice1", "a": "Rbomb@12", "b": "Gbomb@14"}),
    level(30, "RYBGP", {"P": 18, "R": 18}, (2800, 14000, 18250), [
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
    level(11, "RYB", {"cup": 1, "crate": 2, "wire": 1}, (750, 7500, 9400), [
        "oUUooo",
        "oUUooo",
        "cooooc",
        "oooowo",
        "oxxooo",
    ], {"U": "cup", "c": "crate1", "w": "./wire1"}),
    # 41-47: hourglasses, islands, tunnels and tight boards, with blockers among them.
    level(23, "RYGPO", {"Y": 18, "G": 18, "O": 18}, (3450, 9650, 14700), [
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
    level(25, "RYBGP", {"R": 16, "Y": 16, "B": 16, "G": 16}, (4000, 10850, 16750), [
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
    level(39, "RYBG", {"pot": 2, "ice": 3, "crate": 2, "block": 2}, (1550, 29300, 36650), [
        "ooopopooo",
        "ooooooooo",
        "oCoooooCo",
        "ooooooooo",
        "iouoooioi",
        "ooooooooo",
        "cwoXoXowc",
        "ooooooooo",
        "oYoooooYo",
    ], {"p": "pot", "C": "Rcham", "i": "./ice1", "u": "./bubble", "c": "crate1",
        "w": "./wire1", "X": "box", "Y": "Yblock"}),
    level(26, "RYBGP", {"B": 28}, (1550, 12950, 18100), [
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
    level(26, "RYBGO", {"R": 22, "O": 22}, (3450, 10750, 13700), [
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
    level(29, "RYBGP", {"G": 20, "P": 20, "Y": 20}, (4350, 10900, 15650), [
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
    level(50, "RYBG", {"crate": 4, "ice": 7, "bubble": 5, "wire": 3}, (4450, 34600, 43300), [
        "ooooooooo",
        "ooooooooo",
        "CCojjjoCC",
        "ooowWwooo",
        "ooojjjooo",
        "ooooooooo",
        "ooooooooo",
        "uuuoooouu",
        "ooooooooo",
    ], {"C": "crate2", "j": "./ice1", "w": "./wire1", "W": "./wire2/ice2", "u": "./bubble"}),
    # 48-55: the last tight boards and all six colours; every move counts.
    level(36, "RYBGP", {"R": 24}, (2950, 19100, 24650), [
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
    level(20, "RYBGO", {"R": 15, "Y": 15, "B": 15, "O": 15}, (3800, 8600, 10750), [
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
    level(27, "RYBGPO", {"P": 20}, (1250, 15100, 19600), FULL_9x9),
    level(25, "RYBGPO", {"Y": 18, "O": 18}, (3000, 9700, 13250), [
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
    level(32, "RYBGPO", {"B": 20}, (1950, 15450, 21050), [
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
    level(29, "RYBGPO", {"R": 14, "G": 14, "P": 14}, (2900, 11800, 15650), [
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
    level(30, "RYBGPO", {"O": 22}, (2400, 13250, 20250), [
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
    level(34, "RYBGPO", {"R": 15, "Y": 15, "B": 15, "G": 15}, (3950, 11300, 17450), [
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
    # 56-59: boards that change between moves: a belt loop, lanes that end at walls, a
    # board that grows downwards, and a second board, each alone.
    level(18, "RYBGP", {"B": 22}, (1400, 8400, 12650), FULL_8x8, belts=[
        "........",
        "........",
        "..>>>v..",
        "..^..v..",
        "..^..v..",
        "..^<<<..",
        "........",
        "........",
    ]),
    level(21, "RYBGP", {"R": 20, "Y": 20}, (2950, 8400, 10550), [
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
        "#ooooooo#",
        "ooooooooo",
        "ooooooooo",
    ], belts=[
        ".........",
        ".........",
        ".>>>>>>>.",
        ".........",
        ".........",
        ".<<<<<<<.",
        ".........",
        ".........",
    ]),
    level(23, "RYBGP", {"G": 24}, (3300, 11250, 14350), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "#########",
        "#########",
        "#########",
    ], grows=[
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "vvvvvvvvv",
        ".........",
        ".........",
        ".........",
    ]),
    level(20, "RYBGP", {"crate": 12, "Y": 20}, (3750, 7850, 9850), [
        "oooooooo",
        "oooooooo",
        "oCooooCo",
        "oooooooo",
        "ooCooCoo",
        "oooooooo",
        "oCooooCo",
        "oooooooo",
    ], {"C": "crate2"}, second=board([
        "oooooooo",
        "oooooooo",
        "ooCCCCoo",
        "oooooooo",
        "oiiiiiio",
        "oooooooo",
        "ooCooCoo",
        "oooooooo",
    ], {"C": "crate1", "i": "./ice1"})),
    # 60-68: the collectables, one a level: drop items brought down to the exits, gold
    # boxes of six bars, a box of red books, shelves of five colours' books, key bags, fire
    # houses lit all before they leave, crowns and pearls taken only while open, letters of
    # two layers.
    level(19, "RYBG", {"drop1": 8, "B": 15}, (2000, 12000, 15050), [
        "odoooodo",
        "oooooooo",
        "oooooooo",
        "oooooooo",
        "oooooooo",
        "oooooooo",
        "oooooooo",
        "xxxxxxxx",
    ], {"d": "drop1"}, source=("drop1", "", 15)),
    level(12, "RYBG", {"gold": 12, "Y": 15}, (2250, 6400, 8550), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "oGGoooHHo",
        "oGGoooHHo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ], {"G": "gold", "H": "gold"}),
    level(30, "RYBG", {"book": 5, "R": 12}, (4200, 17500, 22700), [
        "oooooooo",
        "oooooooo",
        "oooooooo",
        "ooooooBB",
        "ooooooBB",
        "oooooooo",
        "oooooooo",
        "oooooooo",
    ], {"B": "Rbooks"}),
    level(17, "RYBGP", {"book": 10}, (1950, 8850, 12650), [
        "ooooooooo",
        "ooooooooo",
        "oSSoooSSo",
        "oSSoooSSo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ], {"S": "shelf"}),
    level(14, "RYBG", {"key": 12, "G": 12}, (3250, 6700, 9200), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooKoooKoo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ], {"K": "keybag"}),
    level(9, "RYBG", {"lamp": 6, "G": 15}, (1450, 4950, 6200), [
        "ooooooooo",
        "ooooooooo",
        "oLoooooLo",
        "ooooooooo",
        "ooooLoooo",
        "ooooooooo",
        "oLoooooLo",
        "ooooLoooo",
    ], {"L": "lamp"}),
    level(9, "RYBG", {"crown": 6, "R": 12}, (1550, 4950, 6200), [
        "ooooooooo",
        "ooooooooo",
        "ooCoooCoo",
        "ooooooooo",
        "oCoooooCo",
        "ooooooooo",
        "ooCoooCoo",
        "ooooooooo",
    ], {"C": "crown"}),
    level(16, "RYBG", {"pearl": 6}, (2800, 8700, 10900), [
        "ooooooooo",
        "ooooooooo",
        "oPoooooPo",
        "ooooooooo",
        "ooooPoooo",
        "ooooooooo",
        "oPoooooPo",
        "ooooPoooo",
    ], {"P": "pearl"}),
    level(9, "RYBG", {"letter": 8}, (2150, 4050, 5900), [
        "ooooooooo",
        "ooooooooo",
        "oLoooooLo",
        "ooooooooo",
        "oooLoLooo",
        "ooooooooo",
        "olooooolo",
        "oooLoLooo",
    ], {"L": "letter", "l": "letter1"}),
    # 69-73: the collectables among the simple blockers.
    level(8, "RYBG", {"drop1": 6, "crate": 7}, (1750, 5400, 6800), [
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "cccoooccc",
        "oooocoooo",
        "ooooooooo",
        "ooooooooo",
        "xxxxxxxxx",
    ], {"c": "crate1"}, source=("drop1", "5", 0)),
    level(15, "RYBG", {"gold": 6, "pot": 4}, (2600, 9450, 11850), [
        "opoooooPo",
        "ooooooooo",
        "ooooooooo",
        "oooGGoooo",
        "oooGGoooo",
        "ooooooooo",
        "opoooooPo",
        "ooooooooo",
    ], {"G": "gold/ice1", "p": "pot", "P": "pot"}),
    level(34, "RYBGP", {"book": 8, "bubble": 3}, (3150, 22350, 27950), [
        "ooooooooo",
        "ooooooooo",
        "oBBoooSSo",
        "oBBoooSSo",
        "ouoouoouo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    ], {"B": "Bbooks", "S": "shelf", "u": "./bubble"}),
    level(12, "RYBG", {"key": 8, "crown": 4, "wire": 4}, (2450, 6700, 8550), [
        "ooooooooo",
        "ooooooooo",
        "ooCoooCoo",
        "ooooKoooo",
        "owoooooow",
        "ooCoKoCoo",
        "ooooooooo",
        "owoooooow",
    ], {"C": "crown", "K": "keybag", "w": "./wire1"}),
    level(12, "RYBGP", {"lamp": 3, "letter": 3, "R": 15}, (2050, 5050, 7800), [
        "ooooooooo",
        "ooooooooo",
        "oLoooooLo",
        "ooooCoooo",
        "ooHoooHoo",
        "ooooooooo",
        "oCoLoHoCo",
        "ooooooooo",
    ], {"L": "letter", "C": "Rcham", "H": "lamp"}),
]


class LevelError(Exception):
    pass


def board_codes(number, shape, legend):
    """The 10 x 9 cell codes of a shape, with a spawn point on each column's top square."""
    height = len(shape)
    width = len(shape[0]) if shape else 0
    if not 1 <= height <= ROWS or not 1 <= width <= COLS:
        raise LevelError("level %d: board is %d x %d, at most %d x %d" % (number, height, width, ROWS, COLS))
    marks = set("o_#sx") | set(legend)
    for row in shape:
        if len(row) != width:
            raise LevelError("level %d: rows of different widths" % number)
        if set(row) - marks:
            raise LevelError("level %d: unknown marks %s" % (number, sorted(set(row) - marks)))
    kinds = {"o": SQUARE, "s": SPAWN, "_": PASS_BLANK, "#": WALL, "x": EXIT}
    cells = [[WALL] * COLS for _ in range(ROWS)]
    for r, row in enumerate(shape):
        for c, mark in enumerate(row):
            cells[r][c] = kinds.get(mark, SQUARE)
    for c in range(width):
        for r in range(height):
            if cells[r][c] in (SQUARE, SPAWN):
                cells[r][c] = SPAWN
                break
            if cells[r][c] == EXIT:
                break
    # A fixed two-by-two piece stands for many moves: nothing falls through it, so the
    # squares under it are fed as under a wall.
    fixed = set()
    for r, row in enumerate(shape):
        for c, mark in enumerate(row):
            token = legend.get(mark, ".")
            if PIECES.get(token.split("@")[0].split("/")[0]) in FIXED_TWO_BY_TWO:
                fixed.add((r, c))
    while True:
        starved = starved_squares(cells, height, width, fixed)
        if not starved:
            return cells, width, height
        r, c = starved[0]
        cells[r][c] = SPAWN


def starved_squares(cells, height, width, fixed=frozenset()):
    """The squares that cannot get a new piece: not from a spawn point, not from the
    square straight above (through holes that pieces pass), not by a diagonal slide.
    `fixed` squares hold a piece that never moves: they feed nothing."""
    square = lambda r, c: (0 <= r < height and 0 <= c < width and (r, c) not in fixed
                           and cells[r][c] in (SQUARE, SPAWN, EXIT))
    wall = lambda r, c: (not (0 <= r < height and 0 <= c < width) or cells[r][c] == WALL
                         or (r, c) in fixed)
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


def parse_token(number, letter, token):
    """(kind, {"ice": n, "wire": n, "bubble": n}, bomb moves) of a legend entry."""
    where = "level %d: legend %r = %r" % (number, letter, token)
    head, _, moves = token.partition("@")
    name, *covers = head.split("/")
    if name != "." and name not in PIECES:
        raise LevelError("%s: no piece is called %r" % (where, name))
    kind = GENERATED_PIECE if name == "." else PIECES[name]
    layers = {"ice": 0, "wire": 0, "bubble": 0}
    for cover in covers:
        if cover not in COVERS:
            raise LevelError("%s: no cover is called %r" % (where, cover))
        what, count = COVERS[cover]
        if layers[what]:
            raise LevelError("%s: two %s covers" % (where, what))
        layers[what] = count
    if (kind in TIME_BOMBS) != bool(moves):
        raise LevelError("%s: a time bomb, and only a time bomb, counts moves (@N)" % where)
    if moves and not (moves.isdigit() and 1 <= int(moves) <= MAX_BOMB_MOVES):
        raise LevelError("%s: a time bomb counts 1 to %d moves" % (where, MAX_BOMB_MOVES))
    if kind in MOVING_TWO_BY_TWO and covers:
        raise LevelError("%s: the cup falls, and takes no cover" % where)
    return kind, layers, int(moves or 0)


def piece_codes(number, recipe):
    """The 10 x 9 piece codes of a recipe's legend letters, and what the board holds of
    each target kind (for the check that targets can be met)."""
    parsed = {letter: parse_token(number, letter, token)
              for letter, token in recipe["legend"].items()}
    shape = recipe["shape"]
    candies = [[GENERATED_PIECE] * COLS for _ in range(ROWS)]
    held = []  # (kind, covers) of every square with something fixed on it
    done = set()
    for r, row in enumerate(shape):
        for c, mark in enumerate(row):
            if mark not in parsed or (r, c) in done:
                continue
            kind, layers, moves = parsed[mark]
            if kind in TWO_BY_TWO:
                block = {(r + dr, c + dc) for dr in (0, 1) for dc in (0, 1)}
                if any(rr >= len(shape) or cc >= len(shape[rr]) or shape[rr][cc] != mark
                       for rr, cc in block):
                    raise LevelError("level %d: %r at row %d, column %d does not fill a 2 x 2 block"
                                     % (number, mark, r, c))
                done |= block
            g = layers["wire"] * 81 + layers["ice"] * 9 + (3 if layers["bubble"] else 0)
            candies[r][c] = moves * 1000000 + g * 1000 + kind
            held.append((kind, layers))
    return candies, held


def available(target, held):
    """How many of what `held` holds serve the target kind `target`."""
    serves = SERVES[target]
    count = 0
    for kind, layers in held:
        count += TOKENS.get(kind, 1) if kind in serves else 0
        count += sum(1 for what in ("ice", "wire", "bubble") if what in serves and layers[what])
    return count


def star_scores(number, recipe):
    stars = list(recipe["stars"])
    if len(stars) != 3 or not 0 < stars[0] < stars[1] < stars[2]:
        raise LevelError("level %d: star scores %s do not rise" % (number, stars))
    return stars


def overlay(number, what, shape, picture, marks):
    """{(row, column): mark} of a picture drawn over the board's shape."""
    if picture is None:
        return {}
    if len(picture) != len(shape) or any(len(row) != len(shape[0]) for row in picture):
        raise LevelError("level %d: %s are drawn %d x %d, the board is %d x %d"
                         % (number, what, len(picture), len(picture[0]) if picture else 0,
                            len(shape), len(shape[0])))
    found = {}
    for r, row in enumerate(picture):
        for c, mark in enumerate(row):
            if mark == ".":
                continue
            if mark not in marks:
                raise LevelError("level %d: %s: unknown mark %r" % (number, what, mark))
            if shape[r][c] in "#_":
                raise LevelError("level %d: %s: row %d, column %d is no square" % (number, what, r, c))
            found[(r, c)] = mark
    return found


def belt_kinds(number, shape, belts):
    """{(row, column): belt kind} of a belts picture."""
    arrows = {at: ARROWS[mark] for at, mark in overlay(number, "belts", shape, belts, ARROWS).items()}
    kinds = {}
    for (r, c), leaves in arrows.items():
        where = "level %d: the belt at row %d, column %d" % (number, r, c)
        feeders = [(fr, fc) for (fr, fc), (dr, dc) in arrows.items() if (fr + dr, fc + dc) == (r, c)]
        if len(feeders) > 1:
            raise LevelError("%s is fed by two belts" % where)
        enters = (r - feeders[0][0], c - feeders[0][1]) if feeders else leaves
        if enters == (-leaves[0], -leaves[1]):
            raise LevelError("%s turns back on itself" % where)
        nr, nc = r + leaves[0], c + leaves[1]
        if not (0 <= nr < len(shape) and 0 <= nc < len(shape[0])):
            raise LevelError("%s leads off the board; end the lane at a wall" % where)
        kinds[(r, c)] = BELT_KINDS[(enters, leaves)]
    return kinds


def growing_squares(number, shape, grows):
    """The squares of a grows picture: each must have a blank below it to open."""
    squares = overlay(number, "grows", shape, grows, "v^")
    for (r, c), mark in squares.items():
        if mark == "^":
            raise LevelError("level %d: grows: boards grow downwards only (row %d, column %d)"
                             % (number, r, c))
        if r + 1 >= len(shape) or shape[r + 1][c] not in "#_":
            raise LevelError("level %d: grows: row %d, column %d has no blank below it to open"
                             % (number, r, c))
    return set(squares)


def tutorial_steps(number, shape, tutorial):
    """{(row, column): step} of a tutorial picture: 0 lit, 1.. the move it points there."""
    marks = "*" + "".join(str(step) for step in range(1, MAX_TUTORIAL_STEP + 1))
    return {at: 0 if mark == "*" else int(mark)
            for at, mark in overlay(number, "tutorial", shape, tutorial, marks).items()}


def check_tutorial(number, recipe, steps):
    """The first pointed square must start in a group of two placed pieces of one colour."""
    if not steps:
        return
    pointed = [at for at, step in steps.items() if step == 1]
    if not pointed:
        raise LevelError("level %d: tutorial: no square is pointed at first (digit 1)" % number)
    shape, legend = recipe["shape"], recipe["legend"]
    colour_of = lambda r, c: (legend.get(shape[r][c]) if 0 <= r < len(shape)
                              and 0 <= c < len(shape[r]) else None)
    for r, c in pointed:
        colour = colour_of(r, c)
        if colour and colour in COLOURS and any(colour_of(r + dr, c + dc) == colour
                                                for dr, dc in ((0, 1), (0, -1), (1, 0), (-1, 0))):
            return
    raise LevelError("level %d: tutorial: the first pointed square is in no group of two "
                     "placed pieces of one colour" % number)


def encode_board(number, recipe):
    """One board object of the level file, and what it holds of each target kind."""
    for letter in recipe["legend"]:
        if len(letter) != 1 or letter in "o_#sx":
            raise LevelError("level %d: legend letter %r is no single free mark" % (number, letter))
    cells, width, height = board_codes(number, recipe["shape"], recipe["legend"])
    for (r, c), kind in belt_kinds(number, recipe["shape"], recipe["belts"]).items():
        cells[r][c] += kind * BELT_DIGIT
    for r, c in growing_squares(number, recipe["shape"], recipe["grows"]):
        cells[r][c] += GROWS_DOWN
    steps = tutorial_steps(number, recipe["shape"], recipe.get("tutorial"))
    check_tutorial(number, recipe, steps)
    for (r, c), step in steps.items():
        cells[r][c] += (step + 1) * TUTORIAL_DIGIT
    candies, held = piece_codes(number, recipe)
    return {"Width": width, "Height": height, "cells": cells, "candies": candies}, held


def source_piece(number, recipe, width):
    """(kind, columns, prob) of the level file for a recipe's source piece."""
    if not recipe.get("source"):
        return 0, "", 0
    name, columns, prob = recipe["source"]
    where = "level %d: source %r" % (number, name)
    if name not in PIECES or PIECES[name] not in SOURCE_PIECES:
        raise LevelError("%s: no piece a spawn point can bring" % where)
    if any(not ch.isdigit() or not 1 <= int(ch) <= width for ch in columns):
        raise LevelError("%s: columns %r are not 1-based columns of the board" % (where, columns))
    if not columns and not 1 <= prob <= 100:
        raise LevelError("%s: a chance of %r %%; 1 to 100" % (where, prob))
    return PIECES[name], columns, prob if not columns else 0


def encode(number, recipe):
    colours = recipe["colours"]
    if not 3 <= len(colours) <= 6 or set(colours) - set(COLOURS) or len(set(colours)) != len(colours):
        raise LevelError("level %d: colours %r" % (number, colours))
    mask = 0
    for letter in colours:
        mask |= 1 << COLOURS.index(letter)
    first, held = encode_board(number, recipe)
    boards = [first]
    if recipe.get("second"):
        second, also = encode_board(number, recipe["second"])
        if (second["Width"], second["Height"]) != (first["Width"], first["Height"]):
            raise LevelError("level %d: the second board is %d x %d, the first %d x %d"
                             % (number, second["Height"], second["Width"], first["Height"],
                                first["Width"]))
        boards.append(second)
        held = held + also
    source, columns, prob = source_piece(number, recipe, first["Width"])
    targets = []
    for name, count in recipe["targets"].items():
        if name in TARGETS:
            kind = TARGETS[name]
            if source not in SERVES[kind] and available(kind, held) < count:
                raise LevelError("level %d: %d of %s to collect, and the board holds %d"
                                 % (number, count, name, available(kind, held)))
        elif name in COLOURS:
            if name not in colours:
                raise LevelError("level %d: target colour %s is not in play" % (number, name))
            kind = COLOURS.index(name) + 1
        else:
            raise LevelError("level %d: no target is called %r" % (number, name))
        targets.append({"target": kind, "count": count})
    if not 1 <= len(targets) <= 4:
        raise LevelError("level %d: %d targets" % (number, len(targets)))
    targets += [{"target": 0, "count": 0}] * (4 - len(targets))
    if recipe["moves"] <= 0:
        raise LevelError("level %d: no moves" % number)
    return {
        "movecount": recipe["moves"],
        "color": mask,
        "scores": star_scores(number, recipe),
        "mLevelCandySource": source,
        "targets": targets,
        "sourceRows": columns,
        "prob": prob,
        "board": boards,
    }


def render(levels):
    """JSON with one board row per line, so a diff shows which squares changed."""
    out = ['{"levels": [']
    rows = lambda grid: ",\n".join("        " + json.dumps(row) for row in grid)
    for i, lv in enumerate(levels):
        out.append("  {")
        for key in ("movecount", "color", "scores", "mLevelCandySource", "targets", "sourceRows", "prob"):
            out.append("    %s: %s," % (json.dumps(key), json.dumps(lv[key])))
        boards = []
        for board_object in lv["board"]:
            boards.append("\n".join([
                '      "Width": %d, "Height": %d,' % (board_object["Width"], board_object["Height"]),
                '      "cells": [\n%s\n      ],' % rows(board_object["cells"]),
                '      "candies": [\n%s\n      ]' % rows(board_object["candies"])]))
        out.append('    "board": [{\n%s\n    }]' % "\n    }, {\n".join(boards))
        out.append("  }" + ("," if i + 1 < len(levels) else ""))
    out.append("]}")
    return "\n".join(out) + "\n"


def catalogue():
    """The recipes of the whole catalogue in order: LEVELS with the tutorial and generated
    levels of procedural.py between them."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import procedural
    encoder = types.SimpleNamespace(level=level, board=board, encode=encode, LevelError=LevelError)
    return [recipe for recipe, _ in procedural.catalogue(encoder, LEVELS)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--output", default=os.path.join(root, "assets", "level", "levels.json"))
    parser.add_argument("--check", action="store_true", help="fail if the output is not up to date")
    args = parser.parse_args()
    try:
        levels = catalogue()
        text = render([encode(i + 1, recipe) for i, recipe in enumerate(levels)])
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
    print("levelgen: wrote %d levels to %s" % (len(levels), args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())

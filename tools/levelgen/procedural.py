"""The catalogue: the hand-made levels of levelgen.py with generated levels between them.

The hand-made levels introduce the mechanics one at a time, in the order a player learns
them. Before the first level that brings a mechanic with it comes a short tutorial level
(a small board whose tutorial points at a placed group beside the new thing), and after
every hand-made level come GENERATED_AFTER levels drawn from a seed and the mechanics the
player has met so far, a few of them at a time. So the catalogue teaches as the hand-made
levels do and mixes what they taught on the way, and a new hand-made level at the end of
levelgen.py brings its tutorial and its generated levels with it.

A generated level is a recipe of the same form as a hand-made one (levelgen.level), drawn
by a random.Random of its own seed: a board shape of a family (full, cut corners, notches,
pillars, holes, hourglass, islands, ledges), a few colours, one to three targets, and the
blockers, belts, growing squares, second board or source pieces of its mix, placed
mirror-symmetric so that it reads as designed. Moves and star scores are measured
(tune.py) and kept in tuning.json, by a fingerprint of the level's boards and targets, so
a level keeps its numbers wherever it moves in the catalogue and a changed one falls back
to a first guess until it is measured again.
"""

import hashlib
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
TUNING = os.path.join(HERE, "tuning.json")
GENERATED_AFTER = 4  # generated levels after each hand-made one
FIRST_SEED = 1000
SEEDS_A_SLOT = 1000  # slot k draws seeds FIRST_SEED + 1000 k onwards
# A generated level's progress (0 to 1, which sets its colours and the size of its mix) is
# its place over this many levels, whatever the catalogue's length, so levels added at the
# end change no level before them.
PROGRESS_SPAN = 310

# Mechanics the catalogue knows, in the order of what they need of the board; a recipe
# brings those its legend, shape and pictures name (mechanics_of).
TOKEN_MECHANICS = [
    ("crate", lambda n: n.startswith("crate")),
    ("pot", lambda n: n == "pot"),
    ("colour pot", lambda n: len(n) == 4 and n.endswith("pot")),
    ("colour block", lambda n: n.endswith("block")),
    ("chameleon", lambda n: n.endswith("cham")),
    ("box", lambda n: n == "box"),
    ("metal", lambda n: n == "metal"),
    ("toy", lambda n: n == "toy"),
    ("time bomb", lambda n: n.endswith("bomb")),
    ("cup", lambda n: n == "cup"),
    ("drop item", lambda n: n in ("drop1", "drop2")),
    ("gold box", lambda n: n == "gold"),
    ("books", lambda n: n.endswith("books")),
    ("shelf", lambda n: n == "shelf"),
    ("key bag", lambda n: n == "keybag"),
    ("fire house", lambda n: n == "lamp"),
    ("crown", lambda n: n == "crown"),
    ("pearl", lambda n: n == "pearl"),
    ("letter", lambda n: n.startswith("letter")),
]
COVER_MECHANICS = {"ice": "ice", "wire": "wire", "bubble": "bubble"}
# What a tutorial level is made for: the first level with one of these gets one before it.
TAUGHT = ["crate", "ice", "pot", "colour pot", "colour block", "bubble", "wire", "chameleon",
          "metal", "toy", "time bomb", "cup", "belts", "grows", "second board", "source",
          "drop item", "gold box", "books", "shelf", "key bag", "fire house", "crown", "pearl",
          "letter"]


# Mechanics no hand-made level brings: each comes in with its tutorial after the hand-made
# level that brings the mechanic named beside it.
INTRODUCED_AFTER = {"source": "toy"}


def mechanics_of(recipe):
    """The set of mechanic names a recipe uses (its boards' legends, shapes and pictures)."""
    found = set()
    boards = [recipe] + ([recipe["second"]] if recipe.get("second") else [])
    for one in boards:
        for token in one["legend"].values():
            name, *covers = token.split("@")[0].split("/")
            for mechanic, matches in TOKEN_MECHANICS:
                if matches(name):
                    found.add(mechanic)
            for cover in covers:
                found.add(COVER_MECHANICS[cover.rstrip("123")])
        marks = set("".join(one["shape"]))
        if "#" in marks:
            found.add("walls")
        if "_" in marks:
            found.add("holes")
        if one.get("belts"):
            found.add("belts")
        if one.get("grows"):
            found.add("grows")
    if recipe.get("second"):
        found.add("second board")
    if recipe.get("source"):
        found.add("source")
    return found


# ---------------------------------------------------------------------------------------
# Boards


def mirror(rows, cols, cells):
    """`cells` and their mirror images across the board's middle column."""
    return {(r, c) for r, c in cells} | {(r, cols - 1 - c) for r, c in cells}


def draw_shape(rng, rows, cols, family):
    """A left-right symmetric board: the set of (row, column) that are no square, with the
    mark of each ("#" wall, "_" a hole pieces fall through)."""
    blank = {}
    half = (cols + 1) // 2
    if family == "corners":
        size = rng.choice([1, 2])
        for r, c in [(0, 0), (rows - 1, 0)] + ([(0, 1), (1, 0), (rows - 1, 1), (rows - 2, 0)]
                                               if size == 2 else []):
            blank.update({at: "#" for at in mirror(rows, cols, [(r, c)])})
    elif family == "notch":
        depth, width = rng.choice([2, 3]), rng.choice([1, 3])
        for r in range(depth):
            for c in range(cols // 2 - width // 2, cols // 2 + width // 2 + 1):
                blank[(r, c)] = "#"
    elif family == "pillars":
        row = rng.randrange(2, rows - 3)
        col = rng.randrange(1, half - 1)
        for r in range(row, row + rng.choice([1, 2])):
            blank.update({at: "#" for at in mirror(rows, cols, [(r, col)])})
    elif family == "holes":
        col = rng.randrange(1, half)
        top = rng.randrange(1, rows - 4)
        for r in range(top, top + rng.choice([2, 3])):
            blank.update({at: "_" for at in mirror(rows, cols, [(r, col)])})
    elif family == "hourglass":
        middle = rows // 2
        for r in range(middle - 1, middle + 1):
            blank.update({at: "#" for at in mirror(rows, cols, [(r, 0)])})
        if cols >= 9:
            blank.update({at: "#" for at in mirror(rows, cols, [(middle - 1, 1)])})
    elif family == "islands":
        row = rng.randrange(3, rows - 2)
        blank.update({(row, c): "#" for c in range(cols // 2 - 1, cols // 2 + 2)})
    elif family == "ledges":
        row = rng.randrange(2, rows - 3)
        width = rng.choice([2, 3])
        blank.update({at: "_" for at in mirror(rows, cols, [(row, c) for c in range(1, 1 + width)])})
    elif family == "diamond":
        for r, c in [(0, 0), (0, 1), (1, 0), (rows - 1, 0), (rows - 1, 1), (rows - 2, 0)]:
            blank.update({at: "#" for at in mirror(rows, cols, [(r, c)])})
        if cols >= 9:
            blank.update({at: "#" for at in mirror(rows, cols, [(0, 2)])})
    return blank


def free_squares(rows, cols, blank, taken, first_row=2, last_row=None):
    """Squares of the left half (with the middle column) nobody uses yet, to mirror."""
    last_row = rows - 1 if last_row is None else last_row
    return [(r, c) for r in range(first_row, last_row + 1) for c in range((cols + 1) // 2)
            if (r, c) not in blank and (r, c) not in taken
            and (r, cols - 1 - c) not in blank and (r, cols - 1 - c) not in taken]


def place(rng, rows, cols, blank, taken, count, first_row=2, last_row=None, spaced=True):
    """About `count` mirrored squares (pairs, and the middle column alone), kept apart so
    no wall of blockers cuts the board."""
    chosen = set()
    candidates = free_squares(rows, cols, blank, taken, first_row, last_row)
    rng.shuffle(candidates)
    for r, c in candidates:
        if len(chosen) >= count:
            break
        pair = mirror(rows, cols, [(r, c)])
        if spaced and any((r + dr, cc + dc) in chosen | taken
                          for _, cc in pair for dr, dc in ((0, 1), (0, -1), (1, 0), (-1, 0))):
            continue
        chosen |= pair
    return chosen


class Draft:
    """A board being drawn: its marks, legend, belts and growing squares."""

    def __init__(self, rows, cols, blank):
        self.rows, self.cols = rows, cols
        self.blank = dict(blank)
        self.marks = {}
        self.legend = {}
        self.belts = {}
        self.grows = set()
        self.letters = iter("ABCDEFGHIJKLMNPQRSTUVWYZabcdefghijklmnpqrtuwyz")

    def taken(self):
        return set(self.blank) | set(self.marks) | set(self.belts)

    def put(self, squares, token):
        letter = next((l for l, t in self.legend.items() if t == token), None)
        if letter is None:
            letter = next(self.letters)
            self.legend[letter] = token
        for at in squares:
            self.marks[at] = letter
        return len(squares)

    def picture(self, what):
        rows = []
        for r in range(self.rows):
            row = ""
            for c in range(self.cols):
                if what == "shape":
                    row += self.blank.get((r, c)) or self.marks.get((r, c), "o")
                elif what == "belts":
                    row += self.belts.get((r, c), ".")
                else:
                    row += "v" if (r, c) in self.grows else "."
            rows.append(row)
        return rows

    def board(self, levelgen):
        return levelgen.board(self.picture("shape"), self.legend,
                              self.picture("belts") if self.belts else None,
                              self.picture("grows") if self.grows else None)


# Blockers a generated level may place: how many squares (by the level's progress 0..1),
# the rows they may stand on, and what they add to the targets.
def put_blockers(rng, draft, mechanic, colours, progress, targets):
    rows = draft.rows
    amount = lambda low, high: int(round(low + (high - low) * progress * rng.uniform(0.6, 1.2)))
    if mechanic == "crate":
        layers = rng.choice(["crate1", "crate2"] + (["crate3"] if progress > 0.4 else []))
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(4, 8)), layers)
        targets["crate"] = targets.get("crate", 0) + n
    elif mechanic == "ice":
        layers = rng.choice(["./ice1", "./ice2"] + (["./ice3"] if progress > 0.5 else []))
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(6, 12),
                            spaced=False), layers)
        targets["ice"] = targets.get("ice", 0) + n
    elif mechanic == "pot":
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(4, 8),
                            first_row=0, last_row=rows // 2), "pot")
        targets["pot"] = targets.get("pot", 0) + n
    elif mechanic == "colour pot":
        colour = rng.choice(colours)
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(2, 4),
                            first_row=1), colour + "pot")
        targets["pot"] = targets.get("pot", 0) + n
    elif mechanic == "colour block":
        colour = rng.choice(colours)
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(2, 4)),
                      colour + "block")
        targets["block"] = targets.get("block", 0) + n
    elif mechanic == "bubble":
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(4, 8)),
                      "./bubble")
        targets["bubble"] = targets.get("bubble", 0) + n
    elif mechanic == "wire":
        layers = rng.choice(["./wire1"] + (["./wire2"] if progress > 0.7 else []))
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(3, 6)), layers)
        targets["wire"] = targets.get("wire", 0) + n
    elif mechanic == "chameleon":
        draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), amount(2, 4)),
                  rng.choice(colours) + "cham")
    elif mechanic == "metal":
        draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), 2, first_row=rows - 3,
                        last_row=rows - 2), "metal")
    elif mechanic == "box":
        draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), 2, first_row=rows - 1),
                  "box")
    elif mechanic == "toy":
        toys = place(rng, rows, draft.cols, draft.blank, draft.taken(), 2, first_row=3,
                     last_row=rows - 2)
        n = draft.put(toys, "toy/ice1")
        rim = {(r + dr, c + dc) for r, c in toys for dr, dc in ((0, 1), (0, -1), (1, 0), (-1, 0))}
        rim = {at for at in rim if 0 <= at[0] < rows and 0 <= at[1] < draft.cols} - draft.taken()
        ice = draft.put(rim, "./ice1")
        targets["toy"] = targets.get("toy", 0) + n
        if ice and progress > 0.5:
            targets["ice"] = targets.get("ice", 0) + ice
    elif mechanic == "time bomb":
        count = rng.choice([2, 2, 3, 4])
        bombs = place(rng, rows, draft.cols, draft.blank, draft.taken(), count, first_row=2,
                      last_row=rows - 3)
        for i, at in enumerate(sorted(bombs)):
            draft.put({at}, "%sbomb@%d" % (colours[i % len(colours)], rng.randrange(12, 19)))
        targets["bomb"] = targets.get("bomb", 0) + len(bombs)
    elif mechanic == "cup":
        col = draft.cols // 2 - 1
        top = {(0, col), (0, col + 1), (1, col), (1, col + 1)}
        lane = {(r, c) for r in range(rows) for c in (col, col + 1)}
        if lane & draft.taken():
            return
        draft.put(top, "cup")
        for c in (col, col + 1):
            draft.blank[(rows - 1, c)] = "x"
        targets["cup"] = targets.get("cup", 0) + 1
    elif mechanic in SINGLE_COLLECTABLES:
        name, target = SINGLE_COLLECTABLES[mechanic]
        count = 2 if mechanic == "key bag" else amount(3, 6)
        n = draft.put(place(rng, rows, draft.cols, draft.blank, draft.taken(), count), name)
        # A key bag hands out a key a hit for as long as the level lasts.
        targets[target] = targets.get(target, 0) + (n * rng.choice([3, 4]) if mechanic == "key bag" else n)
    elif mechanic in ("gold box", "books", "shelf"):
        if mechanic == "shelf" and len(colours) < 5:
            return  # a shelf holds the books of five colours
        name = {"gold box": "gold", "books": rng.choice([c for c in colours if c != "O"] or ["R"]) + "books",
                "shelf": "shelf"}[mechanic]
        boxes = put_two_by_two(rng, draft, name)
        hands = 6 if mechanic == "gold box" else 5
        targets["gold" if mechanic == "gold box" else "book"] = (
            targets.get("gold" if mechanic == "gold box" else "book", 0) + boxes * hands)


def put_two_by_two(rng, draft, name):
    """One or two mirrored two-by-two pieces on free squares of the middle rows: how many."""
    spots = []
    for r in range(2, draft.rows - 3):
        for c in range(0, draft.cols // 2 - 1):
            mirrored = draft.cols - 2 - c
            block = {(r + dr, c + dc) for dr in (0, 1) for dc in (0, 1)}
            other = {(r + dr, mirrored + dc) for dr in (0, 1) for dc in (0, 1)}
            if not (block | other) & draft.taken():
                spots.append((block, other))
    if not spots:
        return 0
    block, other = rng.choice(spots)
    if rng.random() < 0.5:
        draft.put(block | other, name)
        return 2
    # One in the middle when the width allows it, else one of the pair.
    middle = draft.cols // 2 - 1 if draft.cols % 2 == 0 else None
    top = min(r for r, _ in block)
    if middle is not None:
        centre = {(top + dr, middle + dc) for dr in (0, 1) for dc in (0, 1)}
        if not centre & draft.taken():
            draft.put(centre, name)
            return 1
    draft.put(block, name)
    return 1


def put_drops(rng, draft, targets):
    """Drop items from the spawn points, brought down to exits along the bottom row."""
    bottom = draft.rows - 1
    exits = [(bottom, c) for c in range(draft.cols)
             if (bottom, c) not in draft.blank and (bottom, c) not in draft.marks]
    if len(exits) < 3 or any((bottom, c) in draft.belts for c in range(draft.cols)):
        return None
    for at in exits:
        draft.blank[at] = "x"
    name = rng.choice(["drop1", "drop2"])
    placed = draft.put(place(rng, draft.rows, draft.cols, draft.blank, draft.taken(), 2,
                             first_row=0, last_row=1), name)
    targets[name] = placed + rng.randrange(3, 7)
    return (name, "", rng.choice([10, 15, 20]))


def put_belts(rng, draft):
    """A loop round the middle of the board, or two lanes that end at walls."""
    rows, cols = draft.rows, draft.cols
    if rng.random() < 0.5 and rows >= 7 and cols >= 7:
        top, left = rng.randrange(2, rows - 4), rng.choice([1, 2]) if cols >= 8 else 1
        bottom, right = top + rng.choice([2, 3]), cols - 1 - left
        ring = [(top, c) for c in range(left, right)] + [(r, right) for r in range(top, bottom)]
        ring += [(bottom, c) for c in range(right, left, -1)] + [(r, left) for r in range(bottom, top, -1)]
        if any(at in draft.blank or at in draft.marks for at in ring):
            return False
        for i, (r, c) in enumerate(ring):
            nr, nc = ring[(i + 1) % len(ring)]
            draft.belts[(r, c)] = {(0, 1): ">", (0, -1): "<", (1, 0): "v", (-1, 0): "^"}[(nr - r, nc - c)]
        return True
    upper = rng.randrange(2, rows - 4)
    lower = upper + rng.choice([2, 3])
    for row, arrow in ((upper, ">"), (lower, "<")):
        if any((row, c) in draft.marks for c in range(cols)):
            return False
        draft.blank[(row, 0)] = draft.blank[(row, cols - 1)] = "#"
        for c in range(1, cols - 1):
            draft.belts[(row, c)] = arrow
    return True


def put_grows(rng, draft):
    """The last rows are walls; the row above them grows the board downwards."""
    depth = rng.choice([2, 3])
    if draft.rows - depth < 6:
        return False
    edge = draft.rows - depth - 1
    if any((r, c) in draft.marks or (r, c) in draft.blank for r in range(edge, draft.rows)
           for c in range(draft.cols)):
        return False
    for r in range(edge + 1, draft.rows):
        for c in range(draft.cols):
            draft.blank[(r, c)] = "#"
    width = rng.choice([draft.cols, draft.cols - 2])
    start = (draft.cols - width) // 2
    draft.grows = {(edge, c) for c in range(start, start + width)}
    return True


# ---------------------------------------------------------------------------------------
# Levels

BLOCKERS = ["crate", "ice", "pot", "colour pot", "colour block", "bubble", "wire", "chameleon",
            "metal", "box", "toy", "time bomb", "cup", "gold box", "books", "shelf", "key bag",
            "fire house", "crown", "pearl", "letter"]
FAMILIES = ["full", "corners", "notch", "pillars", "holes", "hourglass", "islands", "ledges",
            "diamond"]
TARGETED = {"crate", "ice", "pot", "colour pot", "colour block", "bubble", "wire", "toy",
            "time bomb", "cup", "gold box", "books", "shelf", "key bag", "fire house", "crown",
            "pearl", "letter"}
BOARD_CHANGES = ["belts", "grows", "second board", "source", "drop item"]
# Collectables one square each: their legend name and target name.
SINGLE_COLLECTABLES = {"key bag": ("keybag", "key"), "fire house": ("lamp", "lamp"),
                       "crown": ("crown", "crown"), "pearl": ("pearl", "pearl"),
                       "letter": ("letter", "letter")}


def colours_for(rng, known_colours, progress, blockers):
    """More colours make smaller groups: a level with blockers gets one fewer than a plain
    one of its place would."""
    more = progress * (2.5 if blockers else 3.5) + rng.random() * (0.8 if blockers else 1.0)
    count = max(3, min(known_colours, 3 + int(more)))
    letters = list("RYBGPO"[:max(count, 4)])
    rng.shuffle(letters)
    return "".join(sorted(letters[:count], key="RYBGPO".index))


def generated(levelgen, seed, known, known_colours, progress):
    """One generated recipe from its seed and the mechanics met so far."""
    rng = random.Random(seed)
    rows = rng.choice([8, 9, 9, 10] if progress > 0.2 else [7, 8, 9])
    cols = rng.choice([7, 8, 9, 9])
    families = [f for f in FAMILIES if f == "full" or ("walls" in known and f not in ("holes", "ledges"))
                or ("holes" in known and f in ("holes", "ledges"))]
    family = rng.choice(families)
    draft = Draft(rows, cols, draw_shape(rng, rows, cols, family))
    blockers = [m for m in BLOCKERS if m in known]
    changes = [m for m in BOARD_CHANGES if m in known]
    mix = []
    if blockers:
        mix = rng.sample(blockers, min(len(blockers), rng.choice([0, 1, 1, 2, 2, 3]
                                                                    if progress > 0.3 else [0, 1, 1])))
    colours = colours_for(rng, known_colours, progress, bool(mix))
    change = rng.choice(changes) if changes and rng.random() < 0.35 else None
    if change == "second board":
        # The second board comes in once the first holds nothing its targets need: it
        # needs a blocker target on the first.
        needed = [m for m in blockers if m in TARGETED]
        if not needed:
            change = None
        elif not set(mix) & TARGETED:
            mix.append(rng.choice(needed))
    mix.sort(key=lambda m: m != "cup")  # the cup first: it needs its columns clear
    if change == "belts" and not put_belts(rng, draft):
        change = None
    if change == "grows" and not put_grows(rng, draft):
        change = None
    targets = {}
    for mechanic in mix:
        put_blockers(rng, draft, mechanic, colours, progress, targets)
    source = None
    if change == "drop item":
        source = put_drops(rng, draft, targets)
    if change == "source":
        source = ("pot", "", rng.choice([10, 15, 20, 25]))
        targets["pot"] = targets.get("pot", 0) + rng.randrange(6, 12)
    second = None
    if change == "second board":
        other = Draft(rows, cols, draw_shape(rng, rows, cols, rng.choice(families)))
        for mechanic in rng.sample(blockers, min(len(blockers), 1 + (progress > 0.5))) if blockers else []:
            put_blockers(rng, other, mechanic, colours, progress, targets)
        second = other.board(levelgen)
    # Blocker targets the board cannot show one at a time are dropped; one or two colours
    # fill up to the level's size.
    targets = {k: v for k, v in targets.items() if v > 0}
    while len(targets) > 3:
        targets.pop(rng.choice(sorted(targets)))
    wanted_colours = rng.choice([1, 1, 2] if targets else [1, 2, 2, 3])
    wanted_colours = min(wanted_colours, 4 - len(targets), len(colours))
    squares = rows * cols - len(draft.blank)
    for letter in rng.sample(colours, wanted_colours):
        size = squares * rng.uniform(0.22, 0.36) * (1.0 + progress) / max(1, wanted_colours) ** 0.5
        targets[letter] = int(round(min(40, max(12, size)) / 2)) * 2
    shape_board = draft.board(levelgen)
    return levelgen.level(25, colours, targets, (1000, 5000, 8000), shape_board["shape"],
                          shape_board["legend"], shape_board["belts"], shape_board["grows"],
                          second=second, source=source)


def frame(draft, groups, colours):
    """Placed pieces of other colours round each tutorial group ((squares, colour) pairs),
    so the group under the hand is the one the tutorial lights and no generated piece joins
    it; no two framing pieces of one colour touch."""
    colour_at = {at: colour for squares, colour in groups for at in squares}
    steps = ((0, 1), (0, -1), (1, 0), (-1, 0))
    for squares, _ in groups:
        for r, c in sorted(squares):
            for dr, dc in steps:
                at = (r + dr, c + dc)
                if (not (0 <= at[0] < draft.rows and 0 <= at[1] < draft.cols)
                        or at in draft.taken() or at in colour_at):
                    continue
                near = {colour_at.get((at[0] + a, at[1] + b)) for a, b in steps}
                free = [x for x in colours if x not in near]
                if free:
                    draft.put({at}, free[0])
                    colour_at[at] = free[0]


# Tutorial levels: a 7 x 7 board, the new thing beside a placed red group the hand points at.
def tutorial_level(levelgen, mechanic):
    rows, cols = 7, 7
    draft = Draft(rows, cols, {})
    group = {(5, 2), (5, 3), (5, 4)}
    draft.put(group, "R")
    beside = {(4, 2), (4, 3), (4, 4)}
    lit = set(group)
    targets = {}
    source = None
    second = None
    colours = "RYB"
    single = {"crate": "crate1", "pot": "pot", "colour pot": "Rpot", "colour block": "Rblock",
              "metal": "metal"}
    covers = {"ice": "./ice1", "bubble": "./bubble", "wire": "./wire1"}
    targets_of = {"crate": "crate", "pot": "pot", "colour pot": "pot", "colour block": "block",
                  "ice": "ice", "bubble": "bubble", "wire": "wire"}
    if mechanic in single or mechanic in covers:
        squares = beside | {(2, 1), (2, 5)}
        draft.put(squares, single.get(mechanic) or covers[mechanic])
        lit |= squares
        if mechanic in targets_of:
            targets[targets_of[mechanic]] = len(squares)
        else:
            targets["R"] = 12
    elif mechanic == "chameleon":
        draft.put(beside, "Ycham")
        lit |= beside
        targets["Y"] = 12
    elif mechanic == "toy":
        draft.put({(4, 3)}, "toy/ice1")
        draft.put({(4, 2), (4, 4)}, "./ice1")
        lit |= beside
        targets["toy"] = 1
    elif mechanic == "time bomb":
        draft.put({(4, 3)}, "Bbomb@9")
        draft.put({(2, 3)}, "Ybomb@12")
        lit |= {(4, 3), (2, 3)}
        targets["bomb"] = 2
    elif mechanic == "cup":
        draft.put({(0, 0), (0, 1), (1, 0), (1, 1)}, "cup")
        draft.blank[(6, 0)] = draft.blank[(6, 1)] = "x"
        for at in group:
            draft.marks.pop(at)
        draft.put({(5, 0), (5, 1)}, "R")
        group = {(5, 0), (5, 1)}
        lit = group | {(r, c) for r in range(rows) for c in (0, 1)}
        targets["cup"] = 1
    elif mechanic == "belts":
        for c in range(1, cols - 1):
            draft.belts[(3, c)] = ">"
        draft.blank[(3, 0)] = draft.blank[(3, cols - 1)] = "#"
        lit |= {(3, c) for c in range(1, cols - 1)}
        targets["Y"] = 14
    elif mechanic == "grows":
        rows = 7
        for c in range(cols):
            draft.blank[(6, c)] = "#"
        draft.marks = {}
        group = {(4, 2), (4, 3), (4, 4)}
        draft.put(group, "R")
        draft.grows = {(5, c) for c in range(cols)}
        lit = group | {(5, c) for c in range(cols)}
        targets["R"] = 14
    elif mechanic == "second board":
        draft.put({(2, 1), (2, 5)}, "crate1")
        lit |= {(2, 1), (2, 5)}
        other = Draft(rows, cols, {})
        other.put({(2, 2), (2, 4), (4, 1), (4, 5)}, "crate1")
        second = other.board(levelgen)
        targets["crate"] = 6
    elif mechanic in SINGLE_COLLECTABLES:
        name, target = SINGLE_COLLECTABLES[mechanic]
        squares = {(4, 2), (4, 4)}
        draft.put(squares, name)
        lit |= squares
        targets[target] = 4 if mechanic == "key bag" else 2
    elif mechanic in ("gold box", "books", "shelf"):
        name = {"gold box": "gold", "books": "Rbooks", "shelf": "shelf"}[mechanic]
        block = {(3, 2), (3, 3), (4, 2), (4, 3)}
        draft.put(block, name)
        lit |= block
        if mechanic == "shelf":
            colours = "RYBGP"  # a shelf holds the books of five colours
        targets["gold" if mechanic == "gold box" else "book"] = 6 if mechanic == "gold box" else 5
    elif mechanic == "drop item":
        for c in range(cols):
            draft.blank[(6, c)] = "x"
        # No source piece here: one the spawn points put on an exit at the start would be
        # taken at once and let the placed group fall from under the hand.
        draft.put({(4, 3)}, "drop1")
        lit |= {(r, 3) for r in range(rows)}
        targets["drop1"] = 1
    elif mechanic == "source":
        source = ("pot", "", 25)
        draft.put({(1, 3)}, "pot")
        lit |= {(r, 3) for r in range(rows)}
        targets["pot"] = 4
    frame(draft, [(group, "R")], colours)
    pointed = (5, 3) if (5, 3) in group else sorted(group)[0]
    tutorial = []
    for r in range(rows):
        tutorial.append("".join("1" if (r, c) == pointed else "*" if (r, c) in lit else "."
                                for c in range(cols)))
    made = draft.board(levelgen)
    return levelgen.level(20, colours, targets, (500, 3000, 5000), made["shape"], made["legend"],
                          made["belts"], made["grows"], second=second, tutorial=tutorial,
                          source=source)


def first_tutorial(levelgen):
    """The catalogue's first level: tap a group, twice, on a small board."""
    draft = Draft(6, 6, {})
    red, yellow = {(4, 0), (4, 1), (5, 0)}, {(4, 3), (4, 4), (5, 4)}
    draft.put(red, "R")
    draft.put(yellow, "Y")
    frame(draft, [(red, "R"), (yellow, "Y")], "RYB")
    tutorial = ["".join("1" if (r, c) == (5, 0) else "2" if (r, c) == (4, 4)
                        else "*" if (r, c) in red | yellow else "." for c in range(6))
                for r in range(6)]
    made = draft.board(levelgen)
    return levelgen.level(15, "RYB", {"R": 8, "Y": 8}, (500, 3000, 5000), made["shape"],
                          made["legend"], tutorial=tutorial)


# ---------------------------------------------------------------------------------------
# The catalogue


def fingerprint(levelgen, recipe):
    """A short digest of what makes a level itself: boards, colours, targets, source."""
    encoded = levelgen.encode(1, dict(recipe, moves=1, stars=(1, 2, 3)))
    key = {k: encoded[k] for k in ("color", "targets", "board", "mLevelCandySource",
                                   "sourceRows", "prob")}
    return hashlib.sha1(json.dumps(key, sort_keys=True).encode()).hexdigest()[:12]


def load_tuning():
    try:
        with open(TUNING, encoding="utf-8") as f:
            return json.load(f)["levels"]
    except FileNotFoundError:
        return {}


# The fingerprints of the unwinnable levels the last catalogue() passed over: tuning.json
# keeps these marks and forgets the others, which no draw reaches any more.
passed_over = set()


def catalogue(levelgen, hand_made):
    """[(recipe, kind)] of the whole catalogue in order; kind is "hand-made", "tutorial" or
    "generated"; tutorial and generated recipes carry their tuned numbers."""
    tuning = load_tuning()
    passed_over.clear()
    out = [(first_tutorial(levelgen), "tutorial")]
    known = set()
    colours = 3
    slot = 0
    seen = set()
    for recipe in hand_made:
        new = mechanics_of(recipe) - known
        for mechanic in TAUGHT:
            if mechanic in new:
                out.append((tutorial_level(levelgen, mechanic), "tutorial"))
        out.append((recipe, "hand-made"))
        known |= mechanics_of(recipe)
        for mechanic, after in INTRODUCED_AFTER.items():
            if after in new:
                out.append((tutorial_level(levelgen, mechanic), "tutorial"))
                known.add(mechanic)
        colours = max(colours, len(recipe["colours"]))
        for _ in range(GENERATED_AFTER):
            # Each slot draws from seeds of its own, so a level drawn again leaves the
            # levels of the other slots as they were.
            slot += 1
            seed = FIRST_SEED + SEEDS_A_SLOT * slot
            while True:
                made = generated(levelgen, seed, known, colours,
                                 min(1.0, len(out) / PROGRESS_SPAN))
                seed += 1
                try:
                    levelgen.encode(len(out) + 1, made)
                except levelgen.LevelError:
                    continue
                key = fingerprint(levelgen, made)
                if tuning.get(key, {}).get("unwinnable"):
                    passed_over.add(key)
                    continue
                if key in seen:
                    continue
                seen.add(key)
                out.append((made, "generated"))
                break
    tuned = []
    for recipe, kind in out:
        if kind != "hand-made":
            numbers = tuning.get(fingerprint(levelgen, recipe))
            if numbers:
                recipe = dict(recipe, moves=numbers["moves"], stars=tuple(numbers["stars"]))
        tuned.append((recipe, kind))
    return tuned

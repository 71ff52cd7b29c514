#!/usr/bin/env python3
"""Measures each level's moves and star scores with the level bot and writes them where the
catalogue keeps them.

    python3 tools/levelgen/tune.py BUILD_DIR             # prints what it would set
    python3 tools/levelgen/tune.py BUILD_DIR --apply     # writes tuning.json
    python3 tools/levelgen/levelgen.py                    # then regenerate the catalogue
    python3 tools/levelgen/tune.py BUILD_DIR --untuned --apply   # only levels not measured yet
    python3 tools/levelgen/tune.py BUILD_DIR --hand-made --apply # the hand-made ones too

BUILD_DIR is a built tree (hosts/tavrona and assets/ in it). Nothing is built here.

What is measured: the tutorial and generated levels of procedural.py, whose numbers go to
tuning.json (by each level's fingerprint); the hand-made levels of levelgen.py keep the
numbers their recipes write unless --hand-made is given, which rewrites those in place.

How: greedy's taps on one seed do not depend on the move count, so one run of each seed
with plenty of moves tells how many taps the seed needs to win. A level's moves are then
the count that wins the wanted share of seeds: all of them on the first --flat levels and
on tutorials (the fewest moves that win every seed, and a few more), then a share falling
in a straight line to --end at the last level, with a saw-tooth over it (SAW: a harder
level every few, an easier one after it). Seeds 1..20 are the ones the catalogue is
checked with; the further seeds keep the choice from fitting those 20 alone (the first
20 weigh twice), and at least MIN_CHECK_WINS of the 20 are won, so that a small change of
the board's rules does not break the promise. A generated level that no seed 1..20 wins
even with plenty of moves, or that needs more than MAX_GENERATED_MOVES for its share, is
marked unwinnable in tuning.json and the catalogue draws
another in its place (measure again with --untuned). With the moves chosen a second pass
plays every seed again and sets the star scores from greedy's won runs: one star at the
lowest score a run had when its last target fell (before bonus time adds 1,000 a move
left, so a win on the last move still earns it), two at the median final score, three at
the 85th percentile, each rounded to 50, then spread apart on the score ring
(spread_stars). Targets and shapes are not touched.
"""

import argparse
import concurrent.futures
import importlib.util
import json
import os
import re
import subprocess
import sys
import tempfile
import types

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK_SEEDS = 20
PLENTY = 150  # moves enough for every seed of every level to finish its targets
NEVER = 10**6  # taps of a seed that did not win even with PLENTY moves
MIN_CHECK_WINS = 2  # of seeds 1..20, at the chosen moves
MAX_GENERATED_MOVES = 45  # a generated level that needs more is drawn again
TUTORIAL_SPARE = 3  # moves over the fewest that win every seed of a tutorial
# The saw-tooth over the falling line, level by level: a harder level every five, an
# easier one after it.
SAW = [0.0, 0.04, 0.02, -0.14, 0.08]


def load_levelgen():
    found = importlib.util.spec_from_file_location("levelgen", os.path.join(HERE, "levelgen.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def load_catalogue(levelgen):
    """(procedural module, [(recipe, kind)]) of the whole catalogue."""
    sys.path.insert(0, HERE)
    import procedural
    encoder = types.SimpleNamespace(level=levelgen.level, board=levelgen.board,
                                    encode=levelgen.encode, LevelError=levelgen.LevelError)
    return procedural, encoder, procedural.catalogue(encoder, levelgen.LEVELS)


def write_catalogue(levelgen, recipes, path):
    text = levelgen.render([levelgen.encode(i + 1, r) for i, r in enumerate(recipes)])
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def play(build, catalogue, level, seed):
    """One greedy run of one level: (won, taps, score, score at the win before bonus time)."""
    command = [os.path.join(build, "hosts", "tavrona"), "bot", "--assets",
               os.path.join(build, "assets"), "--levels", catalogue, "--from", str(level),
               "--to", str(level), "--runs", "1", "--seed", str(seed), "--json"]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("level %d seed %d: the bot exited with %d: %s"
                           % (level, seed, done.returncode, done.stderr.strip()[-400:]))
    entry = json.loads(done.stdout)["levels"][0]
    return entry["wins"] == 1, entry["moves"], entry["score"], entry["scoreWhenWon"]


def play_all(build, catalogue, levels, seeds, jobs):
    """{(level, seed): play(...)} for every level of `levels` and seed, `jobs` bots at a time."""
    keys = [(level, seed) for level in levels for seed in range(1, seeds + 1)]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = pool.map(lambda key: play(build, catalogue, *key), keys)
        return dict(zip(keys, results))


def wanted_share(level, count, flat, end):
    if level <= flat or count <= flat:
        return 1.0
    line = 1.0 - (1.0 - end) * (level - flat) / (count - flat)
    return min(1.0, max(0.15, line + SAW[level % len(SAW)]))


def choose_moves(taps, share, recipe_moves, tutorial=False):
    """The move count whose share of won seeds is nearest `share` (seeds 1..20 weigh twice),
    with at least MIN_CHECK_WINS of seeds 1..20 won. A tutorial (or a level to win always)
    gets the fewest moves that win every seed it can win, and TUTORIAL_SPARE more."""
    check, rest = taps[:CHECK_SEEDS], taps[CHECK_SEEDS:]
    if share >= 1.0:
        if not tutorial:
            return recipe_moves
        won = [t for t in taps if t < NEVER]
        return max(won) + TUTORIAL_SPARE
    best = None
    for moves in range(1, PLENTY):
        error = 2 * (sum(t <= moves for t in check) / len(check) - share) ** 2
        if rest:
            error += (sum(t <= moves for t in rest) / len(rest) - share) ** 2
        if best is None or error < best[0] - 1e-12:
            best = (error, moves)
    moves = best[1]
    needed = sorted(check)[min(MIN_CHECK_WINS, len(check)) - 1]
    return max(moves, needed) if needed < NEVER else moves


def percentile(values, fraction):
    values = sorted(values)
    at = fraction * (len(values) - 1)
    low = int(at)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (at - low)


def star_scores(won_scores, win_scores):
    """Stars from greedy's won runs: `won_scores` their final scores, `win_scores` what they
    had when the last target fell. One star asks for no more than the lowest of the latter,
    so a win with no move left still earns it: bonus time adds 1,000 a move left, which a
    player who wins on the last move never gets."""
    one = max(int(min(win_scores) // 50 * 50), 50)
    two = max(int(round(percentile(won_scores, 0.5) / 50) * 50), one + 50)
    three = max(int(round(percentile(won_scores, 0.85) / 50) * 50), two + 50)
    return spread_stars(one, two, three)


def round_down_50(value):
    return int(value // 50 * 50)


def spread_stars(one, two, three):
    """Keeps the stars apart on the score ring, which places each at its share of the third
    star's score: greedy's won scores lie close together, and stars at 80 %, 90 % and 100 %
    of the ring overlap and say little. The first star goes no higher than half the third
    (a bare win still earns it) and the second lies between 65 % and 80 % of the third."""
    one = min(one, max(round_down_50(three * 0.5), 50))
    low, high = round_down_50(three * 0.65), round_down_50(three * 0.8)
    two = max(min(two, high), low, one + 50)
    return one, two, max(three, two + 50)


def apply_to_recipes(numbers):
    """Rewrites the moves and star scores in each level(...) line of levelgen.py."""
    path = os.path.join(HERE, "levelgen.py")
    with open(path, encoding="utf-8") as f:
        source = f.read()
    start = source.index("LEVELS = [")
    head = re.compile(r'level\(\d+, ("[A-Z]+", \{[^}]*\}), \([0-9, ]+\), ')
    found = iter(range(len(numbers) + 1))

    def replace(match):
        moves, stars = numbers[next(found)]
        return "level(%d, %s, (%d, %d, %d), " % ((moves, match.group(1)) + tuple(stars))

    body, changed = head.subn(replace, source[start:])
    if changed != len(numbers):
        raise RuntimeError("found %d level(...) lines in %s, expected %d"
                           % (changed, path, len(numbers)))
    with open(path, "w", encoding="utf-8") as f:
        f.write(source[:start] + body)


def measure(args, levelgen, recipes, measured, kinds):
    """The chosen moves of every level (those not measured keep theirs), every seed's run
    of the measured levels with them, and the generated levels no seed 1..20 wins."""
    count = len(recipes)
    with tempfile.TemporaryDirectory() as work:
        catalogue = os.path.join(work, "levels.json")
        write_catalogue(levelgen, [dict(r, moves=PLENTY) for r in recipes], catalogue)
        first = play_all(args.build, catalogue, measured, args.seeds, args.jobs)
        moves = [r["moves"] for r in recipes]
        unwinnable = []
        for level in measured:
            taps = [t if won else NEVER
                    for won, t, _, _ in (first[(level, s)] for s in range(1, args.seeds + 1))]
            if min(taps[:CHECK_SEEDS]) >= NEVER:
                unwinnable.append(level)
                continue
            tutorial = kinds[level - 1] == "tutorial"
            share = 1.0 if tutorial else wanted_share(level, count, args.flat, args.end)
            moves[level - 1] = choose_moves(taps, share, recipes[level - 1]["moves"], tutorial)
            if kinds[level - 1] == "generated" and moves[level - 1] > MAX_GENERATED_MOVES:
                # Its wins lie far apart: a player would find it a lottery.
                unwinnable.append(level)
        write_catalogue(levelgen, [dict(r, moves=m) for r, m in zip(recipes, moves)], catalogue)
        playable = [level for level in measured if level not in unwinnable]
        return moves, play_all(args.build, catalogue, playable, args.seeds, args.jobs), unwinnable


def write_tuning(procedural, encoder, recipes, kinds, numbers, unwinnable):
    """tuning.json: the numbers of every tutorial and generated level of the catalogue, by
    fingerprint, and the generated levels found unwinnable (kept, so they stay out)."""
    old = procedural.load_tuning()
    entries = {key: value for key, value in old.items()
               if value.get("unwinnable") and key in procedural.passed_over}
    for level, (recipe, kind) in enumerate(zip(recipes, kinds), 1):
        if kind == "hand-made":
            continue
        key = procedural.fingerprint(encoder, recipe)
        if level in unwinnable:
            entries[key] = {"unwinnable": True}
        elif level in numbers:
            moves, stars = numbers[level]
            entries[key] = {"moves": moves, "stars": list(stars)}
        elif key in old:
            entries[key] = old[key]
    with open(procedural.TUNING, "w", encoding="utf-8") as f:
        f.write('{"levels": {\n')
        f.write(",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v, sort_keys=True))
                           for k, v in sorted(entries.items())))
        f.write("\n}}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="a built tree with hosts/tavrona and assets/")
    parser.add_argument("--seeds", type=int, default=60, help="seeds a level (at least 20)")
    parser.add_argument("--flat", type=int, default=5, help="first levels won on every seed")
    parser.add_argument("--end", type=float, default=0.40, help="share won at the last level")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 4),
                        help="bots at a time (default 6: the machine is shared)")
    parser.add_argument("--apply", action="store_true", help="write the numbers")
    parser.add_argument("--from", type=int, default=1, dest="first",
                        help="measure levels from this one on; the others keep their numbers")
    parser.add_argument("--untuned", action="store_true",
                        help="measure only the levels tuning.json has no numbers for")
    parser.add_argument("--hand-made", action="store_true",
                        help="measure the hand-made levels too and rewrite their recipes "
                             "(with --untuned: the hand-made ones and the untuned ones)")
    args = parser.parse_args()
    if args.seeds < CHECK_SEEDS or not 0.0 < args.end <= 1.0 or args.jobs < 1:
        parser.error("--seeds must be at least %d, --end in (0, 1], --jobs at least 1"
                     % CHECK_SEEDS)
    if not os.access(os.path.join(args.build, "hosts", "tavrona"), os.X_OK):
        parser.error("%s has no hosts/tavrona" % args.build)

    levelgen = load_levelgen()
    procedural, encoder, entries = load_catalogue(levelgen)
    recipes = [dict(r) for r, _ in entries]
    kinds = [k for _, k in entries]
    count = len(recipes)
    if not 1 <= args.first <= count:
        parser.error("--from must name a level of the catalogue (1 to %d)" % count)
    tuning = procedural.load_tuning()
    def wanted(level):
        if kinds[level - 1] == "hand-made":
            return args.hand_made
        return not args.untuned or procedural.fingerprint(encoder, recipes[level - 1]) not in tuning
    measured = [level for level in range(args.first, count + 1) if wanted(level)]
    try:
        moves, second, unwinnable = measure(args, levelgen, recipes, measured, kinds)
    except (RuntimeError, ValueError, KeyError) as error:
        print("tune: %s" % error, file=sys.stderr)
        return 1

    numbers = {}
    print("level  kind       moves (was)  won 1-20  won 21-%d  stars (was)" % args.seeds)
    for level in measured:
        recipe = recipes[level - 1]
        if level in unwinnable:
            print("%5d  %-9s  never won on seeds 1..%d with %d moves, or needs over %d%s" % (
                level, kinds[level - 1], CHECK_SEEDS, PLENTY, MAX_GENERATED_MOVES,
                ": drawn again" if kinds[level - 1] == "generated" else ": lower its targets"))
            continue
        runs = [second[(level, s)] for s in range(1, args.seeds + 1)]
        won = [score for w, _, score, _ in runs if w]
        at_win = [score for w, _, _, score in runs if w]
        check = sum(w for w, _, _, _ in runs[:CHECK_SEEDS])
        rest = sum(w for w, _, _, _ in runs[CHECK_SEEDS:])
        stars = star_scores(won, at_win) if won else tuple(recipe["stars"])
        numbers[level] = (moves[level - 1], stars)
        print("%5d  %-9s  %5d (%3d)  %8d  %9d  %s (%s)" % (
            level, kinds[level - 1], moves[level - 1], recipe["moves"], check, rest,
            "/".join(map(str, stars)), "/".join(map(str, recipe["stars"]))))
    if args.apply:
        unwinnable_generated = [l for l in unwinnable if kinds[l - 1] == "generated"]
        write_tuning(procedural, encoder, recipes, kinds, numbers, unwinnable_generated)
        if args.hand_made:
            hand = [numbers.get(level, (recipes[level - 1]["moves"],
                                        tuple(recipes[level - 1]["stars"])))
                    for level in range(1, count + 1) if kinds[level - 1] == "hand-made"]
            apply_to_recipes(hand)
        print("tune: wrote the numbers into %s%s; now run levelgen.py" % (
            procedural.TUNING, " and levelgen.py's recipes" if args.hand_made else ""))
        if unwinnable_generated:
            print("tune: %d generated levels were never won and are drawn again: run tune.py "
                  "--untuned --apply after levelgen.py" % len(unwinnable_generated))
    return 0


if __name__ == "__main__":
    sys.exit(main())

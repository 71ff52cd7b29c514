#!/usr/bin/env python3
"""Checks that levelgen.py writes blockers, collectables, source pieces, belts, growing
squares, second boards and tutorials as the level file codes them, and refuses a recipe a
player could not play with a message naming the level and the fault; and that the catalogue
procedural.py builds teaches each mechanic with a tutorial where it first appears and holds
no two levels alike.

    python3 tools/levelgen/levelgen_test.py      # exit status 0 when all hold
"""

import importlib.util
import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("levelgen", os.path.join(HERE, "levelgen.py"))
levelgen = importlib.util.module_from_spec(found)
found.loader.exec_module(levelgen)
sys.path.insert(0, HERE)
import procedural  # noqa: E402

ENCODER = levelgen  # procedural takes the encoder's level, board, encode and LevelError


def refusal(test, shape, legend=None, **changes):
    """The message a recipe of `shape` with `changes` is refused with, as level 7."""
    refused = dict(levelgen.level(20, "RYB", {"R": 5}, (100, 200, 300), shape, legend),
                   **changes)
    with test.assertRaises(levelgen.LevelError) as caught:
        levelgen.encode(7, refused)
    test.assertIn("level 7", str(caught.exception))
    return str(caught.exception)


def recipe(shape, legend, targets=None, colours="RYB"):
    return levelgen.level(20, colours, targets or {"R": 10}, (100, 200, 300), shape, legend)


class LegendTest(unittest.TestCase):
    def test_pieces_and_covers_are_coded_as_the_level_file_reads_them(self):
        shape = ["oCio", "otbo", "UUxo", "UUxo"]
        legend = {"C": "crate3", "i": "./ice2", "t": "toy/ice1/wire2", "b": "Ybomb@12",
                  "U": "cup"}
        encoded = levelgen.encode(1, recipe(shape, legend))
        candies = encoded["board"][0]["candies"]
        cells = encoded["board"][0]["cells"]
        self.assertEqual(candies[0][1], 77)
        self.assertEqual(candies[0][2], 2 * 9 * 1000)  # a generated piece under two ice layers
        self.assertEqual(candies[1][1], (2 * 81 + 9) * 1000 + 95)
        self.assertEqual(candies[1][2], 12 * 1000000 + 12)
        # The cup stands on its top-left square; the other three are free.
        self.assertEqual([candies[2][0], candies[2][1], candies[3][0], candies[3][1]],
                         [81, 0, 0, 0])
        self.assertEqual([cells[2][2], cells[3][2]], [levelgen.EXIT, levelgen.EXIT])
        # A blocker on a column's top square still gets the column's spawn point.
        self.assertEqual(cells[0][1], levelgen.SPAWN)

    def test_blocker_targets_name_the_kind_the_target_bar_counts(self):
        shape = ["oCoi", "oCoo"]
        legend = {"C": "crate2", "i": "./ice1"}
        encoded = levelgen.encode(1, recipe(shape, legend, {"crate": 2, "ice": 1, "B": 5}))
        self.assertEqual(encoded["targets"][:3], [{"target": 75, "count": 2},
                                                  {"target": 92, "count": 1},
                                                  {"target": 3, "count": 5}])


class CollectableTest(unittest.TestCase):
    def test_a_box_under_ice_covers_its_top_left_square_and_feeds_the_square_it_starves(self):
        # The box stands on (1, 1)..(2, 2): (3, 1) below it can be fed neither straight
        # down nor by a slide past the box, so it gets a spawn point; (3, 2) slides in
        # from (2, 3).
        shape = ["oooo", "oGGo", "oGGo", "oooo"]
        encoded = levelgen.encode(1, recipe(shape, {"G": "gold/ice1"}, {"gold": 6}))
        candies = encoded["board"][0]["candies"]
        cells = encoded["board"][0]["cells"]
        self.assertEqual([candies[1][1], candies[1][2], candies[2][1], candies[2][2]],
                         [9 * 1000 + 96, 0, 0, 0])
        self.assertEqual([cells[3][1], cells[3][2]], [levelgen.SPAWN, levelgen.SQUARE])
        self.assertEqual(encoded["targets"][0], {"target": 137, "count": 6})

    def test_what_each_collectable_hands_out_is_what_its_target_may_ask(self):
        shape = ["RRoK", "RRoL", "oooP"]
        legend = {"R": "Rbooks", "K": "keybag", "L": "letter", "P": "pearl"}
        levelgen.encode(1, recipe(shape, legend, {"book": 5, "key": 40, "letter": 1,
                                                  "pearl": 1}))
        with self.assertRaises(levelgen.LevelError) as caught:
            levelgen.encode(1, recipe(shape, legend, {"book": 6}))
        self.assertIn("6 of book to collect, and the board holds 5", str(caught.exception))

    def test_a_source_piece_comes_from_its_columns_or_by_chance(self):
        def encoded(source, targets):
            return levelgen.encode(1, levelgen.level(20, "RYB", targets, (100, 200, 300),
                                                     ["ooo", "xxx"], source=source))
        by_column = encoded(("drop1", "13", 0), {"drop1": 12})
        self.assertEqual((by_column["mLevelCandySource"], by_column["sourceRows"],
                          by_column["prob"]), (72, "13", 0))
        by_chance = encoded(("letter", "", 20), {"letter": 4})
        self.assertEqual((by_chance["mLevelCandySource"], by_chance["sourceRows"],
                          by_chance["prob"]), (105, "", 20))
        cases = [
            (("gold", "1", 0), "no piece a spawn point can bring"),
            (("crate1", "1", 0), "no piece a spawn point can bring"),
            (("drop9", "1", 0), "no piece a spawn point can bring"),
            (("drop1", "4", 0), "not 1-based columns"),
            (("drop1", "0", 0), "not 1-based columns"),
            (("drop1", "", 0), "1 to 100"),
        ]
        for source, fault in cases:
            with self.subTest(source=source):
                with self.assertRaises(levelgen.LevelError) as caught:
                    encoded(source, {"R": 5})
                self.assertIn(fault, str(caught.exception))


class BoardChangeTest(unittest.TestCase):
    def test_belt_arrows_become_the_tile_kinds_of_their_turns(self):
        # A clockwise ring, and a lane to the right that ends at the wall.
        belts = [">>v.", "^.v.", "^<<.", ">>.."]
        shape = ["oooo", "oooo", "oooo", "oo##"]
        encoded = levelgen.encode(1, levelgen.level(20, "RYB", {"R": 5}, (100, 200, 300),
                                                    shape, belts=belts))
        kinds = [[code // 1000 % 100 for code in row[:4]]
                 for row in encoded["board"][0]["cells"][:4]]
        self.assertEqual(kinds, [[1, 12, 2, 0], [10, 0, 11, 0], [4, 9, 3, 0], [12, 12, 0, 0]])

    def test_a_growing_square_and_a_second_board(self):
        second = levelgen.board(["oC", "oo", "##"], {"C": "crate1"}, grows=["..", "v.", ".."])
        encoded = levelgen.encode(1, levelgen.level(
            20, "RYB", {"crate": 2}, (100, 200, 300), ["oC", "oo", "##"], {"C": "crate1"},
            grows=["..", ".v", ".."], second=second))
        first, then = encoded["board"]
        self.assertEqual(first["cells"][1][1] // 100000000, 2)
        self.assertEqual(then["cells"][1][0] // 100000000, 2)
        self.assertEqual(then["candies"][0][1], 75)


class TutorialTest(unittest.TestCase):
    def test_tutorial_squares_and_source_pots_are_coded_as_the_level_file_reads_them(self):
        shape = ["RRo", "ooo", "oYY"]
        tutorial = ["1*.", "...", ".2*"]
        encoded = levelgen.encode(1, levelgen.level(
            20, "RYB", {"pot": 9}, (100, 200, 300), shape, {"R": "R", "Y": "Y"},
            tutorial=tutorial, source=("pot", "", 25)))
        cells = encoded["board"][0]["cells"]
        # Q = 3 * (step + 1): step 1 pointed first, step 0 lit, none darkened.
        self.assertEqual([cells[0][0] // 100000000, cells[0][1] // 100000000, cells[0][2]],
                         [6, 3, levelgen.SPAWN])
        self.assertEqual(cells[2][1] // 100000000, 9)
        self.assertEqual((encoded["mLevelCandySource"], encoded["sourceRows"], encoded["prob"]),
                         (71, "", 25))
        # Source columns always bring the piece; the chance is then not used.
        encoded = levelgen.encode(1, levelgen.level(20, "RYB", {"R": 5}, (100, 200, 300), shape,
                                                    {"R": "R", "Y": "Y"}, source=("pot", "13", 40)))
        self.assertEqual((encoded["sourceRows"], encoded["prob"]), ("13", 0))

    def test_tutorials_a_level_could_not_play_are_refused(self):
        def refused(**changes):
            return refusal(self, ["RRo", "ooo", "ooY"], {"R": "R", "Y": "Y"}, **changes)
        cases = [
            ({"tutorial": ["*..", "...", "..."]}, "no square is pointed at first"),
            ({"tutorial": ["...", "...", "..1"]}, "no group of two"),
            ({"tutorial": ["..1", "...", "..."]}, "no group of two"),
            ({"tutorial": ["6..", "...", "..."]}, "unknown mark"),
        ]
        for changes, fault in cases:
            with self.subTest(changes=changes):
                self.assertIn(fault, refused(**changes))


class CatalogueTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entries = procedural.catalogue(ENCODER, levelgen.LEVELS)
        cls.encoded = [levelgen.encode(i + 1, r) for i, (r, _) in enumerate(cls.entries)]

    def test_no_two_levels_have_the_same_boards_and_targets(self):
        seen = {}
        for number, level in enumerate(self.encoded, 1):
            key = json.dumps([level["board"], level["targets"]], sort_keys=True)
            self.assertNotIn(key, seen, "levels %d and %d are alike" % (seen.get(key, 0), number))
            seen[key] = number

    def test_every_hand_made_level_keeps_its_order_and_each_mechanic_comes_with_a_tutorial(self):
        kinds = [kind for _, kind in self.entries]
        hand = [recipe for recipe, kind in self.entries if kind == "hand-made"]
        self.assertEqual(hand, levelgen.LEVELS)
        self.assertEqual(kinds[0], "tutorial")
        met = set()
        for number, (recipe, kind) in enumerate(self.entries, 1):
            new = procedural.mechanics_of(recipe) - met
            taught = sorted(m for m in new if m in procedural.TAUGHT)
            if taught:
                self.assertEqual(kind, "tutorial", "level %d brings %s" % (number, taught))
                self.assertEqual(len(taught), 1, "level %d brings %s at once" % (number, taught))
                self.assertTrue(recipe.get("tutorial"))
            met |= procedural.mechanics_of(recipe)
        self.assertEqual(met & set(procedural.TAUGHT), set(procedural.TAUGHT))

    def test_the_same_seed_draws_the_same_level_and_a_tuned_number_follows_its_level(self):
        known = {"crate", "ice", "walls", "belts"}
        one = procedural.generated(ENCODER, 1234, known, 4, 0.5)
        self.assertEqual(one, procedural.generated(ENCODER, 1234, known, 4, 0.5))
        self.assertNotEqual(procedural.fingerprint(ENCODER, one),
                            procedural.fingerprint(ENCODER, procedural.generated(
                                ENCODER, 1235, known, 4, 0.5)))
        # Moves and stars are no part of what makes a level itself.
        self.assertEqual(procedural.fingerprint(ENCODER, one),
                         procedural.fingerprint(ENCODER, dict(one, moves=3, stars=(1, 2, 3))))


class RefusalTest(unittest.TestCase):
    def refused(self, shape, legend, targets=None):
        with self.assertRaises(levelgen.LevelError) as caught:
            levelgen.encode(7, recipe(shape, legend, targets))
        message = str(caught.exception)
        self.assertTrue(message.startswith("level 7"), message)
        return message

    def test_broken_legends_are_refused(self):
        cases = [
            ({"C": "crate9"}, "no piece is called"),
            ({"C": "./ice4"}, "no cover is called"),
            ({"C": "./ice1/ice2"}, "two ice covers"),
            ({"C": "Rbomb"}, "counts moves"),
            ({"C": "R@3"}, "counts moves"),
            ({"C": "Rbomb@0"}, "1 to 99"),
            ({"C": "Rbomb@100"}, "1 to 99"),
            ({"o": "crate1"}, "no single free mark"),
        ]
        for legend, fault in cases:
            with self.subTest(legend=legend):
                self.assertIn(fault, self.refused(["oCo", "ooo"], legend))

    def test_a_two_by_two_piece_must_fill_a_block_and_only_a_fixed_one_takes_a_cover(self):
        self.assertIn("2 x 2", self.refused(["UUo", "Uoo"], {"U": "cup"}))
        self.assertIn("2 x 2", self.refused(["ooU", "ooU"], {"U": "cup"}))
        self.assertIn("2 x 2", self.refused(["SSo", "Soo"], {"S": "shelf"}))
        self.assertIn("takes no cover", self.refused(["UUo", "UUo"], {"U": "cup/ice1"}))

    def test_belts_growing_squares_and_boards_a_level_could_not_play_are_refused(self):
        def refused(**changes):
            return refusal(self, ["ooo", "o#o", "ooo"], **changes)
        cases = [
            ({"belts": [".>>", "...", "..."]}, "leads off the board"),
            ({"belts": ["v..", "...", "..."]}, None),
            ({"belts": ["><.", "...", "..."]}, "turns back on itself"),
            ({"belts": [">v<", "...", "..."]}, "fed by two belts"),
            ({"belts": ["...", ".>.", "..."]}, "no square"),
            ({"belts": ["..", "..", ".."]}, "drawn 3 x 2"),
            ({"grows": ["...", "...", "v.."]}, "no blank below"),
            ({"grows": ["v..", "...", "..."]}, "no blank below"),
            ({"grows": ["...", "...", "..."], "belts": ["x..", "...", "..."]}, "unknown mark"),
            ({"grows": [".^.", "...", "..."]}, "downwards only"),
            ({"second": levelgen.board(["oo", "oo"])}, "second board is 2 x 2"),
        ]
        for changes, fault in cases:
            with self.subTest(changes=changes):
                if fault is None:
                    recipe = dict(levelgen.level(20, "RYB", {"R": 5}, (100, 200, 300),
                                                 ["ooo", "o#o", "ooo"]), **changes)
                    levelgen.encode(7, recipe)  # a lane into a wall is fine
                else:
                    self.assertIn(fault, refused(**changes))

    def test_targets_the_board_cannot_meet_are_refused(self):
        self.assertIn("board holds 1",
                      self.refused(["oCo", "ooo"], {"C": "crate3"}, {"crate": 2}))
        self.assertIn("no target is called",
                      self.refused(["oCo", "ooo"], {"C": "crate3"}, {"crates": 1}))
        self.assertIn("not in play", self.refused(["ooo"], {}, {"O": 3}))


if __name__ == "__main__":
    unittest.main()

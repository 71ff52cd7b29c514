"""The asset generator itself: packing, the atlas file, repeatable output, and clear
refusals of broken recipes (each naming the recipe and the entry at fault)."""

import json
import os
import plistlib
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("TAVRONA_SOURCE_DIR",
                        os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
ASSETGEN = os.path.join(SOURCE, "tools", "assetgen")
sys.path.insert(0, ASSETGEN)

import art  # noqa: E402,F401  (registers the drawers)
import atlas  # noqa: E402
import fontgen  # noqa: E402
import music  # noqa: E402
import pack  # noqa: E402
import sfx  # noqa: E402
from registry import RecipeError  # noqa: E402


class TempDir(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="assetgen-test-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    def write_json(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(data if isinstance(data, str) else json.dumps(data))
        return path


class PackTest(unittest.TestCase):
    def test_random_sets_fit_a_power_of_two_page_without_overlap(self):
        rnd = random.Random(5)
        for case in range(40):
            frames = {"f%d" % i: (rnd.randint(1, 180), rnd.randint(1, 180)) for i in range(rnd.randint(1, 120))}
            (pw, ph), placed = pack.pack(frames, padding=2)
            self.assertEqual(pw & (pw - 1), 0)
            self.assertEqual(ph & (ph - 1), 0)
            self.assertEqual(set(placed), set(frames))
            boxes = []
            for name, (x, y, w, h) in placed.items():
                self.assertEqual((w, h), frames[name])
                # The padding round each frame must be on the page too: the edge pixels
                # are extruded into it.
                self.assertTrue(x >= 2 and y >= 2 and x + w + 2 <= pw and y + h + 2 <= ph, (case, name))
                boxes.append((x - 2, y - 2, x + w + 2, y + h + 2, name))
            for i, a in enumerate(boxes):
                for b in boxes[i + 1:]:
                    apart = a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]
                    self.assertTrue(apart, "case %d: %s overlaps %s" % (case, a[4], b[4]))

    def test_more_than_one_page_holds_is_refused(self):
        with self.assertRaises(pack.PackError):
            pack.pack({"f%d" % i: (1000, 1000) for i in range(5)})


class AtlasTest(TempDir):
    RECIPE = {
        "plist": "images/plist/test.plist",
        "page": "images/plist/test.png",
        "frames": [
            {"name": "images/plist/test/block_{n}.png", "draw": "piece", "each": "colour"},
            {"name": "images/plist/test/box_{layers}.png", "draw": "crate",
             "each": [{"layers": 1}, {"layers": 3}]},
            {"name": "images/plist/test/icon.png", "draw": "key", "size": [40, 30]},
        ],
    }

    def build(self, out):
        recipe = self.write_json("atlas.json", self.RECIPE)
        atlas.build(recipe, out)
        with open(os.path.join(out, "images/plist/test.plist"), "rb") as f:
            plist_bytes = f.read()
        with open(os.path.join(out, "images/plist/test.png"), "rb") as f:
            return plist_bytes, f.read()

    def test_plist_lists_every_frame_inside_the_page_it_names(self):
        plist_bytes, _ = self.build(os.path.join(self.dir, "a"))
        data = plistlib.loads(plist_bytes)
        self.assertEqual(data["metadata"]["textureFileName"], "test.png")
        pw, ph = map(int, re.findall(r"\d+", data["metadata"]["size"]))
        names = set(data["frames"])
        self.assertEqual(names, {"images/plist/test/block_%d.png" % n for n in range(6)}
                         | {"images/plist/test/box_1.png", "images/plist/test/box_3.png",
                            "images/plist/test/icon.png"})
        for name, frame in data["frames"].items():
            x, y, w, h = map(int, re.findall(r"\d+", frame["frame"]))
            self.assertFalse(frame["rotated"])
            self.assertEqual(frame["sourceSize"], "{%d,%d}" % (w, h), name)
            self.assertTrue(x + w <= pw and y + h <= ph, name)
        x, y, w, h = map(int, re.findall(r"\d+", data["frames"]["images/plist/test/icon.png"]["frame"]))
        self.assertEqual((w, h), (40, 30))

    def test_same_recipe_gives_the_same_bytes(self):
        self.assertEqual(self.build(os.path.join(self.dir, "a")), self.build(os.path.join(self.dir, "b")))


class BrokenRecipeTest(TempDir):
    """Every way a recipe can be wrong stops with a message naming what is wrong."""

    def atlas_with(self, frames):
        return self.write_json("broken.json", {"plist": "x.plist", "page": "x.png", "frames": frames})

    def test_atlas_recipe_faults_are_named(self):
        cases = [
            ([{"name": "a.png", "draw": "no_such_drawer"}], ["a.png", "no_such_drawer"]),
            ([{"name": "a.png", "draw": "piece", "colour": "red", "shine": 3}], ["a.png", "shine"]),
            ([{"name": "a.png", "draw": "crate", "layers": 4}], ["a.png", "1 to 3 layers"]),
            ([{"name": "a.png", "draw": "piece", "colour": "teal"}], ["a.png", "teal"]),
            ([{"name": "a.png", "draw": "piece", "colour": "red"},
              {"name": "a.png", "draw": "piece", "colour": "blue"}], ["a.png", "twice"]),
            ([{"name": "a_{n}.png", "draw": "piece", "each": "colours"}], ["a_{n}.png", "each"]),
            ([{"name": "a_{m}.png", "draw": "piece", "each": "colour"}], ["a_{m}.png"]),
            ([{"draw": "piece"}], ["needs a name"]),
            ([{"name": "a.png", "draw": "piece", "colour": "red", "size": [0, 10]}], ["a.png", "size"]),
        ]
        for frames, words in cases:
            recipe = self.atlas_with(frames)
            with self.assertRaises(RecipeError) as caught:
                atlas.build(recipe, os.path.join(self.dir, "out"))
            for word in words:
                self.assertIn(word, str(caught.exception), frames)

    def test_unreadable_or_missing_recipe_is_named(self):
        bad = self.write_json("bad.json", "{ not json")
        for path in (bad, os.path.join(self.dir, "absent.json")):
            with self.assertRaises(RecipeError) as caught:
                atlas.build(path, self.dir)
            self.assertIn(path, str(caught.exception))

    def test_command_line_fails_with_one_line_and_no_stamp(self):
        recipe = self.atlas_with([{"name": "a.png", "draw": "no_such_drawer"}])
        stamp = os.path.join(self.dir, "atlas.stamp")
        result = subprocess.run([sys.executable, "-B", os.path.join(ASSETGEN, "assetgen.py"), "atlas", "--recipe",
                                 recipe, "--out", self.dir, "--stamp", stamp], capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r"^assetgen: error: .*broken\.json.*a\.png.*no_such_drawer'\n$")
        self.assertFalse(os.path.exists(stamp))

    def test_sound_recipe_faults_are_named(self):
        cases = [
            ({"Long.mp3": {"layers": [{"type": "tone", "hz": 440, "dur": 2.0}]}}, "Long.mp3", "1.5"),
            ({"Odd.mp3": {"layers": [{"type": "buzz", "dur": 0.1}]}}, "Odd.mp3", "buzz"),
            ({"Odd.mp3": {"layers": [{"type": "tone", "hz": 440, "dur": 0.1, "pitch": 2}]}}, "Odd.mp3", "pitch"),
            ({"Odd.mp3": {"layers": [{"type": "tone", "dur": 0.1}]}}, "Odd.mp3", "hz or note"),
            ({"Odd.wav": {"layers": [{"type": "tone", "hz": 440, "dur": 0.1}]}}, "Odd.wav", ".mp3"),
        ]
        for effects, name, word in cases:
            recipe = self.write_json("effects.json", {"effects": effects})
            with self.assertRaises(RecipeError) as caught:
                sfx.build(recipe, name, self.dir)
            self.assertIn(name, str(caught.exception))
            self.assertIn(word, str(caught.exception))
        with self.assertRaises(RecipeError) as caught:
            sfx.build(recipe, "Absent.mp3", self.dir)
        self.assertIn("Absent.mp3", str(caught.exception))

    def test_music_bar_of_the_wrong_length_is_named(self):
        recipe = self.write_json("tune.json", {"file": "music/t.ogg", "bpm": 120, "chords": ["C", "G"],
                                               "melody": "C5:8 | D5:4 E5:2"})
        with self.assertRaises(RecipeError) as caught:
            music.build(recipe, self.dir)
        self.assertIn("tune.json", str(caught.exception))
        self.assertIn("bar 2", str(caught.exception))

    def test_font_whose_source_is_missing_is_named(self):
        recipe = self.write_json("font.json", {"fnt": "Font/x.fnt", "page": "Font/x.png",
                                               "font": "/nonexistent/Face.ttf", "size": 20, "outline": 2,
                                               "fill": ["#FFFFFF", "#FFFFFF"], "outline_colour": "#000000"})
        with self.assertRaises(RecipeError) as caught:
            fontgen.build(recipe, self.dir)
        self.assertIn("/nonexistent/Face.ttf", str(caught.exception))


class SoundDeterminismTest(TempDir):
    def test_same_effect_recipe_gives_the_same_file(self):
        recipe = self.write_json("effects.json", {"effects": {"Pop.mp3": {"layers": [
            {"type": "tone", "hz": [800, 400], "dur": 0.2},
            {"type": "noise", "dur": 0.1, "lowpass": 3000}]}}})
        sfx.build(recipe, "Pop.mp3", os.path.join(self.dir, "a"))
        sfx.build(recipe, "Pop.mp3", os.path.join(self.dir, "b"))
        with open(os.path.join(self.dir, "a", "Pop.mp3"), "rb") as a, \
                open(os.path.join(self.dir, "b", "Pop.mp3"), "rb") as b:
            self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    unittest.main()

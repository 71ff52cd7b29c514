"""The built sounds, decoded the way a player's device would: every effect and both
music loops decode; effects are short, peak near -3 dBFS, start and end without a click
and sit within a narrow band of loudness; the loops have exactly the length of their
bars, join without a jump, and play quieter than the effects."""

import io
import json
import math
import os
import subprocess
import unittest
import wave
from array import array

ASSETS = os.environ.get("TAVRONA_ASSET_DIR")
SOURCE = os.environ.get("TAVRONA_SOURCE_DIR",
                        os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))


def manifest_sounds():
    with open(os.path.join(SOURCE, "assets", "manifest.txt"), encoding="utf-8") as f:
        return [line.split()[1] for line in f if line.startswith("sound ")]


def decode(path):
    """(samples of the first channel as floats, sample rate)."""
    if path.endswith(".mp3"):
        cmd = ["lame", "--quiet", "--decode", path, "-"]
    else:
        cmd = ["oggdec", "--quiet", "-o", "-", path]
    result = subprocess.run(cmd, capture_output=True, check=False)
    if result.returncode != 0 or not result.stdout:
        raise AssertionError("%s does not decode: %s" % (path, result.stderr.decode(errors="replace")))
    with wave.open(io.BytesIO(result.stdout)) as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        frames = w.readframes(w.getnframes())
    if width != 2:
        raise AssertionError("%s decodes to %d-byte samples" % (path, width))
    pcm = array("h", frames)
    return [v / 32768.0 for v in pcm[::channels]], rate


def db(value):
    return 20 * math.log10(max(value, 1e-9))


def active_rms(samples):
    loud = [v * v for v in samples if abs(v) > 0.01]
    return math.sqrt(sum(loud) / len(loud)) if loud else 0.0


@unittest.skipUnless(ASSETS, "TAVRONA_ASSET_DIR names the built asset tree")
class SoundTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.decoded = {}
        for name in manifest_sounds():
            cls.decoded[name] = decode(os.path.join(ASSETS, "music", name))

    def effects(self):
        return {n: d for n, d in self.decoded.items() if n.endswith(".mp3")}

    def test_effects_are_short_normalised_and_click_free(self):
        for name, (samples, rate) in self.effects().items():
            with self.subTest(name):
                # The MP3 encoder adds about 50 ms of its own delay and padding.
                self.assertLess(len(samples) / rate, 1.6)
                # MP3 smears peaks a little; a dense sound may stand back a few dB.
                self.assertTrue(-5.0 <= db(max(abs(v) for v in samples)) <= -2.0)
                # A faded edge starts and ends near silence; a cut one jumps at once.
                self.assertLess(max(abs(v) for v in samples[:10]), 0.1)
                self.assertLess(max(abs(v) for v in samples[-10:]), 0.1)

    def test_effects_loudness_is_matched(self):
        levels = {n: db(active_rms(s)) for n, (s, _) in self.effects().items()}
        middle = sorted(levels.values())[len(levels) // 2]
        outliers = {n: round(v - middle, 1) for n, v in levels.items() if abs(v - middle) > 6.0}
        self.assertEqual(outliers, {}, "dB away from the median loudness")

    def test_music_loops_have_the_length_of_their_bars_and_join_smoothly(self):
        recipes = {}
        folder = os.path.join(SOURCE, "assets", "sound", "music")
        for recipe in os.listdir(folder):
            with open(os.path.join(folder, recipe), encoding="utf-8") as f:
                design = json.load(f)
            recipes[os.path.basename(design["file"])] = design
        for name, (samples, rate) in self.decoded.items():
            if not name.endswith(".ogg"):
                continue
            with self.subTest(name):
                design = recipes[name]
                bars = len(design["chords"])
                self.assertTrue(16 <= bars <= 32)
                self.assertEqual(len(samples), round(bars * 4 * 60.0 / design["bpm"] * rate))
                steps = sorted(abs(samples[i + 1] - samples[i]) for i in range(0, len(samples) - 1, 7))
                typical = steps[int(len(steps) * 0.99)]
                self.assertLessEqual(abs(samples[0] - samples[-1]), typical)

    def test_music_plays_quieter_than_the_effects(self):
        effect_peak = min(max(abs(v) for v in s) for s, _ in self.effects().values())
        effect_rms = sorted(active_rms(s) for s, _ in self.effects().values())
        for name, (samples, _) in self.decoded.items():
            if name.endswith(".ogg"):
                with self.subTest(name):
                    self.assertLess(max(abs(v) for v in samples), effect_peak)
                    self.assertLess(active_rms(samples), effect_rms[len(effect_rms) // 2])


if __name__ == "__main__":
    unittest.main()

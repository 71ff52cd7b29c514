"""Music loops: a small sequencer that plays a written tune over a chord progression.

A music recipe gives the tempo, one chord per bar, the melody as note tokens
("E5:2" is E5 for two eighths, "r:2" a rest; "|" separates bars and is checked), a bass
pattern and a comping style played from each bar's chord, and drum patterns of sixteen
steps per bar. Instruments are synthesised once per pitch and length and reused.

The loop is seamless: the buffer is exactly the length of the bars, and any note tail
that runs past the end is mixed back in at the start (synth.add_wrapped), so the last
bar flows into the first as it would in a repeat. There is therefore no fade at the
loop point. Loops are mastered quieter than the effects (peak at "level" dBFS, -9 by
default), so effects always sit on top.
"""

import os
import re

import encode
import recipe
import synth
from registry import RecipeError

_NOTE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
_SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_CHORD = re.compile(r"^([A-G][#b]?)(m|maj7|m7|7|sus4)?$")
_CHORD_SHAPES = {None: (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
                 "m7": (0, 3, 7, 10), "sus4": (0, 5, 7)}
_DEGREES = ("R", "3", "5", "8")


def note_number(token):
    m = _NOTE.match(token)
    if not m:
        raise RecipeError("bad note %r" % token)
    letter, accidental, octave = m.groups()
    n = _SEMITONES[letter] + {"#": 1, "b": -1, "": 0}[accidental]
    return 12 * (int(octave) + 1) + n


def chord_notes(symbol):
    """The chord's pitch classes as semitones above C, root first."""
    m = _CHORD.match(symbol)
    if not m:
        raise RecipeError("bad chord %r" % symbol)
    root = note_number(m.group(1) + "4") - 60
    return [(root + i) % 12 for i in _CHORD_SHAPES[m.group(2)]], root % 12


class Instruments:
    """The band: every voice is a function of (frequency, seconds) -> samples, cached."""

    def __init__(self):
        self.cache = {}

    def play(self, name, hz, seconds):
        key = (name, round(hz, 3), round(seconds, 4))
        if key not in self.cache:
            self.cache[key] = self._make(name, hz, seconds)
        return self.cache[key]

    @staticmethod
    def _make(name, hz, seconds):
        if name == "marimba":
            body = synth.bell(hz, seconds + 0.35, decay=5.5, ratio=4.0, index=0.9, attack=0.003)
            return synth.add(body, synth.tone(hz * 2, 0.12, "sine", 0.002, 30), 0, 0.25)
        if name == "pluck":
            body = synth.tone(hz, seconds + 0.25, "triangle", 0.004, 4.0, hold=seconds * 0.5)
            return synth.add(body, synth.tone(hz * 2, seconds + 0.1, "square", 0.003, 12), 0, 0.12)
        if name == "flute":
            return synth.tone(hz, seconds + 0.12, "sine", 0.03, 1.2, hold=seconds * 0.8, vibrato=0.004, vib_rate=5)
        if name == "bass":
            return synth.tone(hz, seconds + 0.06, "triangle", 0.006, 3.0, hold=seconds * 0.7)
        if name == "pad":
            return synth.tone(hz, seconds + 0.3, "organ", 0.12, 0.9, hold=seconds * 0.6)
        if name == "stab":
            return synth.tone(hz, seconds + 0.05, "organ", 0.005, 9.0)
        if name == "kick":
            return synth.tone((150, 42), 0.28, "sine", 0.002, 14)
        if name == "snare":
            snare = synth.noise(0.2, 11, highpass=1200, lowpass=8000, decay=24)
            return synth.add(snare, synth.tone((240, 160), 0.1, "sine", 0.001, 35), 0, 0.6)
        if name == "hat":
            return synth.noise(0.06, 23, highpass=7000, decay=70)
        if name == "shaker":
            return synth.noise(0.09, 31, highpass=5000, attack=0.02, decay=50)
        raise RecipeError("unknown instrument %r" % name)


def _melody_events(text, bars, eighth):
    """(start seconds, note number, length seconds) of a melody; every bar must be full."""
    events = []
    bar_texts = [b.strip() for b in text.split("|")]
    if len(bar_texts) != bars:
        raise RecipeError("the melody has %d bars, the tune %d" % (len(bar_texts), bars))
    pos = 0
    for index, bar in enumerate(bar_texts):
        length = 0
        for token in bar.split():
            pitch, _, dur = token.partition(":")
            steps = int(dur or 1)
            if pitch != "r":
                events.append(((pos + length) * eighth, note_number(pitch), steps * eighth))
            length += steps
        if length != 8:
            raise RecipeError("melody bar %d has %d eighths, not 8" % (index + 1, length))
        pos += 8
    return events


def build(recipe_path, out_dir):
    design = recipe.load(recipe_path)
    for key in ("file", "bpm", "chords", "melody"):
        if key not in design:
            raise RecipeError("%s has no %r" % (recipe_path, key))
    try:
        buf = render(design)
    except (TypeError, ValueError, KeyError) as err:
        raise RecipeError("%s: %s" % (recipe_path, err)) from err
    except RecipeError as err:
        raise RecipeError("%s: %s" % (recipe_path, err)) from err
    path = os.path.join(out_dir, design["file"])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    encode.by_extension(buf, path)


def render(design):
    bars = len(design["chords"])
    beat = 60.0 / design["bpm"]
    eighth = beat / 2
    bar_len = beat * 4
    loop = synth.silence(bar_len * bars)
    band = Instruments()
    mix = design.get("mix", {})

    for start, note, length in _melody_events(design["melody"], bars, eighth):
        voice = band.play(design.get("lead", "marimba"), synth.midi_hz(note), length)
        synth.add_wrapped(loop, voice, start, mix.get("lead", 0.5))

    for bar, symbol in enumerate(design["chords"]):
        pcs, root = chord_notes(symbol)
        t0 = bar * bar_len
        bass_root = 36 + root if root < 10 else 24 + root  # E1..A2: low, never muddy
        for step, degree, steps in design.get("bass", [[0, "R", 3], [4, "5", 3]]):
            if degree not in _DEGREES:
                raise RecipeError("bass degree %r is not R, 3, 5 or 8" % degree)
            interval = {"R": 0, "3": (pcs[1] - root) % 12, "5": (pcs[2] - root) % 12, "8": 12}[degree]
            hz = synth.midi_hz(bass_root + interval)
            synth.add_wrapped(loop, band.play("bass", hz, steps * eighth), t0 + step * eighth, mix.get("bass", 0.45))
        low = 55 + ((root - 55) % 12)  # chord voiced from G3 upwards
        voicing = sorted(low + ((pc - root) % 12) for pc in pcs)
        comp = design.get("comp", {"style": "pad"})
        if comp["style"] == "pad":
            for n in voicing:
                synth.add_wrapped(loop, band.play("pad", synth.midi_hz(n), bar_len), t0, mix.get("comp", 0.12))
        elif comp["style"] == "stabs":
            for step in comp.get("steps", [2, 6]):
                for n in voicing:
                    synth.add_wrapped(loop, band.play("stab", synth.midi_hz(n), eighth), t0 + step * eighth,
                                      mix.get("comp", 0.12))
        else:
            raise RecipeError("unknown comping style %r" % comp["style"])

    sixteenth = beat / 4
    for drum, pattern in design.get("drums", {}).items():
        if len(pattern) != 16:
            raise RecipeError("drum pattern %s must have 16 steps" % drum)
        hit = band.play(drum, 0, 0)
        for bar in range(bars):
            for step, mark in enumerate(pattern):
                if mark == "x":
                    synth.add_wrapped(loop, hit, bar * bar_len + step * sixteenth, mix.get(drum, 0.3))
                elif mark == "o":
                    synth.add_wrapped(loop, hit, bar * bar_len + step * sixteenth, mix.get(drum, 0.3) * 0.5)

    level = 10 ** (design.get("level", -9) / 20.0)
    p = synth.peak(loop)
    return synth.scale(loop, level / p) if p else loop

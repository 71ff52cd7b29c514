#!/usr/bin/python3
"""Writes the game's effect layouts: explosions, conversions, booster hits, the five-moves
and win banners and the small looping animations (exit markers, pointers, the map marker).

    effects.py --out DIR [--stamp FILE]

Every file is a layout of docs/layout-format.md under DIR (effect/*.csb, one
character/*.csb) plus the particle descriptors they use (effect/particle/*.json, keys of
engine/scene/ParticleEmitter.h). Only the standard library is needed, and a file is
rewritten only when its content changes.

Why the effects look and are built the way they are:
- Sizes are for a 70-point cell at scale 1: the board scales each effect by its piece
  scale, and a sweep that must cross the board reaches 9 cells (630 points) each way.
- Timings follow what the board does around them: a line sweep's heads pass each cell as
  the board explodes it (0.325 s + 0.03 s a cell), a bomb flashes before its blast hits
  (0.33 s), the colour-with-colour blast waits 2.3 s, and every effect is over before the
  board takes it away (1 s for line and bomb blasts, 2 s for piece breaks, 3 s for the
  win banner). Effects the game loops (a colour piece charging, the markers) end on the
  picture they start with.
- Node names the game looks up are kept: "Particle_1" right under the root only where the
  game sets the picture of the break particles (the piece's own fragments), and under
  "Node_2"/"Node_2_0" and "1".."4" in the line sweeps; "explose_out", "glow1" and
  "inner" in the colour-with-colour blast. Other emitters carry other names, because the
  game gives every root "Particle_1" a particle count and a picture.
- No effect embeds another layout: pooled effects are replayed by their own timeline, and
  an embedded timeline would not start again on reuse.
- Pictures are white, additive glows from the effect atlas, tinted per colour with the
  palette of ART.md, so one picture serves all six colours.
"""

import argparse
import json
import math
import os
import sys

FPS = 60

ATLAS = "images/plist/img_effect/"
SPARK = ATLAS + "spark.png"      # 32 x 32 soft dot
TWINKLE = ATLAS + "twinkle.png"  # 48 x 48 four-point star
STAR5 = ATLAS + "star5.png"      # 64 x 64 five-point star
BEAM = ATLAS + "beam.png"        # 256 x 48, along x
LIGHTNING = ATLAS + "lightning.png"  # 128 x 40, along x
FLASH = ATLAS + "flash.png"      # 128 x 128 round burst
RING = ATLAS + "ring.png"        # 128 x 128 shock wave
RAYS = ATLAS + "rays.png"        # 256 x 256 sunburst, 12 rays
SMOKE = ATLAS + "smoke.png"      # 64 x 64 puff
HAND = ATLAS + "hand.png"        # 80 x 96, fingertip at (14, 8) from the top left

CANDY = "images/plist/img_candy/"
FONT = "Font/fnt_commen.fnt"

# Colour order of the game (1 red ... 6 orange): the word in file names, the art's file
# number and the body colour.
COLOURS = [
    ("red", 2, (0xE8, 0x45, 0x3C)),
    ("yellow", 3, (0xF8, 0xC6, 0x30)),
    ("blue", 1, (0x2E, 0x8C, 0xEB)),
    ("green", 0, (0x3D, 0xBE, 0x4E)),
    ("purple", 4, (0x9A, 0x57, 0xD6)),
    ("orange", 5, (0xF7, 0x89, 0x2B)),
]
WHITE = (255, 255, 255)
CELL = 70
SWEEP = 9 * CELL


def frames(seconds):
    return int(round(seconds * FPS))


def light(rgb, amount=0.45):
    """The colour moved towards white, for glows that must stay bright."""
    return tuple(int(c + (255 - c) * amount) for c in rgb)


class Layout:
    """One layout file being put together: a node tree under a plain root, and tracks.

    `shown` is how long the game keeps the effect on screen (None for the looping
    ones): the timeline must be over by then, or the player would see it cut off.
    `length` is the timeline's length in frames when nothing on it moves (an effect of
    particles alone); otherwise it ends with its last key.
    """

    def __init__(self, shown=None, length=0):
        self.root = {"type": "Node", "name": "root", "children": []}
        self.shown = shown
        self.length = length
        self.tracks = []
        self.next_tag = 1

    def add(self, kind, name, parent=None, **keys):
        node = {"type": kind, "name": name, "tag": self.next_tag}
        self.next_tag += 1
        for key, value in keys.items():
            if value is not None:
                node[key] = list(value) if isinstance(value, tuple) else value
        (parent or self.root).setdefault("children", []).append(node)
        return node

    def sprite(self, name, frame, parent=None, additive=True, **keys):
        return self.add("Sprite", name, parent, frame=frame,
                        blend="additive" if additive else None, **keys)

    def group(self, name, parent=None, **keys):
        return self.add("Node", name, parent, **keys)

    def particle(self, name, descriptor, parent=None, **keys):
        return self.add("Particle", name, parent, file="effect/particle/%s.json" % descriptor,
                        **keys)

    def track(self, node, prop, *keys):
        """keys: (frame, value) or (frame, value, ease), in frame order."""
        out = []
        for key in keys:
            value = key[1]
            entry = {"frame": key[0], "value": list(value) if isinstance(value, tuple) else value}
            if len(key) > 2:
                entry["ease"] = key[2]
            out.append(entry)
        frames_used = [entry["frame"] for entry in out]
        if frames_used != sorted(set(frames_used)):
            raise ValueError("%s %s: keys out of order or on one frame: %s"
                             % (node["name"], prop, frames_used))
        self.tracks.append({"tag": node["tag"], "property": prop, "keys": out})

    def appear(self, node, start):
        """Hidden until frame `start`."""
        if start > 0:
            node["visible"] = False
            self.track(node, "visible", (0, False), (start, True))

    def document(self, path):
        duration = max([self.length] +
                       [key["frame"] for track in self.tracks for key in track["keys"]])
        if self.shown is not None and duration > frames(self.shown):
            raise ValueError("%s: %d frames, but the game shows it for %.1f s"
                             % (path, duration, self.shown))
        return {"root": self.root, "timeline": {"duration": duration, "tracks": self.tracks}}


# --- Building blocks ---------------------------------------------------------------------

def burst(lay, name, frame, start, peak, end, size, colour=WHITE, parent=None, opacity=255):
    """A picture that appears at `start`, grows to `size` by `peak` and is gone by `end`."""
    node = lay.sprite(name, frame, parent, scale=0.15 * size, colour=colour, opacity=opacity)
    lay.appear(node, start)
    lay.track(node, "scale", (start, 0.15 * size), (peak, size, "sineOut"))
    lay.track(node, "opacity", (start, opacity), (peak, opacity), (end, 0, "sineIn"))
    return node


def sparks_outward(lay, name, count, start, end, distance, colour=WHITE, size=0.9,
                   parent=None, frame=TWINKLE, turn=0):
    """`count` stars flying out from the centre in a ring, fading as they go."""
    for i in range(count):
        angle = 2 * math.pi * i / count + math.radians(turn)
        to = (round(distance * math.cos(angle), 1), round(distance * math.sin(angle), 1))
        star = lay.sprite("%s%d" % (name, i + 1), frame, parent, scale=size * 0.4,
                          colour=colour)
        lay.appear(star, start)
        lay.track(star, "position", (start, (0, 0)), (end, to, "sineOut"))
        lay.track(star, "opacity", (start, 255), (end - (end - start) // 3, 255), (end, 0))
        lay.track(star, "scale", (start, size * 0.4), (start + 4, size, "sineOut"),
                  (end, size * 0.3))


def sweep_head(lay, name, start_at, to, start, end, parent=None):
    """A bright head racing from `start_at` to `to`, trailing sparks ("Particle_1")."""
    head = lay.group(name, parent, position=start_at)
    lay.sprite("glow", FLASH, head, scale=0.55, opacity=220)
    star = lay.sprite("star", TWINKLE, head, scale=1.3)
    lay.particle("Particle_1", "sweep_trail", head)
    lay.appear(head, start)
    lay.track(head, "position", (start, start_at), (end, to))
    lay.track(head, "opacity", (start, 255), (end - 4, 255), (end, 0))
    lay.track(star, "rotation", (start, 0), (end, 540))
    return head


def beam(lay, name, start, grow, end, rotation=0, thickness=1.0, colour=WHITE):
    """The blast along a line: a beam opening out to the board's edges, then thinning."""
    node = lay.sprite(name, BEAM, rotation=rotation, scale=(0.05, thickness), colour=colour)
    lay.appear(node, start)
    full = 2 * SWEEP / 256.0
    lay.track(node, "scale", (start, (0.05, thickness)), (grow, (full, thickness), "sineOut"),
              (end, (full, 0.15 * thickness), "sineIn"))
    lay.track(node, "opacity", (start, 255), (grow, 255), (end, 0))
    return node


# --- Piece breaks, kinds 1, 2, 12, 20, 22 ---------------------------------------------------

def normal_break():
    lay = Layout(2.0)
    burst(lay, "flash", FLASH, 0, 8, 20, 0.85)
    burst(lay, "ring", RING, 2, 18, 26, 1.1, opacity=200)
    return lay


def break_particles():
    # As long as the shards fly: 0.12 s of bursting and lives of up to 0.9 s.
    lay = Layout(2.0, length=frames(1.0))
    lay.particle("Particle_1", "break_shards")
    return lay


def time_bomb_break(fail):
    # The lost level's time bomb shows its break for 1 s, so both fit in that.
    lay = Layout(1.0)
    heat = (0xFF, 0x70, 0x30) if fail else (0xFF, 0xB0, 0x50)
    body = lay.sprite("bomb", CANDY + "time_bomb_nomal.png", additive=False)
    lay.track(body, "scale", (0, 1.0), (10, 1.35, "sineOut"))
    lay.track(body, "opacity", (0, 255), (6, 255), (12, 0))
    burst(lay, "flash", FLASH, 6, 16, 36, 2.2 if fail else 1.6, light(heat, 0.3))
    burst(lay, "ring", RING, 8, 26, 40, 2.6 if fail else 2.0, heat, opacity=220)
    lay.particle("smoke", "smoke_puff")
    lay.particle("sparks", "spark_burst")
    if fail:
        sparks_outward(lay, "ember", 8, 8, 50, 150, heat, 1.0)
    return lay


def key_bag_break():
    lay = Layout(2.0)
    key = lay.sprite("key", CANDY + "key.png", additive=False, scale=0.6)
    lay.track(key, "position", (0, (0, 0)), (30, (0, 60), "sineOut"))
    lay.track(key, "scale", (0, 0.6), (12, 1.3, "backOut"), (40, 1.1))
    lay.track(key, "opacity", (0, 255), (32, 255), (48, 0))
    burst(lay, "flash", FLASH, 0, 10, 24, 1.0, (255, 236, 170))
    sparks_outward(lay, "glint", 6, 4, 36, 90, (255, 226, 120), 0.8)
    return lay


# --- Line and bomb blasts, kinds 3 to 9 ---------------------------------------------------

# The board explodes the cell d cells from a line piece 0.325 s + 0.03 s x d after it
# goes off: the heads leave the piece as its own cell goes and reach the ninth cell as
# that one does.
SWEEP_START = frames(0.325)
SWEEP_END = frames(0.325 + 0.03 * 9)


def line_blast(vertical):
    lay = Layout(1.0)
    burst(lay, "flash", FLASH, 0, 12, 26, 1.1)
    beam(lay, "beam", SWEEP_START - 4, SWEEP_END, SWEEP_END + 14, 90 if vertical else 0)
    reach = (0, SWEEP) if vertical else (SWEEP, 0)
    back = (0, -SWEEP) if vertical else (-SWEEP, 0)
    sweep_head(lay, "Node_2", (0, 0), reach, SWEEP_START, SWEEP_END)
    sweep_head(lay, "Node_2_0", (0, 0), back, SWEEP_START, SWEEP_END)
    return lay


def cross_blast():
    lay = Layout(1.0)
    burst(lay, "flash", FLASH, 0, 12, 26, 1.4)
    beam(lay, "beamH", SWEEP_START - 4, SWEEP_END, SWEEP_END + 14, 0)
    beam(lay, "beamV", SWEEP_START - 4, SWEEP_END, SWEEP_END + 14, 90)
    for name, to in (("1", (SWEEP, 0)), ("2", (-SWEEP, 0)), ("3", (0, SWEEP)),
                     ("4", (0, -SWEEP))):
        sweep_head(lay, name, (0, 0), to, SWEEP_START, SWEEP_END)
    return lay


def bomb_blast(size):
    """size 1: the bomb's diamond of two cells; 2: two bombs together."""
    lay = Layout(1.0)
    hit = frames(0.33)  # when the board blows up the cells around
    burst(lay, "core", FLASH, 0, hit, hit + 18, 1.2 * size, (255, 240, 200))
    rays = lay.sprite("rays", RAYS, scale=0.3 * size, colour=(255, 230, 160))
    lay.appear(rays, hit - 6)
    lay.track(rays, "scale", (hit - 6, 0.3 * size), (hit + 14, 1.5 * size, "sineOut"))
    lay.track(rays, "rotation", (hit - 6, 0), (hit + 30, 40))
    lay.track(rays, "opacity", (hit - 6, 220), (hit + 10, 220), (hit + 30, 0))
    burst(lay, "flash", FLASH, hit - 4, hit + 6, hit + 24, 2.6 * size)
    burst(lay, "ring", RING, hit, hit + 16, hit + 28, 3.6 * size, (255, 220, 150), opacity=230)
    lay.particle("sparks", "spark_burst_big" if size > 1 else "spark_burst")
    lay.particle("smoke", "smoke_puff")
    return lay


def bomb_line_blast(vertical):
    """A bomb with a line piece: three rows (or columns) at once."""
    lay = Layout(1.0)
    burst(lay, "flash", FLASH, 0, 12, 28, 2.0, (255, 240, 200))
    burst(lay, "ring", RING, 4, 20, 30, 2.4, (255, 220, 150), opacity=220)
    beam(lay, "beam", SWEEP_START - 4, SWEEP_END, SWEEP_END + 16, 90 if vertical else 0,
         thickness=3.2)
    for offset, suffix in ((0, ""), (CELL, "_up"), (-CELL, "_down")):
        for sign, side in ((1, "Node_2"), (-1, "Node_2_0")):
            start_at = (offset, 0) if vertical else (0, offset)
            to = (offset, sign * SWEEP) if vertical else (sign * SWEEP, offset)
            sweep_head(lay, side + suffix, start_at, to, SWEEP_START, SWEEP_END)
    return lay


# --- Colour pieces, kinds 10, 11, 25 to 42, 43 ---------------------------------------------

# The colour-with-colour blast charges for 2.3 s, then goes off outward; the game shows
# it for 4 s.
RUBIC_BLAST = frames(2.3)


def rubic_rubic_charge():
    lay = Layout(4.0)
    rays = lay.sprite("rays", RAYS, scale=0.5, opacity=0)
    lay.track(rays, "scale", (0, 0.5), (RUBIC_BLAST, 1.9, "sineIn"))
    lay.track(rays, "rotation", (0, 0), (RUBIC_BLAST, 540, "sineIn"))
    lay.track(rays, "opacity", (0, 0), (30, 230), (RUBIC_BLAST, 230), (RUBIC_BLAST + 12, 0))
    glow1 = lay.particle("glow1", "rubic_swirl")
    inner = lay.particle("inner", "rubic_core")
    for emitter in (glow1, inner):
        lay.track(emitter, "visible", (0, True), (RUBIC_BLAST, False))
    ball = lay.sprite("ball", CANDY + "rubic_ball.png", additive=False)
    pulse = [(f, 1.0 + 0.12 * ((f // 12) % 2), "sineOut") for f in range(0, RUBIC_BLAST - 12, 12)]
    lay.track(ball, "scale", *(pulse + [(RUBIC_BLAST - 6, 1.5, "sineIn"), (RUBIC_BLAST, 0.2)]))
    lay.track(ball, "visible", (0, True), (RUBIC_BLAST, False))
    # The game pauses this node at once and resumes it at 2.3 s; what it shows is timed by
    # this timeline, so the blast goes off then either way.
    outward = lay.group("explose_out")
    lay.appear(outward, RUBIC_BLAST)
    rubic_blast_out(lay, outward, RUBIC_BLAST)
    return lay


def rubic_blast_out(lay, parent, start):
    """The outward blast across the board, under `parent`, from frame `start`."""
    burst(lay, "flash", FLASH, start, start + 10, start + 40, 5.0, parent=parent)
    burst(lay, "ring", RING, start, start + 30, start + 44, 9.0, parent=parent, opacity=230)
    burst(lay, "ring2", RING, start + 8, start + 40, start + 54, 7.0, (255, 230, 160),
          parent=parent, opacity=200)
    burst(lay, "rays2", RAYS, start, start + 24, start + 50, 4.0, parent=parent, opacity=220)
    for i, (_, _, rgb) in enumerate(COLOURS):
        sparks_outward(lay, "shard_%d_" % (i + 1), 4, start + 2 * i, start + 40 + 2 * i,
                       SWEEP, light(rgb, 0.2), 1.3, parent=parent, turn=15 * i)


def rubic_rubic_blast():
    lay = Layout(2.0)
    rubic_blast_out(lay, None, 0)
    return lay


def rubic_lightning(rgb):
    """A bolt along x, 128 points long: the game stretches it to reach its target."""
    lay = Layout(0.6)
    glow = lay.sprite("glow", LIGHTNING, colour=rgb, scale=(1.0, 2.2), opacity=200)
    bolt = lay.sprite("bolt", LIGHTNING, colour=light(rgb, 0.6))
    flicker = lay.sprite("flicker", LIGHTNING, colour=WHITE, flipY=True, visible=False)
    lay.track(bolt, "visible", *[(f, f % 6 < 3) for f in range(0, 36, 3)])
    lay.track(flicker, "visible", *[(f, f % 6 >= 3) for f in range(0, 36, 3)])
    lay.track(glow, "opacity", (0, 200), (9, 120), (18, 200), (27, 120), (36, 200))
    return lay


def lightning_tail():
    lay = Layout(1.0)
    lay.sprite("glow", FLASH, scale=0.45, opacity=230, colour=(255, 250, 210))
    star = lay.sprite("star", TWINKLE, scale=1.1)
    lay.particle("trail", "tail_sparks")
    lay.track(star, "rotation", (0, 0), (30, 360))
    lay.track(star, "scale", (0, 1.1), (15, 1.4, "sineOut"), (30, 1.1, "sineIn"))
    return lay


def rubic_charge(colour):
    """A colour piece gathering its strike; the game loops it, every half second."""
    _, number, rgb = colour
    lay = Layout()
    rays = lay.sprite("rays", RAYS, scale=0.9, colour=light(rgb), opacity=210)
    # The sunburst has 12 rays: turning it by 30 degrees brings back the first picture.
    lay.track(rays, "rotation", (0, 0), (30, 30))
    glow = lay.sprite("glow", FLASH, scale=1.1, colour=light(rgb, 0.3), opacity=160)
    lay.track(glow, "opacity", (0, 160), (15, 255, "sineOut"), (30, 160, "sineIn"))
    lay.track(glow, "scale", (0, 1.1), (15, 1.35, "sineOut"), (30, 1.1, "sineIn"))
    piece = lay.sprite("piece", CANDY + "rubic_%d.png" % number, additive=False)
    lay.track(piece, "scale", (0, 1.0), (15, 1.12, "sineOut"), (30, 1.0, "sineIn"))
    lay.track(piece, "rotation", (0, -6), (15, 6, "sineOut"), (30, -6, "sineIn"))
    return lay


def rubic_burst(colour):
    _, _, rgb = colour
    lay = Layout(1.0)
    burst(lay, "flash", FLASH, 0, 10, 30, 1.8, light(rgb, 0.5))
    burst(lay, "ring", RING, 2, 22, 34, 2.4, light(rgb, 0.2), opacity=230)
    sparks_outward(lay, "star", 8, 2, 40, 150, light(rgb, 0.3), 1.1)
    return lay


# --- Chameleons, kinds 13 to 18 -------------------------------------------------------------

def chameleon_change(colour):
    """The old colour spinning off the piece as it takes its new one."""
    _, _, rgb = colour
    lay = Layout(2.0)
    orbit = lay.group("orbit", scale=0.6)
    lay.track(orbit, "rotation", (0, 0), (40, 300, "sineOut"))
    lay.track(orbit, "scale", (0, 0.6), (40, 1.5, "sineOut"))
    lay.track(orbit, "opacity", (0, 255), (26, 255), (44, 0))
    for i, (x, y) in enumerate(((28, 0), (0, 28), (-28, 0), (0, -28))):
        lay.sprite("star%d" % (i + 1), TWINKLE, orbit, position=(x, y), colour=light(rgb, 0.2))
    burst(lay, "ring", RING, 0, 20, 34, 1.1, light(rgb, 0.3), opacity=220)
    return lay


# --- Board-wide moments, kinds 19, 21, 44, 45 -----------------------------------------------

def moves_left_warning():
    """A ribbon sliding in from the left and out to the right. The game places the
    effect at the screen's left edge, so the ribbon settles on the screen's middle."""
    lay = Layout(2.0)
    ribbon = lay.group("banner", position=(-400, 0))
    lay.sprite("ribbon", "images/plist/img_atlas1/ribbon_red.png", ribbon, additive=False)
    lay.add("BitmapText", "text", ribbon, text="5 moves left!", font=FONT, scale=0.55,
            position=(0, 8))
    lay.track(ribbon, "position", (0, (-400, 0)), (18, (360, 0), "backOut"), (84, (360, 0)),
              (104, (1120, 0), "sineIn"))
    return lay


def win_popup():
    lay = Layout(3.0)
    rays = lay.sprite("rays", RAYS, scale=0.2, colour=(255, 236, 170), opacity=230)
    lay.track(rays, "scale", (0, 0.2), (24, 2.2, "sineOut"))
    lay.track(rays, "rotation", (0, 0), (170, 120))
    lay.track(rays, "opacity", (0, 230), (140, 230), (170, 0))
    star = lay.sprite("star", "images/plist/img_atlas1/star_big_on.png", additive=False,
                      scale=0.0, position=(0, 40))
    lay.track(star, "scale", (6, 0.0), (36, 1.0, "elasticOut"), (146, 1.0), (166, 0.0, "sineIn"))
    text = lay.add("BitmapText", "text", text="Well done!", font=FONT, scale=0.0,
                   position=(0, -80))
    lay.track(text, "scale", (14, 0.0), (40, 0.8, "backOut"), (146, 0.8), (166, 0.0, "sineIn"))
    sparks_outward(lay, "twinkle", 10, 20, 80, 230, (255, 240, 190), 1.2)
    return lay


def convert_special():
    lay = Layout(1.0)
    burst(lay, "ring", RING, 0, 16, 26, 1.4, (255, 240, 190), opacity=230)
    star = lay.sprite("star", STAR5, scale=0.0, colour=(255, 240, 190))
    lay.track(star, "scale", (0, 0.0), (10, 1.2, "backOut"), (30, 0.2, "sineIn"))
    lay.track(star, "rotation", (0, 0), (30, 144))
    lay.track(star, "opacity", (0, 255), (20, 255), (30, 0))
    sparks_outward(lay, "twinkle", 4, 4, 30, 60, WHITE, 0.8, turn=45)
    return lay


def booster_hit():
    """Where a booster is applied: a flash, then a star that spins over the piece and
    sinks into it at 1.25 s (75 frames), when the booster strikes, so the player sees the
    piece is marked for the whole wait."""
    lay = Layout(2.0)
    burst(lay, "flash", FLASH, 0, 10, 30, 1.6, (255, 244, 210))
    star = lay.sprite("star", STAR5, scale=0.0, colour=(255, 226, 120))
    lay.track(star, "scale", (0, 0.0), (12, 2.0, "backOut"), (40, 1.3, "sineOut"),
              (66, 1.5, "sineIn"), (75, 0.3, "sineIn"))
    lay.track(star, "rotation", (0, 0), (75, 360))
    lay.track(star, "opacity", (0, 255), (30, 255), (40, 190), (66, 230), (75, 0))
    burst(lay, "ring", RING, 4, 24, 36, 2.2, opacity=220)
    burst(lay, "strike", RING, 66, 75, 84, 1.8, opacity=230)
    lay.particle("sparks", "spark_burst")
    return lay


# --- Looping animation sprites ---------------------------------------------------------------

def bob(lay, node, length, rise, base=(0, 0)):
    """Up and back down over `length` frames: the same picture at both ends, for looping."""
    x, y = base
    lay.track(node, "position", (0, (x, y)), (length // 2, (x, y + rise), "sineOut"),
              (length, (x, y), "sineIn"))


def exit_marker():
    lay = Layout()
    # The arrow art points right; the board expects the marker to point down the flow.
    arrow = lay.sprite("arrow", "images/plist/img_tile/exit_arrow.png", additive=False,
                       rotation=90)
    bob(lay, arrow, 40, -10)
    lay.track(arrow, "opacity", (0, 255), (20, 150), (40, 255))
    return lay


def character():
    lay = Layout()
    face = lay.sprite("face", CANDY + "block_2.png", additive=False)
    bob(lay, face, 60, 8)
    lay.track(face, "scale", (0, (1.0, 1.0)), (30, (0.95, 1.06), "sineOut"),
              (60, (1.0, 1.0), "sineIn"))
    return lay


def special_twinkle():
    lay = Layout()
    star = lay.sprite("star", TWINKLE, scale=1.2)
    lay.track(star, "rotation", (0, 0), (60, 90))
    lay.track(star, "scale", (0, 1.2), (30, 1.6, "sineOut"), (60, 1.2, "sineIn"))
    return lay


def wave():
    lay = Layout()
    ring = lay.sprite("ring", RING, scale=0.2)
    lay.track(ring, "scale", (0, 0.2), (60, 1.6, "sineOut"))
    lay.track(ring, "opacity", (0, 255), (60, 0))
    return lay


def top_mark():
    lay = Layout()
    # The pin's tip rests on the top of the 96-point level button it stands on.
    marker = lay.sprite("marker", "images/plist/map/marker.png", additive=False,
                        position=(0, 90))
    bob(lay, marker, 60, 14, (0, 90))
    return lay


def hole():
    lay = Layout()
    pit = lay.sprite("hole", "images/plist/UI/UI_stage_block_in_hole.png", additive=False)
    lay.track(pit, "scale", (0, 1.0), (30, 1.05, "sineOut"), (60, 1.0, "sineIn"))
    return lay


def pointer(press_from):
    """The pointing hand tapping at the node's origin (its fingertip), with a ripple."""
    lay = Layout()
    ripple = lay.sprite("ripple", RING, scale=0.1, opacity=0)
    lay.track(ripple, "scale", (16, 0.1), (40, 0.8, "sineOut"))
    lay.track(ripple, "opacity", (0, 0), (16, 230), (40, 0))
    hand = lay.sprite("hand", HAND, additive=False, anchor=(14 / 80.0, 1 - 8 / 96.0),
                      position=press_from)
    lay.track(hand, "position", (0, press_from), (14, (0, 0), "sineIn"), (30, (0, 0)),
              (50, press_from, "sineOut"), (60, press_from))
    lay.track(hand, "scale", (0, 1.0), (14, 1.0), (18, 0.9, "sineOut"), (28, 1.0, "sineIn"))
    return lay


# --- Particle descriptors --------------------------------------------------------------------

def shard_picture(number):
    return "images/particlePieces/mission-block_%d.png" % number


PARTICLES = {
    # A piece breaking into its own fragments; the game swaps the picture (and, for
    # blockers, raises the count) before each show.
    "break_shards": {
        "maxParticles": 60, "texture": shard_picture(2), "duration": 0.12,
        "life": 0.7, "lifeVariance": 0.2, "speed": 260, "speedVariance": 90,
        "angle": 90, "angleVariance": 180, "gravity": [0, -900],
        "positionVariance": [14, 14], "startSize": 22, "startSizeVariance": 6,
        "endSize": 12, "startRotationVariance": 180, "rotationPerSecondVariance": 360,
        "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0],
    },
    "sweep_trail": {
        "maxParticles": 40, "texture": SPARK, "emissionRate": 90, "duration": -1,
        "life": 0.3, "lifeVariance": 0.1, "speed": 30, "speedVariance": 20,
        "angleVariance": 180, "positionVariance": [6, 6], "startSize": 26,
        "startSizeVariance": 8, "endSize": 4, "startColor": [1, 0.95, 0.8, 1],
        "endColor": [1, 0.7, 0.3, 0], "blend": "additive",
    },
    "spark_burst": {
        "maxParticles": 80, "texture": SPARK, "emissionRate": 400, "duration": 0.1,
        "life": 0.5, "lifeVariance": 0.15, "speed": 320, "speedVariance": 120,
        "angleVariance": 180, "gravity": [0, -300], "startSize": 20, "startSizeVariance": 6,
        "endSize": 4, "startColor": [1, 0.95, 0.75, 1], "endColor": [1, 0.6, 0.2, 0],
        "blend": "additive",
    },
    "spark_burst_big": {
        "maxParticles": 160, "texture": SPARK, "emissionRate": 900, "duration": 0.15,
        "life": 0.6, "lifeVariance": 0.2, "speed": 480, "speedVariance": 160,
        "angleVariance": 180, "gravity": [0, -300], "startSize": 26, "startSizeVariance": 8,
        "endSize": 4, "startColor": [1, 0.95, 0.75, 1], "endColor": [1, 0.5, 0.2, 0],
        "blend": "additive",
    },
    "smoke_puff": {
        "maxParticles": 16, "texture": SMOKE, "emissionRate": 120, "duration": 0.1,
        "life": 0.8, "lifeVariance": 0.2, "speed": 70, "speedVariance": 30,
        "angleVariance": 180, "gravity": [0, 40], "startSize": 50, "startSizeVariance": 10,
        "endSize": 110, "startRotationVariance": 180, "rotationPerSecondVariance": 60,
        "startColor": [1, 1, 1, 0.8], "endColor": [1, 1, 1, 0],
    },
    # The colour-with-colour blast's swirl and core: the game spins the swirl and tightens
    # the core (shorter lives) as the charge builds.
    "rubic_swirl": {
        "maxParticles": 120, "texture": TWINKLE, "emissionRate": 80, "duration": -1,
        "life": 1.0, "lifeVariance": 0.3, "speed": 90, "speedVariance": 30,
        "angleVariance": 180, "positionVariance": [20, 20], "startSize": 30,
        "startSizeVariance": 10, "endSize": 6, "startColor": [1, 1, 1, 1],
        "startColorVariance": [0.5, 0.5, 0.5, 0], "endColor": [1, 1, 1, 0],
        "positionType": "relative", "blend": "additive",
    },
    "rubic_core": {
        "maxParticles": 60, "texture": FLASH, "emissionRate": 60, "duration": -1,
        "life": 0.5, "lifeVariance": 0.1, "speed": 20, "speedVariance": 10,
        "angleVariance": 180, "startSize": 90, "startSizeVariance": 20, "endSize": 30,
        "startColor": [1, 0.95, 0.85, 0.7], "endColor": [1, 0.8, 0.6, 0],
        "positionType": "relative", "blend": "additive",
    },
    "tail_sparks": {
        "maxParticles": 40, "texture": SPARK, "emissionRate": 100, "duration": -1,
        "life": 0.3, "lifeVariance": 0.1, "speed": 20, "speedVariance": 10,
        "angleVariance": 180, "startSize": 18, "startSizeVariance": 6, "endSize": 2,
        "startColor": [1, 1, 0.9, 1], "endColor": [1, 0.8, 0.5, 0], "blend": "additive",
    },
}


# --- The files -------------------------------------------------------------------------------

def layouts():
    """(path in the asset tree, Layout) for every layout this tool writes."""
    out = [
        ("effect/efx_die_normal_Candy_back.csb", normal_break()),         # kind 1
        ("effect/efx_die_normal_Candy_particle.csb", break_particles()),  # kind 2
        ("effect/efx_die_rotorH.csb", line_blast(False)),                 # kind 3
        ("effect/efx_die_rotorV.csb", line_blast(True)),                  # kind 4
        ("effect/efx_die_bomb.csb", bomb_blast(1)),                       # kind 5
        ("effect/efx_die_rotor_rotor.csb", cross_blast()),                # kind 6
        ("effect/efx_die_bomb_rotorH.csb", bomb_line_blast(False)),       # kind 7
        ("effect/efx_die_bomb_rotorV.csb", bomb_line_blast(True)),        # kind 8
        ("effect/efx_die_bomb_bomb.csb", bomb_blast(2)),                  # kind 9
        ("effect/efx_die_rubic_rubic_bombing.csb", rubic_rubic_charge()),  # kind 10
        ("effect/efx_die_rubic_rubic_explosing.csb", rubic_rubic_blast()),  # kind 11
        ("effect/timebomb_explosing.csb", time_bomb_break(False)),        # kind 12
        ("effect/efx_ramainHint.csb", moves_left_warning()),              # kind 19
        ("effect/keybag_explosing.csb", key_bag_break()),                 # kind 20
        ("effect/efx_GameWin_popup.csb", win_popup()),                    # kind 21
        ("effect/timebomb_explosing_fail.csb", time_bomb_break(True)),    # kind 22
        ("effect/efx_rubic_lightening_tail.csb", lightning_tail()),       # kind 43
        ("effect/efx_convert_special_candy.csb", convert_special()),      # kind 44
        ("effect/efx_booster.csb", booster_hit()),                        # kind 45
        # Animation sprites 1 to 8.
        ("effect/efx_dropBox.csb", exit_marker()),
        ("character/candy_character_init.csb", character()),
        ("effect/efx_ani_Raccoon_special.csb", special_twinkle()),
        ("effect/wave_effect.csb", wave()),
        ("effect/ani_mark_top.csb", top_mark()),
        ("effect/Candy_init_hole.csb", hole()),
        ("effect/efx_tutorial_mark.csb", pointer((22, -26))),
        ("effect/efx_clickbutton.csb", pointer((26, -14))),
    ]
    for colour in COLOURS:
        word, _, rgb = colour
        out += [
            ("effect/chameleon_changing_%s.csb" % word, chameleon_change(colour)),   # 13..18
            ("effect/eff_rubic_lightening_%s.csb" % word, rubic_lightning(rgb)),     # 25..30
            ("effect/efx_die_rubic_%s_bombing.csb" % word, rubic_charge(colour)),    # 31..36
            ("effect/efx_die_rubic_%s_explosing.csb" % word, rubic_burst(colour)),   # 37..42
        ]
    return out


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def write_layouts(prog, layouts_of, argv, extra=None):
    """The command line every layout script shares: `--out DIR [--stamp FILE]`. Writes
    each (path, Layout) of `layouts_of()` under DIR, then `extra(DIR)` if given, then the
    stamp. Returns the exit status; an error is printed with the script's name."""
    parser = argparse.ArgumentParser(prog=prog)
    parser.add_argument("--out", required=True, help="root of the asset tree")
    parser.add_argument("--stamp", help="written last, when every file is in place")
    args = parser.parse_args(argv)
    try:
        for path, lay in layouts_of():
            write_if_changed(os.path.join(args.out, path),
                             json.dumps(lay.document(path), indent=1) + "\n")
        if extra:
            extra(args.out)
        if args.stamp:
            # Always written: the build compares its time with the script's.
            with open(args.stamp, "w", encoding="utf-8") as f:
                f.write(prog + "\n")
    except (OSError, ValueError) as err:
        print("%s: error: %s" % (prog, err), file=sys.stderr)
        return 1
    return 0


def write_particles(out):
    for name, descriptor in sorted(PARTICLES.items()):
        write_if_changed(os.path.join(out, "effect", "particle", name + ".json"),
                         json.dumps(descriptor, indent=1, sort_keys=True) + "\n")


def main(argv):
    return write_layouts("effects", layouts, argv, write_particles)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

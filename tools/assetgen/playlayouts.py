#!/usr/bin/python3
"""Writes the layout of the play screen's atmosphere: the sky behind the board that drifts
while the level is played and flashes when a big special combination goes off.

    playlayouts.py --out DIR [--stamp FILE]

The file is a layout of docs/layout-format.md under DIR/dialog/. Only the standard library
is needed (the node and track helpers are shared with effects.py), and the file is
rewritten only when its content changes.

Why the atmosphere is built the way it is:
- "dialog/AtmosphereLayer.csb" is a 720 x 1280 screen holding one node, "ui_effect", at
  the middle of the screen; the game takes that node out, places it at its own position
  over the background and under the board, and runs the file's timeline on it. So every
  track animates a child of "ui_effect", never the root.
- Two named animations share the timeline. "atmosphereNormal" (frames 0..479, eight
  seconds) loops for the whole level: soft motes of light rise through the evening sky
  and a few stars twinkle. Every mote is invisible at both ends of the loop, so the loop
  has no seam. "atmosphereSpecial" (frames 480..600, two seconds) plays once: a warm
  flash opens over the sky with turning rays and a ring, and shooting stars cross it.
  Both sets are invisible outside their own range, so whichever animation plays shows
  only its own nodes.
- The board covers the middle of the screen; what shows of the sky is above and below
  it and at its sides, so the motes rise along the edges and the flash is big enough to
  be seen around any board.
- Pictures are the effect atlas's white glows, drawn additive and tinted: pale lilac for
  the motes, warm gold for the flash (the palette of the evening background).
"""

import sys

import effects
from effects import FLASH, RAYS, RING, SPARK, TWINKLE, Layout

SCREEN = (720, 1280)
CENTRE = (360, 640)
NORMAL_END = 479
SPECIAL_START = 480
SPECIAL_END = 600

MOTE = (236, 214, 255)
GOLD = (255, 224, 150)

# Motes: (x from the centre, start y, end y, first visible frame, last frame, size). The
# sky shows beside and around the board, so the motes keep to the edges.
MOTES = [
    (-318, -620, -120, 0, 300, 1.6),
    (-290, -300, 260, 120, 470, 1.2),
    (-330, 120, 600, 240, 479, 1.8),
    (312, -600, -60, 60, 380, 1.4),
    (296, -200, 380, 180, 479, 1.9),
    (330, 200, 620, 20, 260, 1.1),
    (-150, 470, 640, 90, 330, 1.3),
    (140, 460, 640, 260, 479, 1.5),
    (-60, -630, -470, 300, 479, 1.2),
    (80, -640, -470, 10, 200, 1.0),
]
# Twinkling stars above the target bar's reach and beside the board: (x, y, peak frame).
STARS = [(-280, 520, 40), (250, 560, 160), (-330, -20, 280), (335, 90, 400), (-40, 600, 330)]
# Shooting stars of the flash: (start, end, first frame).
SHOOTING = [((-380, 620), (40, 380), 490), ((380, 580), (-60, 300), 515),
            ((-380, -380), (80, -560), 540)]


def hidden_outside(lay, node, first, last):
    """Shown from `first` to `last` only, whatever range of the timeline plays."""
    node["visible"] = False
    keys = [(0, False), (first, True)]
    if last < SPECIAL_END:
        keys.append((last + 1, False))
    lay.track(node, "visible", *keys)


def atmosphere():
    lay = Layout()
    lay.root["name"] = "AtmosphereLayer"
    lay.root["size"] = list(SCREEN)
    sky = lay.group("ui_effect", position=CENTRE)

    for i, (x, y0, y1, first, last, size) in enumerate(MOTES):
        mote = lay.sprite("mote%d" % (i + 1), SPARK, sky, position=(x, y0), scale=size,
                          colour=MOTE, opacity=0)
        fade = max(20, (last - first) // 4)
        lay.track(mote, "position", (first, (x, y0)), (last, (x + 14, y1), "sineOut"))
        lay.track(mote, "opacity", (first, 0), (first + fade, 170), (last - fade, 170),
                  (last, 0))
        lay.track(mote, "scale", (first, size), ((first + last) // 2, size * 1.25, "sineOut"),
                  (last, size, "sineIn"))
        lay.track(mote, "visible", (0, True), (SPECIAL_START, False))

    for i, (x, y, peak) in enumerate(STARS):
        star = lay.sprite("star%d" % (i + 1), TWINKLE, sky, position=(x, y), scale=0.15)
        lay.track(star, "scale", (0, 0.15), (peak - 30, 0.15), (peak, 0.8, "sineOut"),
                  (peak + 30, 0.15, "sineIn"), (NORMAL_END, 0.15))
        lay.track(star, "rotation", (0, 0), (NORMAL_END, 180))
        lay.track(star, "visible", (0, True), (SPECIAL_START, False))

    flash = lay.sprite("flash", FLASH, sky, position=(0, 420), scale=1.0, colour=GOLD,
                       opacity=0)
    hidden_outside(lay, flash, SPECIAL_START, SPECIAL_END)
    lay.track(flash, "scale", (SPECIAL_START, 1.0), (SPECIAL_START + 18, 7.0, "sineOut"),
              (SPECIAL_END, 8.0))
    lay.track(flash, "opacity", (SPECIAL_START, 0), (SPECIAL_START + 10, 230),
              (SPECIAL_START + 50, 150, "sineIn"), (SPECIAL_END, 0, "sineIn"))

    rays = lay.sprite("rays", RAYS, sky, position=(0, 420), scale=2.0, colour=GOLD, opacity=0)
    hidden_outside(lay, rays, SPECIAL_START, SPECIAL_END)
    lay.track(rays, "rotation", (SPECIAL_START, 0), (SPECIAL_END, 45))
    lay.track(rays, "scale", (SPECIAL_START, 2.0), (SPECIAL_START + 30, 4.5, "sineOut"),
              (SPECIAL_END, 5.0))
    lay.track(rays, "opacity", (SPECIAL_START, 0), (SPECIAL_START + 15, 150),
              (SPECIAL_START + 70, 110), (SPECIAL_END, 0, "sineIn"))

    ring = lay.sprite("ring", RING, sky, position=(0, 50), scale=0.5, colour=GOLD, opacity=0)
    hidden_outside(lay, ring, SPECIAL_START + 4, SPECIAL_START + 60)
    lay.track(ring, "scale", (SPECIAL_START + 4, 0.5), (SPECIAL_START + 60, 9.0, "sineOut"))
    lay.track(ring, "opacity", (SPECIAL_START + 4, 200), (SPECIAL_START + 60, 0, "sineIn"))

    for i, (start_at, end_at, first) in enumerate(SHOOTING):
        last = first + 40
        streak = lay.sprite("shooting%d" % (i + 1), TWINKLE, sky, position=start_at, scale=0.7,
                            colour=GOLD, opacity=0)
        hidden_outside(lay, streak, first, last)
        lay.track(streak, "position", (first, start_at), (last, end_at, "sineOut"))
        lay.track(streak, "opacity", (first, 255), (last - 10, 255), (last, 0))
        lay.track(streak, "rotation", (first, 0), (last, 360))

    lay.length = SPECIAL_END
    return lay


def document(lay, path):
    doc = lay.document(path)
    doc["timeline"]["animations"] = [
        {"name": "atmosphereNormal", "start": 0, "end": NORMAL_END},
        {"name": "atmosphereSpecial", "start": SPECIAL_START, "end": SPECIAL_END},
    ]
    return doc


class Named:
    """A layout with the two animations the game plays."""

    def __init__(self, lay):
        self.lay = lay

    def document(self, path):
        return document(self.lay, path)


def layouts():
    return [("dialog/AtmosphereLayer.csb", Named(atmosphere()))]


def main(argv):
    return effects.write_layouts("playlayouts", layouts, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""Writes the layouts of the first two screens: the loading screen, the start screen and
the shine the start screen embeds behind the title.

    screens.py --out DIR [--stamp FILE]

Every file is a layout of docs/layout-format.md under DIR. Only the standard library is
needed (the node and track helpers are shared with effects.py), and a file is rewritten
only when its content changes.

Why the screens are built the way they are:
- The loading screen is drawn before any atlas is loaded, so it names whole pictures
  (images/loading/*.png, from assets/art/startup.json) and no atlas frame; the start
  screen comes after the atlases and uses their frames (the play button, the pieces, the
  rays).
- Names the game looks up are fixed: "loadingbar" (a progress bar) and "txtprogress" (a
  text) on the loading screen; "btnPlay" (a button) and "FileNode_1" (an embedded layout
  with its own looping timeline, restarted by the game) on the start screen.
- The start screen's timeline loops from frame 0, so every track ends on the value it
  starts with; the play button is left to the game, which pulses it itself.
"""

import argparse
import json
import os
import sys

from effects import RAYS, TWINKLE, Layout, bob, write_if_changed

LOADING = "images/loading/"
CANDY = "images/plist/img_candy/"
DESIGN = (720, 1280)
TITLE_AT = (360, 820)
NAVY = (30, 46, 99, 255)
LOOP = 120  # two seconds: the start screen's beat


def screen(name):
    lay = Layout()
    lay.root["name"] = name
    lay.root["size"] = list(DESIGN)
    return lay


def background(lay):
    # Drawn at half size: a soft sky loses nothing at twice its size.
    lay.sprite("bg", LOADING + "start_back.png", additive=False, position=(360, 640), scale=2)


def loading():
    lay = screen("GameStartLoading")
    background(lay)
    lay.sprite("logo", LOADING + "logo.png", additive=False, position=TITLE_AT)
    lay.add("Text", "txtloading", text="Loading...", fontSize=34, position=(360, 400),
            outline={"colour": list(NAVY), "size": 3})
    lay.sprite("bar_back", LOADING + "bar_back.png", additive=False, position=(360, 320))
    lay.add("ProgressBar", "loadingbar", image=LOADING + "bar_fill.png", percent=0,
            position=(360, 320))
    lay.add("Text", "txtprogress", text="0%", fontSize=30, position=(360, 322),
            outline={"colour": list(NAVY), "size": 3})
    return lay


def shine():
    """Slow sunburst rays and twinkling stars behind the title."""
    lay = Layout()
    rays = lay.sprite("rays", RAYS, scale=2.8, colour=(255, 236, 170), opacity=110)
    # Twelve rays repeat every 30 degrees, so a 30-degree turn loops without a seam.
    lay.track(rays, "rotation", (0, 0), (600, 30))
    for i, (x, y, start) in enumerate(((-250, 70, 0), (240, 100, 40), (-190, -90, 80),
                                       (220, -70, 20), (0, 150, 60))):
        star = lay.sprite("star%d" % (i + 1), TWINKLE, position=(x, y), scale=0.2)
        peak, end = start + 25, start + 50
        keys = [(0, 0.2)] if start > 0 else []
        keys += [(start, 0.2), (peak, 1.1, "sineOut"), (end, 0.2, "sineIn")]
        if end < 120:
            keys.append((120, 0.2))
        lay.track(star, "scale", *keys)
        lay.track(star, "rotation", (0, 0), (120, 90))
    return lay


def start():
    lay = screen("GameStartingScene")
    background(lay)
    lay.add("Embed", "FileNode_1", file="effect/StartShine.csb", tag=31, position=TITLE_AT)
    logo = lay.sprite("logo", LOADING + "logo.png", additive=False, position=TITLE_AT)
    bob(lay, logo, LOOP, 12, TITLE_AT)
    # The six pieces hop one after the other, left to right.
    for i, number in enumerate((2, 3, 1, 0, 4, 5)):
        x, y = 110 + i * 100, 580
        piece = lay.sprite("piece%d" % (i + 1), CANDY + "block_%d.png" % number, additive=False,
                           position=(x, y), scale=1.15)
        hop = 12 * i
        keys = [(0, (x, y))] if hop > 0 else []
        keys += [(hop, (x, y)), (hop + 12, (x, y + 34), "sineOut"), (hop + 24, (x, y), "sineIn")]
        if hop + 24 < LOOP:
            keys.append((LOOP, (x, y)))
        lay.track(piece, "position", *keys)
    play = lay.add("Button", "btnPlay", normal="images/plist/UI/btn_green.png", size=(340, 136),
                   position=(360, 330))
    lay.add("Text", "lblPlay", play, text="PLAY", fontSize=60, position=(170, 76),
            outline={"colour": [24, 92, 20, 255], "size": 4})
    return lay


def layouts():
    return [
        ("dialog/GameStartLoading.csb", loading()),
        ("dialog/GameStartingScene.csb", start()),
        ("effect/StartShine.csb", shine()),
    ]


def main(argv):
    parser = argparse.ArgumentParser(prog="screens")
    parser.add_argument("--out", required=True, help="root of the asset tree")
    parser.add_argument("--stamp", help="written last, when every file is in place")
    args = parser.parse_args(argv)
    try:
        for path, lay in layouts():
            write_if_changed(os.path.join(args.out, path),
                             json.dumps(lay.document(path), indent=1) + "\n")
        if args.stamp:
            with open(args.stamp, "w", encoding="utf-8") as f:
                f.write("screens\n")
    except (OSError, ValueError) as err:
        print("screens: error: %s" % err, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

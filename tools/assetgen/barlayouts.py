#!/usr/bin/python3
"""Writes the layouts of the play screen's booster bar: the bar itself, one booster on it,
and the win-streak badge that slides in above it.

    barlayouts.py --out DIR [--stamp FILE]

Every file is a layout of docs/layout-format.md under DIR/dialog/. Only the standard
library is needed (the node and track helpers are shared with effects.py), and a file is
rewritten only when its content changes.

Why the bar is built the way it is:
- "dialog/BoosterBar.csb" is a full 720 x 1280 screen whose content sits in its bottom
  170 points; the game glues it to the bottom edge of the window. The four boosters and
  the pause button share one row, the boosters left (a thumb reaches them), the pause
  button alone at the right so it is never hit by mistake.
- The boosters are placeholders ("booster1".."booster4"): the game puts one
  "dialog/BoosterNode.csb" on each, at its position and scale, so that the bar's file
  says where and the node's file says how a booster looks.
- A booster is a toggle: its box is the round socket, lit gold while the booster is armed.
  The icon and the red count badge are children of the box, so they sit on it wherever
  the box goes; the count is a bitmap-font number.
- The win-streak badge ("win_mark") embeds "dialog/WinMark.csb": the game plays that
  file's timeline once when the badge has slid in (a double pulse that ends on the
  picture it starts with). Its number is "label" inside "lableb_1".
- Names the game looks up are fixed; the manifest lists every file, and the bar's tests
  check the names against the code.
"""

import sys

import effects
from effects import Layout

UI = "images/plist/UI/"
ATLAS2 = "images/plist/img_atlas2/"
SCREEN = (720, 1280)
OUTLINE = {"colour": [40, 20, 90, 255], "size": 2}

# The row of boosters and the pause button, in design points from the bottom-left corner.
ROW_Y = 88
BOOSTER_X = (92, 224, 356, 488)
PAUSE_X = 636
# The badge waits over the bar's right end, below the board.
WIN_MARK_POSITION = (592, 236)
SLOT = 120  # the socket picture, and so the box's size


class PlainLayout(Layout):
    """A layout of pictures drawn as they are (the effects' sprites glow additively)."""

    def picture(self, name, frame, parent=None, **keys):
        return self.sprite(name, frame, parent, additive=False, **keys)

    def text(self, name, text, size, parent=None, **keys):
        return self.add("Text", name, parent, text=text, fontSize=size, outline=OUTLINE,
                        **keys)


def booster_bar():
    lay = PlainLayout()
    lay.root["name"] = "BoosterBar"
    lay.root["size"] = list(SCREEN)
    lay.picture("bar_back", UI + "bottom_bar.png", position=(360, 85))
    for i, x in enumerate(BOOSTER_X):
        lay.group("booster%d" % (i + 1), position=(x, ROW_Y))
    lay.add("Button", "btn_pause", position=(PAUSE_X, ROW_Y), normal=UI + "btn_pause.png",
            pressedScale=0.92)
    lay.add("Embed", "win_mark", position=WIN_MARK_POSITION, file="dialog/WinMark.csb")
    return lay


def booster_node():
    lay = PlainLayout()
    lay.root["name"] = "BoosterNode"
    box = lay.add("CheckBox", "chkBox", box=UI + "booster_slot.png",
                  boxSelected=UI + "booster_slot_on.png")
    centre = SLOT / 2
    lay.picture("centerCandy", ATLAS2 + "Item_1.png", box, position=(centre, centre),
                scale=0.96)
    lay.picture("count_back", UI + "count_badge.png", box, position=(SLOT - 18, 20), scale=1.2)
    lay.add("BitmapText", "lbl_count", box, position=(SLOT - 18, 21), font="Font/fnt_common.fnt",
            text="0", scale=0.6)
    return lay


def win_mark():
    lay = PlainLayout()
    lay.root["name"] = "WinMark"
    pulse = lay.group("pulse")
    lay.picture("badge", UI + "win_streak.png", pulse)
    lay.text("title", "WIN STREAK", 17, pulse, position=(22, 12))
    box = lay.group("lableb_1", pulse, position=(22, -14))
    lay.text("label", "0", 26, box, textColour=[255, 236, 150])
    beat = [(0, 1.0), (8, 1.14, "sineOut"), (18, 1.0, "sineIn"), (26, 1.14, "sineOut"),
            (40, 1.0, "sineIn")]
    lay.track(pulse, "scale", *beat)
    return lay


def layouts():
    return [
        ("dialog/BoosterBar.csb", booster_bar()),
        ("dialog/BoosterNode.csb", booster_node()),
        ("dialog/WinMark.csb", win_mark()),
    ]


def main(argv):
    return effects.write_layouts("barlayouts", layouts, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""Writes the layouts the board's pieces show as their picture: the bomb, line and colour
pieces, the time bombs, the coloured bombs, the drop items and the cup, the letters, the lit
fire house, the gold box, the book shelf, the crown and the pearl, the two target-only
icons, and the star burst of the win dialog.

    piecelayouts.py --out DIR [--stamp FILE]

Every file is a layout of docs/layout-format.md under DIR/effect/. Only the standard
library is needed (the node and track helpers are shared with effects.py), and a file is
rewritten only when its content changes.

Why the pieces are built the way they are:
- A piece with a layout shows it on a transparent 70 x 70 frame whose centre is the cell
  centre (for a two-by-two piece, the middle of its four cells), and the layout's root is
  placed on that centre. So every picture here is centred on (0, 0). Board frames
  (76 x 96) draw their body 40 % up the frame and get the anchor (0.5, 0.4); face frames
  (70 x 70: the plain faces and the time bombs, see art/geometry.py) get the same anchor
  and have their body 3.5 points higher; icon frames (80 x 80) are drawn centred and are
  scaled to the cell.
- The game loops each piece's timeline from frame 0, so every looping track ends on the
  value it starts with. Movement is kept small (a few points) because the pieces sit
  side by side and must still read as the same piece from frame to frame.
- The timelines animate children, not the root's position: the piece places the root
  itself. (The cup turns and swells its root, see `cup`.)
- Names the game looks up are fixed: "lbl" (a time bomb's counter), "1".."6" (the gold
  box's bars, the sixth taken first), "book1".."book5" (the shelf's books), and the
  animations "show" and "hide" of the crown and the pearl. Each of those two animations
  starts on the picture the other ends on, so flipping between them never jumps.
"""

import sys

import effects
from effects import COLOURS, FLASH, RAYS, TWINKLE, WHITE, Layout, bob, light

CANDY = "images/plist/img_candy/"
BEAM = effects.BEAM
RING = effects.RING
SPARK = effects.SPARK

PIECE_ANCHOR = (0.5, 0.4)  # where a board frame's body is
ICON_SCALE = 0.9           # an 80-point icon on a 70-point cell
LOOP = 60                  # one second: the beat of the idle pieces
COUNTER_COLOUR = (52, 40, 66)


class PieceLayout(Layout):
    """A layout with named animations (ranges of its timeline) besides the tracks."""

    def __init__(self):
        super().__init__()
        self.animations = []

    def animation(self, name, start, end):
        self.animations.append({"name": name, "start": start, "end": end})
        # The timeline must reach the end of every animation, even one that holds still.
        self.length = max(self.length, end)

    def root_track(self, prop, *keys):
        """A track on the node the timeline runs on: the file's root, or whatever node
        another screen runs this timeline on."""
        self.track({"name": "root", "tag": None}, prop, *keys)
        del self.tracks[-1]["tag"]

    def document(self, path):
        doc = super().document(path)
        if self.animations:
            doc["timeline"]["animations"] = self.animations
        return doc


def piece(lay, name, frame, parent=None, **keys):
    """A board frame with its body on the node's position."""
    return lay.sprite(name, CANDY + frame, parent, additive=False, anchor=PIECE_ANCHOR, **keys)


def icon(lay, name, frame, parent=None, scale=ICON_SCALE, **keys):
    return lay.sprite(name, CANDY + frame, parent, additive=False, scale=scale, **keys)


def pulse(lay, node, prop, rest, peak, length=LOOP):
    """From `rest` to `peak` and back over `length` frames."""
    lay.track(node, prop, (0, rest), (length // 2, peak, "sineOut"), (length, rest, "sineIn"))


def fuse_spark(lay, position, scale=0.45):
    """The sparkle at the tip of a lit fuse: turning, and flaring twice a beat."""
    glow = lay.sprite("fuse_glow", SPARK, position=position, scale=scale * 1.6,
                      colour=(255, 190, 80))
    star = lay.sprite("fuse_spark", TWINKLE, position=position, scale=scale,
                      colour=(255, 250, 220))
    lay.track(star, "rotation", (0, 0), (LOOP, 180))
    quarter = LOOP // 4
    lay.track(star, "scale", (0, scale), (quarter, scale * 1.4, "sineOut"),
              (2 * quarter, scale, "sineIn"), (3 * quarter, scale * 1.4, "sineOut"),
              (LOOP, scale, "sineIn"))
    pulse(lay, glow, "opacity", 200, 120)


# --- Special pieces ------------------------------------------------------------------

def bomb_piece():
    lay = PieceLayout()
    glow = lay.sprite("glow", FLASH, scale=0.6, colour=(255, 200, 120), opacity=0)
    pulse(lay, glow, "opacity", 0, 110)
    body = icon(lay, "bomb", "block_bomb.png")
    # A squash on the beat, as if it were about to go off.
    pulse(lay, body, "scale", (ICON_SCALE, ICON_SCALE), (ICON_SCALE * 1.05, ICON_SCALE * 0.96))
    # The fuse's tip in the icon, at the icon's scale.
    fuse_spark(lay, (25, 34))
    return lay


def line_piece(vertical):
    lay = PieceLayout()
    shine = lay.sprite("shine", BEAM, scale=(0.34, 0.7), rotation=90 if vertical else 0,
                       opacity=0, colour=(255, 250, 225))
    pulse(lay, shine, "opacity", 0, 150)
    body = icon(lay, "line", "block_v_line.png" if vertical else "block_h_line.png")
    along, across = ICON_SCALE * 1.05, ICON_SCALE * 0.97
    peak = (across, along) if vertical else (along, across)
    pulse(lay, body, "scale", (ICON_SCALE, ICON_SCALE), peak)
    return lay


def colour_piece(colour):
    _, number, rgb = colour
    lay = PieceLayout()
    rays = lay.sprite("rays", RAYS, scale=0.32, colour=light(rgb, 0.3), opacity=150)
    # 12 rays: a turn of 30 degrees brings the first picture back.
    lay.track(rays, "rotation", (0, 0), (LOOP * 2, 30))
    body = icon(lay, "piece", "rubic_%d.png" % number)
    lay.track(body, "rotation", (0, -5), (LOOP, 5, "sineOut"), (LOOP * 2, -5, "sineIn"))
    glint = lay.sprite("glint", TWINKLE, position=(-14, 16), scale=0.0)
    lay.track(glint, "scale", (0, 0.0), (LOOP - 10, 0.0), (LOOP, 0.6, "sineOut"),
              (LOOP + 14, 0.0, "sineIn"), (LOOP * 2, 0.0))
    return lay


def coloured_bomb(colour):
    """A piece of its colour wearing the bomb mark, glowing on the beat."""
    _, number, rgb = colour
    lay = PieceLayout()
    glow = lay.sprite("glow", FLASH, scale=0.62, colour=light(rgb, 0.4), opacity=0)
    pulse(lay, glow, "opacity", 0, 140)
    body = piece(lay, "piece", "block_%d_bomb_pattern.png" % number)
    pulse(lay, body, "scale", 1.0, 1.05)
    return lay


# --- Time bombs ------------------------------------------------------------------------

def time_bomb(colour):
    """The coloured piece with its dial; the game writes the moves left into "lbl"."""
    _, number, _ = colour
    lay = PieceLayout()
    bomb = lay.group("bomb")
    piece(lay, "body", "time_bomb_%d.png" % number, bomb)
    # The body is a face frame (like the plain pieces it matches with): its centre is
    # 3.5 points above the cell's, and the dial sits just under that centre, 2 points
    # above the cell's.
    lay.add("Text", "lbl", bomb, text="", fontSize=19, position=(0, 2),
            textColour=COUNTER_COLOUR)
    lay.track(bomb, "rotation", (0, 0), (6, -4, "sineOut"), (12, 4, "sineOut"),
              (18, 0, "sineIn"), (LOOP, 0))
    fuse_spark(lay, (19, 29), scale=0.35)
    return lay


# --- Drop items and the cup ------------------------------------------------------------

def drop_item(frame):
    lay = PieceLayout()
    item = piece(lay, "item", frame)
    bob(lay, item, LOOP, 4)
    lay.track(item, "rotation", (0, -4), (LOOP // 2, 4, "sineOut"), (LOOP, -4, "sineIn"))
    return lay


def cup():
    """The two-by-two cup, rocking gently. Only the root moves: the win dialog runs this
    timeline on a node of its own as well, which has none of this file's children."""
    lay = PieceLayout()
    lay.sprite("item", CANDY + "escape_big.png", additive=False)
    lay.root_track("rotation", (0, -3), (LOOP, 3, "sineOut"), (LOOP * 2, -3, "sineIn"))
    lay.root_track("scale", (0, 1.0), (LOOP // 2, 1.03, "sineOut"), (LOOP, 1.0, "sineIn"),
                   (LOOP * 3 // 2, 1.03, "sineOut"), (LOOP * 2, 1.0, "sineIn"))
    return lay


# --- Blockers ----------------------------------------------------------------------------

def letter(frame):
    lay = PieceLayout()
    body = piece(lay, "letter", frame)
    length = LOOP * 3 // 2
    lay.track(body, "rotation", (0, 0), (length // 4, -3, "sineOut"), (length * 3 // 4, 3),
              (length, 0, "sineIn"))
    return lay


def lit_fire_house():
    lay = PieceLayout()
    piece(lay, "lamp", "lamp_in_lamp_fire.png")
    # Uneven keys, so the flame flickers rather than breathes.
    flame = lay.sprite("flame", FLASH, position=(0, -3), scale=0.42, colour=(255, 190, 80),
                       opacity=150)
    lay.track(flame, "opacity", (0, 150), (7, 210), (11, 140), (22, 225), (30, 160),
              (37, 200), (48, 150))
    lay.track(flame, "scale", (0, 0.42), (9, 0.47), (20, 0.4), (31, 0.48), (48, 0.42))
    return lay


def gold_box():
    """The chest and its six bars in three rows of two; the top ones are taken first."""
    lay = PieceLayout()
    lay.sprite("box", CANDY + "gold_box.png", additive=False)
    rows = (-39, -6, 27)  # inside the chest, from the bottom
    for index in range(6):
        row, column = divmod(index, 2)
        lay.sprite(str(index + 1), CANDY + "gold_bar2.png", additive=False, scale=0.7,
                   position=(-26 if column == 0 else 26, rows[row]))
    return lay


def book_shelf():
    """The case with five books: three on the upper shelf, two on the lower one. The
    game sets each book's picture; the ones drawn here are the five colours in order."""
    lay = PieceLayout()
    lay.sprite("shelf", CANDY + "bookshelf.png", additive=False)
    places = ((-36, 27), (0, 27), (36, 27), (-18, -32), (18, -32))
    for index, (colour, place) in enumerate(zip(COLOURS, places)):
        piece(lay, "book%d" % (index + 1), "book_%d.png" % colour[1], scale=0.6,
              position=place)
    return lay


# The crown and the pearl: "show" over frames 0..SWITCH, "hide" over HIDE..HIDE+SWITCH.
SWITCH = 24
HIDE = 30


def crown():
    """Shown, the crown stands full size and bright; hidden, it is smaller, dim and grey,
    still there to see but plainly not to be hit."""
    lay = PieceLayout()
    body = icon(lay, "crown", "crown.png", scale=1.0)
    small, grey, dim = 0.7, (160, 160, 180), 170
    lay.track(body, "scale", (0, small), (SWITCH - 4, 1.0, "backOut"), (HIDE, 1.0),
              (HIDE + SWITCH - 4, small, "sineIn"))
    lay.track(body, "opacity", (0, dim), (SWITCH - 8, 255), (HIDE, 255),
              (HIDE + SWITCH - 4, dim))
    lay.track(body, "colour", (0, grey), (SWITCH - 8, WHITE), (HIDE, WHITE),
              (HIDE + SWITCH - 4, grey))
    glint = lay.sprite("glint", TWINKLE, position=(18, 20), scale=0.0)
    lay.track(glint, "scale", (0, 0.0), (10, 0.0), (16, 0.9, "sineOut"), (SWITCH, 0.0, "sineIn"))
    lay.track(glint, "rotation", (10, 0), (SWITCH, 90))
    lay.animation("show", 0, SWITCH)
    lay.animation("hide", HIDE, HIDE + SWITCH)
    return lay


def pearl():
    """The shell opening on its pearl ("show") and snapping shut ("hide")."""
    lay = PieceLayout()
    shell = piece(lay, "shell", "cake_left_bottom1.png")
    closed, opened = CANDY + "cake_left_bottom1.png", CANDY + "Mission_Bomb.png"
    lay.track(shell, "frame", (0, closed), (4, opened), (HIDE, opened), (HIDE + 6, closed))
    lay.track(shell, "scale", (0, (1.0, 1.0)), (4, (1.1, 0.9), "sineOut"),
              (12, (0.96, 1.05), "sineOut"), (20, (1.0, 1.0), "sineIn"), (HIDE, (1.0, 1.0)),
              (HIDE + 6, (1.08, 0.92), "sineOut"), (HIDE + 16, (1.0, 1.0), "sineIn"))
    glint = lay.sprite("glint", TWINKLE, position=(8, 6), scale=0.0)
    lay.track(glint, "scale", (0, 0.0), (8, 0.0), (14, 0.8, "sineOut"), (SWITCH, 0.0, "sineIn"))
    lay.animation("show", 0, SWITCH)
    lay.animation("hide", HIDE, HIDE + SWITCH)
    return lay


# --- Target icons and the win dialog ---------------------------------------------------

def target_icon(frame):
    lay = PieceLayout()
    body = icon(lay, "icon", frame)
    bob(lay, body, LOOP, 3)
    return lay


def win_star_burst():
    """Sparks thrown off a star as it lands on the win dialog; over in a second."""
    lay = Layout(1.0)
    effects.burst(lay, "flash", FLASH, 0, 8, 24, 1.3, (255, 240, 190))
    effects.burst(lay, "ring", RING, 2, 18, 30, 1.8, (255, 226, 140), opacity=220)
    effects.sparks_outward(lay, "twinkle", 8, 2, 40, 110, (255, 240, 190), 0.9)
    lay.particle("sparks", "spark_burst")
    return lay


# --- The files ---------------------------------------------------------------------------

def layouts():
    """(path in the asset tree, Layout) for every layout this tool writes."""
    out = [
        ("effect/block_escape.csb", drop_item("escape_1.png")),             # 72
        ("effect/block_escape_2.csb", drop_item("escape_2.png")),           # 73
        ("effect/block_escape-big.csb", cup()),                             # 81
        ("effect/candy_init_GoldBox.csb", gold_box()),                      # 96
        ("effect/map_0.csb", letter("map_opne.png")),                       # 104
        ("effect/map.csb", letter("letter_sealed.png")),                    # 105
        ("effect/eff_candy_init_firehouse.csb", lit_fire_house()),          # 107
        ("effect/eff_crown_show_hide.csb", crown()),                        # 108, 109
        ("effect/candy_init_bookshelf.csb", book_shelf()),                  # 51..55, 110
        ("effect/oven_init_show_hide.csb", pearl()),                        # 121, 122
        ("effect/efx_candy_init_bomb.csb", bomb_piece()),                   # 131
        ("effect/efx_candy_init_rotorH.csb", line_piece(False)),            # 132
        ("effect/efx_candy_init_rotorV.csb", line_piece(True)),             # 133
        ("effect/Candy_init_magicPot.csb", target_icon("mission-color_box.png")),  # 134
        ("effect/Candy_init_magicPotFly.csb", target_icon("book_one.png")),        # 135
        ("effect/efx_gamewindlg_star_particle.csb", win_star_burst()),
    ]
    for colour in COLOURS:
        word = colour[0]
        out += [
            ("effect/candy_init_timeBomb_%s.csb" % word, time_bomb(colour)),     # 11..16
            ("effect/Candy_init_bomb_%s.csb" % word, coloured_bomb(colour)),     # 51..56
            ("effect/efx_candy_init_rubic_%s.csb" % word, colour_piece(colour)),  # 61..66
        ]
    return out


def main(argv):
    return effects.write_layouts("piecelayouts", layouts, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

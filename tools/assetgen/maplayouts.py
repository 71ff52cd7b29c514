#!/usr/bin/python3
"""Writes the layouts of the level map: the road's segments and the lock above it, the
buttons over the map, the chapter overview with its chapter node, the timelines of the
gift and daily-bonus buttons, and the small looping scenery the segments embed.

    maplayouts.py --out DIR [--stamp FILE]

Every file is a layout of docs/layout-format.md under DIR. Only the standard library is
needed (the node and track helpers are shared with effects.py), and a file is rewritten
only when its content changes.

Why the map is built the way it is:
- The road is endless: the game stacks the start piece "seg0" and then repeats the four
  segments "seg1".."seg4" upwards for ever, recycling them as the player scrolls. So each
  segment's road leaves its top edge where the next one's enters at the bottom (the
  middle of the screen, going straight up), and each segment's ground ends in a wavy band
  of the next segment's colour (seg4's of seg1's), so segments meet without a seam in any
  order the game stacks them.
- Each segment holds its level slots under "level" in the order of the road, bottom to
  top; a slot is a node at the foot of its button holding "btn" (the button, its centre
  half a button above the slot), "lbl_level" (the number) and "star1".."star3". The
  segments have different heights and numbers of slots (10, 11, 9, 10), which the game
  reads from here; the slots sit at equal distances along the road.
- Everything the map draws comes from one page (images/plist/map_page.png), the numbers
  included (images/plist/map_font.fnt lives on that page): the scrolling road with all
  its buttons is one draw call, and so are the buttons over it. Ground, hills and road are
  a white square, disc and mound tinted, stretched and turned; the road is drawn in two
  passes (a dark edge, then the light face over it) so its joints never show.
- Scenery that moves (drifting clouds, swaying trees) are embeds under "ani", each with
  its own looping timeline, which the game restarts; the rest is still.
- The gift and daily-bonus timelines only turn the button they run on ("showEffect"),
  since the game sets the buttons' scale for the screen's shape; both rest at frame 0.
"""

import math
import sys

import effects
from effects import Layout

MAP = "images/plist/map/"
MAPNAV = "images/plist/mapnav/"
UI = "images/plist/UI/"
MAP_FONT = "images/plist/map_font.fnt"
COMMON_FONT = "Font/fnt_common.fnt"
SCREEN = (720, 1280)
BUTTON = 96          # level buttons are 96 x 96
ROAD_EDGE = 66
ROAD_FACE = 52
ROAD_STEP = 44       # length of one straight piece of road
ROAD_OVERLAP = 8
START_HEIGHT = 480

# The recycled segments, bottom to top: height, level slots, waves of the road, and the
# colours of the ground, its hills (lighter, darker), the road's face and edge.
SEGMENTS = [
    {"height": 1280, "slots": 10, "waves": 1.0, "ground": (0x86, 0xD8, 0x58),
     "hills": [(0xA6, 0xE8, 0x70), (0x6C, 0xC2, 0x46)], "face": (0xFF, 0xE6, 0xA6),
     "edge": (0xB8, 0x7A, 0x38), "flowers": ["pink", "yellow", "white"]},
    {"height": 1400, "slots": 11, "waves": 1.5, "ground": (0xFF, 0xB8, 0xD2),
     "hills": [(0xFF, 0xD4, 0xE6), (0xF2, 0x96, 0xBC)], "face": (0xFF, 0xF6, 0xEC),
     "edge": (0xC4, 0x5A, 0x86), "flowers": ["white", "yellow", "blue"]},
    {"height": 1160, "slots": 9, "waves": 1.0, "ground": (0xF8, 0xC8, 0x5E),
     "hills": [(0xFF, 0xDC, 0x86), (0xE8, 0xA4, 0x40)], "face": (0xFF, 0xF0, 0xD0),
     "edge": (0xA8, 0x5E, 0x22), "flowers": ["pink", "white", "blue"]},
    {"height": 1280, "slots": 10, "waves": 1.5, "ground": (0x86, 0xDC, 0xC8),
     "hills": [(0xA8, 0xEC, 0xDA), (0x5E, 0xC0, 0xAC)], "face": (0xF4, 0xFA, 0xFF),
     "edge": (0x4A, 0x7E, 0xA8), "flowers": ["yellow", "pink", "white"]},
]
AMPLITUDE = 230


class MapLayout(Layout):
    def __init__(self, name, size=None):
        super().__init__()
        self.root["name"] = name
        if size:
            self.root["size"] = list(size)
        self.animations = []

    def picture(self, name, frame, parent=None, **keys):
        return self.sprite(name, frame, parent, additive=False, **keys)

    def document(self, path):
        doc = super().document(path)
        if self.animations:
            doc["timeline"]["animations"] = self.animations
        return doc


# --- The road -------------------------------------------------------------------------------

def road_x(y, height, waves):
    """Where the road runs at height y of a segment: it enters and leaves in the middle,
    going straight up, and winds `waves` times between."""
    t = y / height
    return SCREEN[0] / 2 + AMPLITUDE * math.sin(2 * math.pi * waves * t) * math.sin(math.pi * t)


def road_points(height, waves, step):
    """The road as points `step` apart along it, from the bottom edge to the top."""
    fine = [(road_x(y, height, waves), y) for y in (height * i / 2000.0 for i in range(2001))]
    length = [0.0]
    for (x0, y0), (x1, y1) in zip(fine, fine[1:]):
        length.append(length[-1] + math.hypot(x1 - x0, y1 - y0))
    total = length[-1]
    pieces = max(1, int(round(total / step)))
    points = []
    j = 0
    for k in range(pieces + 1):
        target = total * k / pieces
        while j < len(fine) - 2 and length[j + 1] < target:
            j += 1
        span = length[j + 1] - length[j]
        f = 0 if span == 0 else (target - length[j]) / span
        points.append((fine[j][0] + (fine[j + 1][0] - fine[j][0]) * f,
                       fine[j][1] + (fine[j + 1][1] - fine[j][1]) * f))
    return points, total


def draw_road(lay, parent, points, face, edge):
    """Two passes over the points: the edge, then the face, each a straight stretched
    square from point to point and a disc on every point, then a dashed middle line."""
    road = lay.group("road", parent)
    for colour, width in ((edge, ROAD_EDGE), (face, ROAD_FACE)):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            angle = -math.degrees(math.atan2(y1 - y0, x1 - x0))
            # A little longer than the gap, so that no sliver of ground shows where two
            # pieces meet at an angle, or where two segments meet.
            lay.picture("", MAP + "fill.png", road, position=((x0 + x1) / 2, (y0 + y1) / 2),
                        scale=((length + ROAD_OVERLAP) / 16.0, width / 16.0),
                        rotation=round(angle, 3), colour=colour)
        for x, y in points[1:-1]:
            lay.picture("", MAP + "disc.png", road, position=(x, y), scale=width / 64.0,
                        colour=colour)
    for x, y in points[1:-1:2]:
        lay.picture("", MAP + "disc.png", road, position=(x, y), scale=0.14, opacity=170)


def slot_places(points, total, count):
    """The centres of `count` buttons at equal distances along the road."""
    places = []
    lengths = [0.0]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.hypot(x1 - x0, y1 - y0))
    for i in range(count):
        target = total * (i + 0.5) / count
        j = 0
        while j < len(points) - 2 and lengths[j + 1] < target:
            j += 1
        span = lengths[j + 1] - lengths[j]
        f = 0 if span == 0 else (target - lengths[j]) / span
        places.append((round(points[j][0] + (points[j + 1][0] - points[j][0]) * f, 1),
                       round(points[j][1] + (points[j + 1][1] - points[j][1]) * f, 1)))
    return places


def level_slot(lay, parent, number, centre):
    """One level slot: a node at the foot of its button."""
    x, y = centre
    slot = lay.group("lv%d" % number, parent, position=(x, y - BUTTON / 2))
    lay.add("Button", "btn", slot, normal=MAP + "level_open.png",
            disabled=MAP + "level_locked.png", pressedScale=0.9, position=(0, BUTTON / 2))
    lay.add("BitmapText", "lbl_level", slot, text=str(number), font=MAP_FONT,
            position=(0, BUTTON / 2 + 2))
    for k, (sx, sy) in enumerate(((-30, BUTTON + 2), (0, BUTTON + 12), (30, BUTTON + 2)), 1):
        lay.picture("star%d" % k, MAP + "level_star.png", slot, position=(sx, sy),
                    rotation=(k - 2) * 12)
    return slot


# --- Ground and scenery ---------------------------------------------------------------------

def ground(lay, parent, width, height, colour, hills, next_colour, seed):
    """The segment's field with hills along both sides, and the band of the next
    segment's colour along its top edge."""
    lay.picture("field", MAP + "fill.png", parent, position=(width / 2, height / 2),
                scale=(width / 16.0 + 0.2, height / 16.0 + 0.1), colour=colour)
    rnd = _Random(seed)
    y = 80
    side = 0
    while y < height - 120:
        x = 40 if side == 0 else width - 40
        lay.picture("", MAP + "hill.png", parent, position=(x + rnd.uniform(-30, 30), y),
                    scale=(rnd.uniform(1.0, 1.5), rnd.uniform(0.9, 1.3)),
                    colour=hills[rnd.randint(0, 1)])
        y += rnd.uniform(140, 220)
        side = 1 - side
    band = 28
    lay.picture("band", MAP + "fill.png", parent, position=(width / 2, height - band / 2),
                scale=(width / 16.0 + 0.2, band / 16.0 + 0.1), colour=next_colour)
    for i in range(9):
        lay.picture("", MAP + "disc.png", parent, position=(i * 90 + 45 * (seed % 2), height - band),
                    scale=(1.9, 0.75), colour=next_colour)


class _Random:
    """A small fixed generator, so the layouts come out the same on every build."""

    def __init__(self, seed):
        self.state = seed * 2654435761 % 4294967296 or 1

    def next(self):
        self.state = (self.state * 1103515245 + 12345) % 2147483648
        return self.state / 2147483648.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def randint(self, a, b):
        return a + int(self.next() * (b - a + 1)) % (b - a + 1)


def free_spot(places, points, x, y, room):
    """Whether (x, y) lies `room` away from the road and every button."""
    return all(math.hypot(x - px, y - py) > room for px, py in points + places)


def scenery(lay, parent, ani, width, height, points, places, design, seed):
    """Still scenery (trees, bushes, canes, flowers) and moving scenery (clouds, swaying
    trees) away from the road."""
    rnd = _Random(seed + 17)
    kinds = [("tree", 80), ("bush", 70), ("cane", 50), ("tree", 80), ("bush", 70)]
    placed = 0
    tries = 0
    while placed < 6 and tries < 200:
        tries += 1
        x, y = rnd.uniform(70, width - 70), rnd.uniform(90, height - 110)
        kind, room = kinds[placed % len(kinds)]
        if not free_spot(places, points, x, y, room + 30):
            continue
        if kind == "tree" and placed % 2 == 0:
            lay.add("Embed", "tree%d" % placed, ani, file="effect/map_tree.csb",
                    position=(x, y), scale=0.9 + 0.2 * rnd.next())
        elif kind == "tree":
            lay.picture("", MAP + "tree_round.png", parent, position=(x, y + 40))
        elif kind == "bush":
            lay.picture("", MAP + "bush.png", parent, position=(x, y))
        else:
            lay.picture("", MAP + "candy_cane.png", parent, position=(x, y + 40),
                        rotation=rnd.uniform(-12, 12))
        placed += 1
    flowers = 0
    tries = 0
    while flowers < 12 and tries < 400:
        tries += 1
        x, y = rnd.uniform(30, width - 30), rnd.uniform(40, height - 60)
        if not free_spot(places, points, x, y, 56):
            continue
        colour = design["flowers"][flowers % len(design["flowers"])]
        lay.picture("", MAP + "flower_%s.png" % colour, parent, position=(x, y),
                    scale=0.8 + 0.4 * rnd.next())
        flowers += 1
    for i in range(2):
        y = height * (0.3 + 0.45 * i) + rnd.uniform(-60, 60)
        x = 130 if (i + seed) % 2 == 0 else width - 130
        lay.add("Embed", "cloud%d" % i, ani, file="effect/map_cloud.csb", position=(x, y),
                scale=0.9 + 0.3 * rnd.next(), opacity=235)


def segment(lay, name, index, design, next_colour, base_y):
    width, height = SCREEN[0], design["height"]
    seg = lay.group(name, position=(width / 2, base_y + height / 2), anchor=(0.5, 0.5),
                    size=(width, height))
    bg = lay.group("bg", seg)
    ground(lay, bg, width, height, design["ground"], design["hills"], next_colour, index + 3)
    points, total = road_points(height, design["waves"], ROAD_STEP)
    places = slot_places(points, total, design["slots"])
    ani = lay.group("ani", seg)
    scenery(lay, bg, ani, width, height, points, places, design, index * 7 + 1)
    draw_road(lay, bg, points, design["face"], design["edge"])
    slots = lay.group("level", seg)
    for i, centre in enumerate(places, 1):
        level_slot(lay, slots, i, centre)
    return seg


def start_segment(lay, next_colour):
    width, height = SCREEN[0], START_HEIGHT
    seg = lay.group("seg0", position=(width / 2, height / 2), anchor=(0.5, 0.5),
                    size=(width, height))
    bg = lay.group("bg", seg)
    first = SEGMENTS[0]
    ground(lay, bg, width, height, first["ground"], first["hills"], next_colour, 1)
    # From the cottage's door straight up to the first segment.
    points = [(width / 2, 150 + i * (height - 150) / 8.0) for i in range(9)]
    draw_road(lay, bg, points, first["face"], first["edge"])
    lay.picture("house", MAP + "start_house.png", bg, position=(width / 2, 170))
    for x, y, frame in ((150, 300, "bush"), (575, 290, "bush"), (110, 430, "flower_pink"),
                        (620, 420, "flower_yellow"), (250, 60, "flower_white"),
                        (480, 70, "flower_pink")):
        lay.picture("", MAP + frame + ".png", bg, position=(x, y))
    ani = lay.group("ani", seg)
    lay.add("Embed", "cloud0", ani, file="effect/map_cloud.csb", position=(560, 380), opacity=235)
    return seg


# The game puts the lock's top 100 points above the end of the road, and the view at the
# road's end stops there: the bank is tall enough that its padlock (LOCK_Y up the node)
# shows below the coin bar rather than half off the top of the screen.
LOCK_SIZE = (720, 520)
LOCK_Y = 250


def map_lock(lay, y):
    lock = lay.group("maplock", position=(SCREEN[0] / 2, y), anchor=(0.5, 0.5), size=LOCK_SIZE)
    # Rows of cloud, larger and closer together upwards, so the road fades into the bank.
    for row, (cy, scale, shift) in enumerate(((170, 1.8, 0), (275, 2.0, 60), (375, 2.2, 0),
                                               (475, 2.3, 60))):
        for x in range(-100 + shift, SCREEN[0] + 100, 120):
            lay.picture("", MAP + "cloud.png", lock, position=(x, cy + (row % 2) * 10),
                        scale=scale)
    lay.picture("lock", MAP + "lock.png", lock, position=(SCREEN[0] / 2, LOCK_Y))
    return lock


def level_select_scene():
    lay = MapLayout("LevelSelectScene")
    nexts = [s["ground"] for s in SEGMENTS[1:]] + [SEGMENTS[0]["ground"]]
    start_segment(lay, SEGMENTS[0]["ground"])
    y = START_HEIGHT
    for i, design in enumerate(SEGMENTS):
        segment(lay, "seg%d" % (i + 1), i, design, nexts[i], y)
        y += design["height"]
    map_lock(lay, y + LOCK_SIZE[1] / 2)
    return lay


def map_cloud():
    lay = MapLayout("map_cloud")
    cloud = lay.picture("cloud", MAP + "cloud.png")
    lay.track(cloud, "position", (0, (0, 0)), (240, (36, 6), "sineOut"), (480, (0, 0), "sineIn"))
    return lay


def map_tree():
    lay = MapLayout("map_tree")
    tree = lay.picture("tree", MAP + "tree_lollipop.png", anchor=(0.5, 0.05))
    lay.track(tree, "rotation", (0, 0), (45, 4, "sineOut"), (135, -4, "sineOut"), (180, 0, "sineIn"))
    return lay


# --- The buttons over the map ---------------------------------------------------------------

def level_select():
    lay = MapLayout("LevelSelect", SCREEN)
    ui = lay.group("ui")
    coins = lay.group("coin_bar", ui, position=(190, 1216))
    bar = lay.add("Button", "button", coins, normal=MAP + "coin_bar.png", pressedScale=0.95)
    lay.picture("coin", MAP + "coin.png", bar, position=(34, 38))
    lay.picture("btn_plus", MAP + "btn_plus.png", bar, position=(252, 38), scale=0.8)
    lay.add("BitmapText", "lbl_coin", bar, text="0", font=MAP_FONT, position=(142, 38))
    lay.add("Button", "btn_option", ui, normal=MAP + "btn_gear.png", pressedScale=0.9,
            position=(652, 1212))
    rate = lay.add("Button", "btn_rate", ui, normal=MAP + "btn_star.png", pressedScale=0.9,
                   position=(652, 1100))
    rate["visible"] = False
    btn_map = lay.add("Button", "btn_map", ui, normal=MAP + "btn_map.png",
                      pressedScale=0.9, position=(74, 108))
    lay.picture("star", MAP + "level_star.png", btn_map, position=(12, -6), scale=0.9)
    lay.add("BitmapText", "count", btn_map, text="0/0", font=MAP_FONT, position=(30, -8),
            anchor=(0, 0.5), scale=0.7, align="left")
    gift = lay.group("btnGift", ui, position=(74, 1096))
    gift_btn = lay.add("Button", "btn", gift, normal=MAP + "btn_gift.png", pressedScale=0.9, tag=90)
    lay.picture("img_cir", MAP + "dot.png", gift_btn, position=(94, 94))
    lay.add("BitmapText", "timer", gift_btn, text="15:00", font=MAP_FONT, position=(55, -4),
            scale=0.7)
    daily = lay.group("btnDaily", ui, position=(646, 112))
    daily_btn = lay.add("Button", "_btn_daily", daily, normal=MAP + "btn_daily.png",
                        pressedScale=0.9, tag=91)
    lay.add("BitmapText", "lbtime", daily_btn, text="Claim", font=MAP_FONT, position=(55, -4),
            scale=0.7)
    return lay


def wobble(name, keys):
    """A timeline that only turns the node it runs on: "showEffect" is the whole loop."""
    lay = MapLayout(name)
    lay.tracks.append({"property": "rotation",
                       "keys": [{"frame": f, "value": v} for f, v in keys]})
    lay.animations.append({"name": "showEffect", "start": 0, "end": keys[-1][0]})
    return lay


def gift_box():
    return wobble("GiftBox", [(0, 0), (6, -10), (12, 10), (18, -8), (24, 8), (30, 0), (90, 0)])


def daily_btn():
    return wobble("DailyBtn", [(0, 0), (10, 6), (20, -6), (30, 4), (40, 0), (120, 0)])


# --- The chapter overview -------------------------------------------------------------------

def map_dialog():
    lay = MapLayout("MapDlgNew", SCREEN)
    # A wooden frame round the list, and grass where a short list leaves the list empty.
    lay.add("ColorLayer", "frame", position=(127, 0), size=(466, 1280), colour=(0x8A, 0x55, 0x2A))
    lay.add("ColorLayer", "grass", position=(135, 0), size=(450, 1280), colour=(0x7A, 0xCF, 0x62))
    lay.add("ScrollList", "scroll", position=(135, 0), size=(450, 1280), bounce=True)
    ribbon = lay.picture("title", "images/plist/img_atlas1/ribbon_blue.png", position=(360, 1222),
                         scale=0.75)
    lay.add("Text", "lbl_title", ribbon, text="Chapters", fontSize=40, position=(230, 68),
            outline={"colour": [40, 30, 60, 200], "size": 2})
    lay.add("Button", "btn_close", normal=UI + "btn_close.png", pressedScale=0.9,
            position=(585, 1206))
    return lay


def map_nav_node():
    lay = MapLayout("MapNavNode")
    lay.add("Button", "btn_mapnav", normal=MAPNAV + "BC_landmark_symbol_1.png", pressedScale=0.92)
    stars = lay.group("label_star", position=(0, -82))
    lay.picture("star", UI + "star_small_on.png", stars, position=(-62, 0), scale=0.8)
    lay.add("Text", "lbl_starnumber", stars, text="0 / 45", fontSize=28, position=(10, 0),
            outline={"colour": [30, 46, 99, 255], "size": 3})
    return lay


def layouts():
    """(path in the asset tree, Layout) for every layout this tool writes."""
    return [
        ("dialog/LevelSelectScene.csb", level_select_scene()),
        ("dialog/LevelSelect.csb", level_select()),
        ("dialog/GiftBox.csb", gift_box()),
        ("dialog/DailyBtn.csb", daily_btn()),
        ("dialog/MapDlgNew.csb", map_dialog()),
        ("dialog/MapNavNode.csb", map_nav_node()),
        ("effect/map_cloud.csb", map_cloud()),
        ("effect/map_tree.csb", map_tree()),
    ]


if __name__ == "__main__":
    sys.exit(effects.write_layouts("maplayouts", layouts, sys.argv[1:]))

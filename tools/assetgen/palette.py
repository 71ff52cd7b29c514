"""The colours of the game and how the art's file numbers map to them.

Every generator takes its colours from here so that the whole game shares one palette
and one light: bodies come from the six piece colours, rims are the body darkened by
about a third, highlights are white at 60 %.

The art numbers coloured files in its own order (block_0 is green, block_2 red, ...);
`FILE_COLOURS` is that order, so a recipe can say "each colour" and get file numbers
and colours together.
"""

# Piece colours by name; the symbol is the piece's silhouette as well as its emblem.
PIECES = {
    "red": {"rgb": (0xE8, 0x45, 0x3C), "symbol": "heart"},
    "yellow": {"rgb": (0xF8, 0xC6, 0x30), "symbol": "star"},
    "blue": {"rgb": (0x2E, 0x8C, 0xEB), "symbol": "drop"},
    "green": {"rgb": (0x3D, 0xBE, 0x4E), "symbol": "leaf"},
    "purple": {"rgb": (0x9A, 0x57, 0xD6), "symbol": "diamond"},
    "orange": {"rgb": (0xF7, 0x89, 0x2B), "symbol": "circle"},
}

# File number 0..5 -> colour name (the game's colour 1..6 is red, yellow, blue, green,
# purple, orange and uses file numbers 2, 3, 1, 0, 4, 5).
FILE_COLOURS = ["green", "blue", "red", "yellow", "purple", "orange"]

# Game colour order, 1..6.
GAME_COLOURS = ["red", "yellow", "blue", "green", "purple", "orange"]

# Materials shared by blockers, board and UI.
WOOD = (0xC8, 0x8A, 0x4E)
WOOD_DARK = (0x8A, 0x55, 0x2A)
CLAY = (0xD9, 0x7B, 0x4A)
STONE = (0x9A, 0xA3, 0xB5)
STEEL = (0xA9, 0xB6, 0xC6)
GOLD = (0xFF, 0xC8, 0x2E)
ICE = (0xB8, 0xE6, 0xFF)
NAVY = (0x1E, 0x2E, 0x63)
UI_GREEN = (0x4C, 0xC4, 0x3A)
UI_ORANGE = (0xFF, 0x9A, 0x1F)
UI_RED = (0xF0, 0x4A, 0x4A)
UI_BLUE = (0x3A, 0x9B, 0xF0)
UI_PANEL = (0xFF, 0xEE, 0xD2)


def rgb(colour):
    """An (r, g, b) tuple of 0..255 from a colour name, a material tuple or a #hex string."""
    if isinstance(colour, str):
        if colour in PIECES:
            return PIECES[colour]["rgb"]
        if colour.startswith("#") and len(colour) == 7:
            return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
        raise ValueError("unknown colour %r" % colour)
    return tuple(colour)


def unit(colour, alpha=1.0):
    """The colour as cairo wants it: floats 0..1 with alpha."""
    r, g, b = rgb(colour)
    return (r / 255.0, g / 255.0, b / 255.0, alpha)


def shade(colour, amount):
    """Darkens (amount < 0) towards black or lightens (amount > 0) towards white."""
    r, g, b = rgb(colour)
    if amount < 0:
        f = 1.0 + amount
        return (int(r * f), int(g * f), int(b * f))
    return tuple(int(c + (255 - c) * amount) for c in (r, g, b))


def symbol_of(colour):
    return PIECES[colour]["symbol"]

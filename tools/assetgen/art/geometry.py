"""Where a piece sits in its frame.

The board shows a piece's picture with anchor (0.5, 0.4): the point 40 % up from the
bottom of the frame lands on the cell centre. Board pictures are therefore drawn with
their body centred on that point (a frame taller than wide, the extra room on top);
icons for the target bar and tokens use the plain centre. A cell is 70 points at
scale 1 and a piece fills about 88 % of it.
"""

CELL = 70
PIECE_SIZE = (76, 96)
PIECE_R = 31.0


def centre(w, h, icon):
    """The body centre of a w x h frame: the anchor point, or the middle for an icon."""
    if icon:
        return w / 2.0, h / 2.0
    return w / 2.0, h * 0.6


def radius(w, h, icon, fill=1.0):
    """The body radius for a frame: a cell's piece radius, grown for larger icons."""
    if icon:
        return min(w, h) * 0.44 * fill
    return PIECE_R * fill * min(w / PIECE_SIZE[0], h / PIECE_SIZE[1])

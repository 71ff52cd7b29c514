"""Where a piece sits in its frame.

The board shows a piece's picture with anchor (0.5, 0.4): the point 40 % up from the
bottom of the frame lands on the cell centre. Board pictures are therefore drawn with
their body centred on that point (a frame taller than wide, the extra room on top);
icons for the target bar and tokens use the plain centre. A cell is 70 points at
scale 1 and a piece fills about 88 % of it.

Faces are the exception. A plain piece carries its hint face, and a chameleon its coat,
as a child sprite centred at (35, 35) of the piece's own frame: the middle of a frame one
cell square. So a face, and the piece under it, is a FACE_SIZE frame, and the face lies
exactly on its piece. Shown with the board's anchor, such a frame reaches 7 points into
the cell above and stops 7 short of its own cell's bottom; the body is centred on the
part of the frame inside the cell (FACE_LIFT above the cell centre) and kept small
enough that its shadow ends inside the frame. Time bombs use the same geometry, because
they match plain pieces of their colour and must look the same size beside them.
"""

CELL = 70
PIECE_SIZE = (76, 96)
PIECE_R = 31.0

FACE_SIZE = (CELL, CELL)
FACE_LIFT = 3.5
FACE_R = 28.0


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


def face_centre(w, h, icon):
    """The body centre of a face frame: FACE_LIFT above the anchor, or the middle."""
    if icon:
        return w / 2.0, h / 2.0
    return w / 2.0, h * 0.6 - FACE_LIFT * h / FACE_SIZE[1]


def face_radius(w, h, icon, fill=1.0):
    """The body radius of a face frame."""
    if icon:
        return min(w, h) * 0.44 * fill
    return FACE_R * fill * min(w / FACE_SIZE[0], h / FACE_SIZE[1])

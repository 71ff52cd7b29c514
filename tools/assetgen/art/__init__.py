"""Every drawer of the game's art, one module per family; importing registers them all."""

from art import backgrounds, blockers, board, effects, mapnav, pieces, title, ui  # noqa: F401

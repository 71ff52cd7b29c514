// LevelDialogSamples: how `tavrona --dialog NAME` and the script driver's `open NAME` show
// the dialogs around a level on their own, outside the play scene's result flow (rows of
// the DialogCatalogue).
//
// A dialog around a level shows an attempt. Over a play scene (the script's `level N`,
// `tavrona --level N`) it is that level's attempt, its target bar as it stands. On the
// plain dialog scene it is a sample attempt at the current level, or level 1 of the
// catalogue when none is current, whose target bar the scene shows at the top as the play
// scene does: won with three stars for the win dialog, lost with its first target
// collected (when it has more than one) and half the first star's score for the lose
// dialog, just begun for the others.
//
// The buttons the play scene wires do here what the play scene does where nothing more is
// needed: the next level and the replays open the open-level dialog of that level (the
// last two levels of the catalogue lead to the map instead), a continue after running out of
// moves gives the attempt five more moves and lets the board decide again (the play
// scene's own continue, over a play scene), giving up opens the
// lose dialog, and the way out fades to the stand-in level map. Before it offers a level,
// the board under the dialog stops, as the play scene's pause stops it. A sample is no
// attempt the player made: nothing of it reaches the progress store.
//
// Ownership: the actions point at the scene the dialog is shown over; they run only while
// the dialog is in it (or leaving it), so the scene outlives them.
//
// Bad input: with an empty catalogue there is no level to show; the openers that need one
// return null.
#pragma once

#include <string>

class Node;
class Popup;

class LevelDialogSamples {
public:
    // Each shows its dialog over `parent` (z-order 23) and returns it; `argument` is the
    // row's word ("" for rows without one).
    static Popup* openLevel(Node* parent, const std::string& argument);
    static Popup* levelTask(Node* parent, const std::string& argument);
    static Popup* gameWin(Node* parent, const std::string& argument);
    static Popup* gameLose(Node* parent, const std::string& argument);
    static Popup* outOfMoves(Node* parent, const std::string& argument);
    static Popup* pause(Node* parent, const std::string& argument);
    static Popup* settings(Node* parent, const std::string& argument);

    LevelDialogSamples() = delete;
};

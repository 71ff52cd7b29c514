// ScreenProbe: what a script may ask of the screen without changing it: which scene is
// shown, which dialogs are open, which buttons a finger could press, and whether the
// screen has settled.
//
// Decisions a reader must know:
// - The scene is the one the game is on or going to: the scene waiting to take over at
//   the next frame, else the one a running fade brings in, else the running one. Each
//   scene names its kind (Node::setName: "loading", "start", "map", "play", "level"); a
//   scene without a name is "none".
// - A dialog is a Popup in that scene's tree. Dialogs are listed in drawing order (bottom
//   to top), by their layout names (Popup::getLayoutName); an open dialog is one that is
//   shown and visible, so a dialog sliding out is no longer open, though the screen has
//   not settled until it is gone.
// - Buttons are the engine's Button and CheckBox nodes that are visible (with every
//   parent), enabled and touch enabled. Those of the topmost open dialog count, or those
//   of the scene outside every dialog when none is open: that is where a finger's touch
//   goes, since an open dialog takes every touch below it.
// - The board takes touches when play runs (it is not held by a pause or a scene still
//   coming in), its turn is over (BoardProbe's "at rest"), and no open dialog over it
//   takes touches (every dialog does, the booster explanation aside).
// - Settled: no scene change waits, no fade runs, no dialog slides in or out, no button
//   bumps before it acts (PressAnimation), no scroll view is dragged or glides, and the
//   map's marker is not walking to a new top level; and unless play is held (nothing on
//   the board moves then), the board, if there is one, is at rest or has decided the level
//   (BoardProbe), a won level has played its bonus time out and no result dialog waits
//   to open.
//
// Ownership: holds nothing; every call reads the stage as it is.
#pragma once

#include <string>
#include <vector>

class Control;
class Node;
class Popup;
class Scene;

class ScreenProbe {
public:
    // The scene the game is on or going to (see above); null before the first.
    static Scene* getShownScene();
    // Its kind, "none" without a scene or a name.
    static std::string getSceneName();
    // The dialogs of the shown scene, bottom to top; with `openOnly`, those shown and
    // visible, else every one still in the tree (sliding out included).
    static std::vector<Popup*> getDialogs(bool openOnly);
    // Where a finger's touch goes: the topmost open dialog, else the shown scene.
    static Node* getTouchedRoot();
    // The buttons a finger could press under `root`, in drawing order, leaving out those
    // of dialogs inside it. `all` also gives the hidden and disabled ones.
    static std::vector<Control*> getButtons(Node* root, bool all);
    // What keeps the screen from settling (see above), "" when it has. With `boardToo`
    // false the board is not asked.
    static std::string whyNotSettled(bool boardToo = true);
    // Whether a finger on the board would play now (see above).
    static bool doesBoardTakeTouches();
    // What keeps the board from taking touches, "" when it does.
    static std::string whyBoardTakesNoTouch();

    ScreenProbe() = delete;
};

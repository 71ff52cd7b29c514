// WebDebug: what the page's tests ask of the running game, as exported functions the page
// calls (Module.ccall), each answering one line of JSON:
//   tavronaDebugState()          the state, exactly as the script driver's `dump` gives it
//                                (null until the game has started)
//   tavronaDebugCell(row, col)   {"x", "y"}: the centre of a board cell in the canvas's CSS
//                                pixels (from its top left), or null without a board
//   tavronaDebugTutorial()       {"turns", "cells"}: the tutorial turns left on the board and
//                                the cells it points at now ([row, col]; a group touching
//                                one is the only one a tap may blast), or null without a board
//   tavronaDebugButton(name)     the same for the visible, enabled button of that name where
//                                a touch goes (the topmost dialog, else the scene), or null
//   tavronaDebugBooster(name)    the same for the box of a booster of the level's bar
//                                ("hammer", "line", "bomb", "colour"), or null
//   tavronaDebugMapLevel(level)  the same for a level's button on the map, when it is on screen
//   tavronaDebugStoreKept()      true once every write of the progress has reached IndexedDB
// They read the game and change nothing: a test plays by clicking where they say.
#pragma once

#include <functional>

class WebHost;

class WebDebug {
public:
    // The host whose canvas the points are given in, and what tells whether the progress has
    // reached lasting storage; the host must outlive the calls.
    static void attach(WebHost* host, std::function<bool()> storeKept);

    WebDebug() = delete;
};

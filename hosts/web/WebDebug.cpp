/*
 * Turns questions from the page into short text answers about the running game. A point query
 * first rules out what is absent, such as the host, the board or a visible button, and answers
 * null for it; otherwise it finds a point in the game's design space, which `point` converts to
 * CSS pixels through the host. The text answers share one buffer, so a caller must copy one before
 * asking for the next.
 */
#include "web/WebDebug.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/core/Stage.h"
#include "engine/platform/web/WebHost.h"
#include "engine/ui/Control.h"
#include "level/BoosterType.h"
#include "meta/LevelButton.h"
#include "meta/LevelSelectScene.h"
#include "play/BoosterBar.h"
#include "play/BoosterNode.h"
#include "script/ScreenProbe.h"
#include "script/StateDump.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

WebHost* _host = nullptr;
std::function<bool()> _storeKept;
std::string _answer; // what the last call returned, alive until the next

const char* answer(std::string text) {
    _answer = std::move(text);
    return _answer.c_str();
}

// Needs `_host` set, which the callers check first. One decimal is kept: a CSS position of (12.34,
// 56.78) reads {"x":12.3,"y":56.8}.
const char* point(const Vec2& design) {
    const Vec2 css = _host->toCss(design);
    char text[64];
    std::snprintf(text, sizeof(text), "{\"x\":%.1f,\"y\":%.1f}", css.x, css.y);
    return answer(text);
}

} // namespace

void WebDebug::attach(WebHost* host, std::function<bool()> storeKept) {
    _host = host;
    _storeKept = std::move(storeKept);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tavronaDebugState() {
    // Before the game has started (the progress is still on its way from IndexedDB) there is
    // nothing to read, and a read would make the game's objects before their files are there.
    if (!_host) {
        return answer("null");
    }
    return answer(StateDump::dumpState(_host->getFramesDrawn()));
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tavronaDebugCell(int row, int col) {
    const Board* board = Board::getInstance();
    // Rows and columns count from 0: with 9 rows, row 8 is the last and row 9 answers null.
    if (!_host || !board || row < 0 || col < 0 || row >= board->mRows || col >= board->mCols) {
        return answer("null");
    }
    // With a container, the cell's centre is taken as a point in the container's space, so the
    // conversion starts there; without one it starts from the board itself.
    const Vec2 centre = board->mContainer
                            ? board->mContainer->convertToWorldSpace(board->getCellCenter(row, col))
                            : board->convertToWorldSpace(board->getCellCenter(row, col));
    return point(centre);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tavronaDebugTutorial() {
    const Board* board = Board::getInstance();
    if (!_host || !board) {
        return answer("null");
    }
    std::string text = "{\"turns\":" + std::to_string(board->mTutorialTurns) + ",\"cells\":[";
    bool first = true;
    // With no turns left the loop never starts and the list stays []. With one turn left and cells
    // (2, 3) and (2, 4) at step 1, the answer is {"turns":1,"cells":[[2,3],[2,4]]}.
    for (int row = 0; board->mTutorialTurns != 0 && row < board->mRows; ++row) {
        for (int col = 0; col < board->mCols; ++col) {
            const Cell* cell = board->getCell(row, col);
            if (cell && cell->mInTutorial && cell->mTutorialStep == 1) {
                text +=
                    (first ? "[" : ",[") + std::to_string(row) + "," + std::to_string(col) + "]";
                first = false;
            }
        }
    }
    return answer(text + "]}");
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tavronaDebugButton(const char* name) {
    Node* root = ScreenProbe::getTouchedRoot();
    if (!_host || !root || !name) {
        return answer("null");
    }
    for (Control* button : ScreenProbe::getButtons(root, false)) {
        if (button->getName() == name) {
            const Size& size = button->getContentSize();
            return point(button->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
        }
    }
    return answer("null");
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tavronaDebugBooster(const char* name) {
    const int type = name ? findBoosterByName(name) : BOOSTER_NONE;
    const BoosterBar* bar = BoosterBar::_instance;
    // The bar is asked only for a real type and while it is running, so a null name or a missing
    // bar ends as a null node.
    const BoosterNode* node =
        type != BOOSTER_NONE && bar && bar->isRunning() ? bar->getBoosterNode(type) : nullptr;
    if (!_host || !node || !node->isVisible()) {
        return answer("null");
    }
    return point(node->getTouchPoint());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tavronaDebugMapLevel(int level) {
    const LevelSelectScene* map = LevelSelectScene::_instance;
    const LevelButton* slot = map && map->isRunning() ? map->findLevelButton(level) : nullptr;
    const Button* button = slot ? slot->getButton() : nullptr;
    if (!_host || !button || !button->isRunning() || !button->isVisible()) {
        return answer("null");
    }
    const Size& size = button->getContentSize();
    const Vec2 centre = button->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
    const Size view = Stage::getInstance().getDesignSize();
    // A button can be visible yet scrolled off the screen, where no click reaches it. A centre
    // exactly on the edge still counts; one at y = -1 answers null.
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > view.width || centre.y > view.height) {
        return answer("null");
    }
    return point(centre);
}

// An empty function tests false, so this is false until `attach` has run.
extern "C" EMSCRIPTEN_KEEPALIVE bool tavronaDebugStoreKept() {
    return _storeKept && _storeKept();
}

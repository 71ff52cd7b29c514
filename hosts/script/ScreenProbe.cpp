/*
 * Answers questions about the screen by walking the node tree of the shown scene afresh on every
 * call. One walk in drawing order serves the dialog list, the button list and the searches for
 * things still moving, each passing a callback that collects nodes and says where to stop
 * descending. The board's own state comes from BoardProbe and the pause flag from GameState. The
 * settled and touch checks combine these and give the first obstacle they find as text, with an
 * empty string meaning none.
 */
#include "script/ScreenProbe.h"

#include "app/Popup.h"
#include "board/Board.h"
#include "engine/core/Stage.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "level/Level.h"
#include "meta/BoosterExplainDialog.h"
#include "meta/GameState.h"
#include "meta/LevelSelectScene.h"
#include "meta/PressAnimation.h"
#include "play/GamePlayScene.h"
#include "script/BoardProbe.h"

#include <algorithm>
#include <functional>

namespace {

// Visits `node` and its subtree in drawing order: children below zero, the node, the
// rest; equal z-orders in order of arrival. `enter` says whether to go below a node.
void walkInDrawingOrder(Node* node, const std::function<bool(Node*)>& enter) {
    // A copy, so the sort leaves the node's own child list alone.
    std::vector<Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        // Z-order decides first and arrival breaks ties: children with z-orders 1, -1, 1 are
        // visited as the -1, then the two 1s in order of arrival.
        if (a->getLocalZOrder() != b->getLocalZOrder()) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        }
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    auto firstDrawnAfter = std::find_if(children.begin(), children.end(), [](const Node* child) {
        return child->getLocalZOrder() >= 0;
    });
    for (auto it = children.begin(); it != firstDrawnAfter; ++it) {
        // `enter` gets each child before that child's subtree and never gets the starting node.
        // Returning false skips only the subtree; the siblings are still visited.
        if (enter(*it)) {
            walkInDrawingOrder(*it, enter);
        }
    }
    for (auto it = firstDrawnAfter; it != children.end(); ++it) {
        if (enter(*it)) {
            walkInDrawingOrder(*it, enter);
        }
    }
}

// Whether `node` and every parent up to the scene are visible.
bool isShownInTree(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// A node counts as under itself; a null node or a null root gives false.
bool isUnder(const Node* node, const Node* root) {
    for (; node; node = node->getParent()) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

// The control's own flags are not enough: a hidden parent also rules it out.
bool isPressable(const Control* control) {
    return control->isEnabled() && control->isTouchEnabled() && isShownInTree(control);
}

} // namespace

Scene* ScreenProbe::getShownScene() {
    const Stage& stage = Stage::getInstance();
    Scene* scene = stage.getNextScene() ? stage.getNextScene() : stage.getRunningScene();
    // The waiting scene may itself be a fade, so this test covers both cases above. With no scene
    // the cast gives null and null is returned.
    if (const auto* fade = dynamic_cast<const FadeTransition*>(scene)) {
        return fade->getInScene();
    }
    return scene;
}

std::string ScreenProbe::getSceneName() {
    const Scene* scene = getShownScene();
    return scene && !scene->getName().empty() ? scene->getName() : "none";
}

std::vector<Popup*> ScreenProbe::getDialogs(bool openOnly) {
    std::vector<Popup*> dialogs;
    Scene* scene = getShownScene();
    if (!scene) {
        return dialogs;
    }
    const Board* board = Board::getInstance();
    walkInDrawingOrder(scene, [&dialogs, openOnly, board](Node* node) {
        if (auto* dialog = dynamic_cast<Popup*>(node)) {
            // A dialog that is hidden or closing is left out of the open list, yet the walk still
            // goes below it.
            if (!openOnly || (dialog->isShown() && isShownInTree(dialog))) {
                dialogs.push_back(dialog);
            }
        }
        // No dialog is ever shown on the board, whose pieces, tiles and outline are most
        // of the nodes on a level's screen.
        return node != board;
    });
    return dialogs;
}

Node* ScreenProbe::getTouchedRoot() {
    const std::vector<Popup*> open = getDialogs(true);
    // The list runs bottom to top, so the last entry is the topmost dialog. The result is null
    // when no scene is shown.
    return open.empty() ? static_cast<Node*>(getShownScene()) : open.back();
}

std::vector<Control*> ScreenProbe::getButtons(Node* root, bool all) {
    std::vector<Control*> buttons;
    if (!root) {
        return buttons;
    }
    walkInDrawingOrder(root, [&buttons, all](Node* node) {
        // Stops at dialogs inside `root`, so their buttons are not mixed in. `root` may itself be
        // a dialog, because the walk never hands the starting node to this callback.
        if (dynamic_cast<Popup*>(node)) {
            return false;
        }
        auto* control = dynamic_cast<Control*>(node);
        if (control && (dynamic_cast<Button*>(control) || dynamic_cast<CheckBox*>(control)) &&
            (all || isPressable(control))) {
            buttons.push_back(control);
        }
        return true;
    });
    return buttons;
}

// The order of the checks decides which reason is reported when several hold. Scene changes come
// first, and everything up to the map's marker is checked even when the board is not asked about.
std::string ScreenProbe::whyNotSettled(bool boardToo) {
    const Stage& stage = Stage::getInstance();
    if (stage.getNextScene()) {
        return "a scene change waits for the next frame";
    }
    if (stage.isInTransition()) {
        return "a scene transition runs";
    }
    // Asks for every dialog, not just the open ones, since one sliding out is no longer shown but
    // still moves.
    for (const Popup* dialog : getDialogs(false)) {
        if (dialog->isSliding()) {
            const std::string name =
                dialog->getLayoutName().empty() ? "a dialog" : "dialog " + dialog->getLayoutName();
            return name + (dialog->isShown() ? " slides in" : " slides out");
        }
    }
    // A bumped button acts when its bump ends (a close, say): the screen is still moving.
    std::string bumped;
    if (Scene* scene = getShownScene()) {
        walkInDrawingOrder(scene, [&bumped](Node* node) {
            // The first bumped node in drawing order is kept. Later siblings are still visited,
            // but the empty test keeps them from replacing it.
            if (bumped.empty() && node->getActionByTag(PressAnimation::ACTION_TAG)) {
                bumped = node->getName().empty() ? "a button" : "button " + node->getName();
            }
            return bumped.empty();
        });
    }
    if (!bumped.empty()) {
        return bumped + " is pressed and has yet to act";
    }
    // A flung road or list glides on (and springs back past its ends) for a while.
    std::string gliding;
    if (Scene* scene = getShownScene()) {
        walkInDrawingOrder(scene, [&gliding](Node* node) {
            const auto* view = dynamic_cast<const ScrollView*>(node);
            // A finger holding the view still counts as scrolling, so the screen does not settle
            // until it lets go.
            if (gliding.empty() && view && (view->isMoving() || view->isDragging())) {
                gliding = view->getName().empty() ? "a scroll view" : view->getName();
            }
            return gliding.empty();
        });
    }
    if (!gliding.empty()) {
        return gliding + " still scrolls";
    }
    if (const LevelSelectScene* map = LevelSelectScene::_instance;
        map && map->isRunning() && map->isMarkerMoving()) {
        return "the map's marker walks to level " + std::to_string(map->getMarkerLevel());
    }
    // A held level goes nowhere: what follows it waits for the resume.
    if (!boardToo || GameState::_isPaused) {
        return "";
    }
    // A board that is still moving does not hold things up once a verdict is in; without one, it
    // must come to rest first.
    if (Board::getInstance() && !BoardProbe::isBoardAtRest() &&
        BoardProbe::getVerdict() == BoardProbe::VERDICT_NONE) {
        return "the board is not at rest: " + BoardProbe::whyNotAtRest();
    }
    const Board* board = Board::getInstance();
    // The targets are met but the board has not yet given its verdict, so a resting board alone
    // does not mean the level is over.
    if (board && board->mVerdict == Board::VERDICT_NONE && board->mLevel &&
        board->mLevel->isSuccess()) {
        return "the won level's bonus time plays out";
    }
    const GamePlayScene* play = GamePlayScene::getInstance();
    // The instance may belong to a scene other than the shown one; only a play scene within the
    // shown tree can hold up settling.
    if (play && play->isResultComing() && isUnder(play, getShownScene())) {
        return "the level's result is on its way";
    }
    return "";
}

namespace {

// The first open dialog that takes the touches meant for the board; null for none.
const Popup* findBlockingDialog() {
    // Dialogs come bottom to top, so with several open the lowest blocking one is named.
    for (const Popup* dialog : ScreenProbe::getDialogs(true)) {
        if (!dynamic_cast<const BoosterExplainDialog*>(dialog)) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

// The board is tested for existence before its rest is asked about, and the dialog search, which
// walks the tree, runs only when the rest passes.
bool ScreenProbe::doesBoardTakeTouches() {
    return Board::getInstance() && !GameState::_isPaused && BoardProbe::isBoardAtRest() &&
           !findBlockingDialog();
}

// Makes the same four tests in the same order as doesBoardTakeTouches(), so "" comes back exactly
// when that returns true. A condition added to one must be added to the other.
std::string ScreenProbe::whyBoardTakesNoTouch() {
    if (!Board::getInstance()) {
        return "there is no board";
    }
    if (GameState::_isPaused) {
        return "play is held";
    }
    if (!BoardProbe::isBoardAtRest()) {
        return BoardProbe::whyNotAtRest();
    }
    if (const Popup* dialog = findBlockingDialog()) {
        return "dialog " +
               (dialog->getLayoutName().empty() ? std::string("(unnamed)")
                                                : dialog->getLayoutName()) +
               " is open over it";
    }
    return "";
}

/*
 * Builds a row of target pictures from a level and sends it across the screen in one action
 * sequence. The level is read during creation alone: placeTargets() turns its targets into nodes
 * and the board count is copied, because finish() needs that number after the pass. show() adds
 * the banner and starts the sequence, whose last step calls finish(), which removes the banner
 * before the board and the step label react.
 */
#include "meta/LevelTaskDialog.h"

#include "board/Board.h"
#include "board/TurnCycle.h"
#include "engine/action/Actions.h"
#include "engine/core/Stage.h"
#include "engine/scene/TextLabel.h"
#include "level/Level.h"
#include "play/TargetBar.h"
#include "play/TargetNode.h"

#include <cstdio>
#include <vector>

namespace {

constexpr float STEP_JUMP_TIME = 1.1f;
constexpr float STEP_JUMP_HEIGHT = 30.0f;
constexpr int STEP_JUMPS = 3;
constexpr float STEP_PAUSE = 1.3f;

} // namespace

LevelTaskDialog* LevelTaskDialog::createWithLevel(Level* level) {
    return createWith(&LevelTaskDialog::initWithLevel, level);
}

bool LevelTaskDialog::initWithLevel(Level* level) {
    if (!level || !initWithMask(false, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE);
    mBoardCount = level->mBoardCount;
    placeTargets(level);
    return true;
}

void LevelTaskDialog::placeTargets(Level* level) {
    Node* box = child<Node>("targetBoxNode");
    if (!box) {
        return;
    }
    // The layout is searched for four slots, task1 to task4, so the count is capped to match them.
    const int count = level->mTargetCount < 4 ? level->mTargetCount : 4;
    std::vector<TargetNode*> nodes;
    for (int k = 1; k <= 4; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "task%d", k);
        Node* placeholder = box->getChildByName(name);
        if (k <= count) {
            TargetNode* node = TargetNode::create();
            node->mTargetId = level->mTargets[k - 1].id;
            node->setCount(level->mTargets[k - 1].count);
            // The placeholder lends its x and scale, while y is set to 0, the box's own line. Used
            // or not, it is removed afterwards.
            if (placeholder) {
                node->setPosition(placeholder->getPositionX(), 0.0f);
                node->setScale(placeholder->getScaleX(), placeholder->getScaleY());
            }
            box->addChild(node);
            nodes.push_back(node);
        }
        if (placeholder) {
            placeholder->removeFromParent();
        }
    }
    // Four targets fill the row as laid out; fewer are moved to its middle.
    float middle = 0.0f;
    // With three nodes at x -150, -50 and 50 the middle one gives -50, so the box moves 50 to the
    // right. With two at -150 and -50 the mean is -100 and the box moves by 100.
    if (nodes.size() == 1 || nodes.size() == 3) {
        middle = nodes[nodes.size() / 2]->getPositionX();
    } else if (nodes.size() == 2) {
        middle = (nodes[0]->getPositionX() + nodes[1]->getPositionX()) * 0.5f;
    }
    box->setPositionX(box->getPositionX() - middle);
}

void LevelTaskDialog::show(Node* parent, int zOrder, FiniteTimeAction*, bool) {
    // A banner that already has a parent is left alone, so a second call cannot start a second
    // pass.
    if (!parent || getParent()) {
        return;
    }
    onBeforeShow();
    parent->addChild(this, zOrder);
    const float height = Stage::getInstance().getVisibleSize().height;
    // Both moves go down by one visible height, so the whole pass covers two heights and the
    // middle stop lies one height below the starting point.
    Action* pass = Sequence::create(
        {EaseIn::create(MoveBy::create(DROP_IN_TIME, Vec2(0.0f, -height)), DROP_EASE_RATE),
         DelayTime::create(STAY_TIME),
         EaseIn::create(MoveBy::create(DROP_OUT_TIME, Vec2(0.0f, -height)), DROP_EASE_RATE),
         CallFunc::create([this] { finish(); })});
    pass->setTag(SHOW_ACTION_TAG);
    runAction(pass);
}

void LevelTaskDialog::finish() {
    // The parent may hold the last reference.
    RefPtr<LevelTaskDialog> keepAlive(this);
    removeFromParentAndCleanup(true);
    if (Board* board = Board::getInstance()) {
        board->getTurnCycle().showRoadDirection();
    }
    // This reads a member after the removal, which is why the reference above must last to the end
    // of the function.
    showStep(mBoardCount);
}

void LevelTaskDialog::showStep(int boardCount) {
    if (boardCount > 1) {
        TextLabel* step = TargetBar::getInstance()->mStepLabel;
        if (step) {
            step->setVisible(true);
            // The jump has no displacement, so the label lands where it started after three hops.
            step->runAction(Sequence::create(
                {JumpBy::create(STEP_JUMP_TIME, Vec2(0.0f, 0.0f), STEP_JUMP_HEIGHT, STEP_JUMPS),
                 DelayTime::create(STEP_PAUSE)}));
        }
    }
}

void LevelTaskDialog::onKeyReleased(int, InputEvent* event) {
    event->stopPropagation();
}

/*
 * Builds the booster row from a layout, turns ticks into an armed booster, and keeps the boxes,
 * the selected type and the board's state in step. A tick arms, disarms or opens the shop,
 * depending on the box and the stock. Arming moves the board to its booster state and cancelling
 * moves it back to ready, so the two must stay a matching pair. The board pointer has to be set
 * from outside before anything can be armed.
 */
#include "play/BoosterBar.h"

#include "board/Board.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Stage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "meta/BoosterBuyDialog.h"
#include "meta/BoosterExplainDialog.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "play/LayoutChild.h"

#include <algorithm>
#include <string>

namespace {

// The placeholders of the layout, by BoosterType - 1.
const char* const szBoosterPlaceholders[BoosterBar::BOOSTER_COUNT] = {"booster1", "booster2",
                                                                      "booster3", "booster4"};

// Shuts out BOOSTER_NONE and the end marker, so that `type - 1` is a valid index: types 1..4 map
// to entries 0..3.
bool isBoosterType(int type) {
    return type > BOOSTER_NONE && type < BOOSTER_TYPE_COUNT;
}

} // namespace

BoosterBar* BoosterBar::_instance = nullptr;

BoosterBar::BoosterBar() {
    _instance = this;
}

BoosterBar::~BoosterBar() {
    // The pointer is compared with the current board before it is followed, so a board that is no
    // longer the current one is not touched.
    if (mBoard && mBoard == Board::getInstance() && mBoard->mBoosterBar == this) {
        mBoard->mBoosterBar = nullptr;
    }
    // A newer bar may already have taken this place, and it must keep it.
    if (_instance == this) {
        _instance = nullptr;
    }
}

BoosterBar* BoosterBar::create() {
    return createAutoreleased<BoosterBar>();
}

BoosterBar* BoosterBar::getInstance() {
    if (!_instance) {
        create();
    }
    return _instance;
}

void BoosterBar::clear() {
    // The node pointers below lead into the layout removed here, so they are reset along with it.
    // mBoard is left as it was.
    removeAllChildrenWithCleanup(true);
    mLevel = nullptr;
    std::fill(std::begin(mBoosterNodes), std::end(mBoosterNodes), nullptr);
    mPauseButton = nullptr;
    mSelectedBooster = BOOSTER_NONE;
    mWinMark = nullptr;
}

bool BoosterBar::initWithLevel(Level* level) {
    if (!level) {
        LOG_WARNING("play", "booster bar built without a level; left empty");
        return false;
    }
    // Clearing first lets the same bar be built again without a second layout on top of the first.
    clear();
    if (!Layer::init()) {
        return false;
    }
    mLevel = level;
    Node* layout = LayoutLoader::load(LAYOUT_FILE);
    addChild(layout);
    mPauseButton = LayoutChild::find<Button>(layout, LAYOUT_FILE, "btn_pause");
    buildBoosters(layout);
    showWinStreak(layout);
    return true;
}

void BoosterBar::buildBoosters(Node* layout) {
    GameData* data = GameData::getInstance();
    for (int type = BOOSTER_HAMMER; type < BOOSTER_TYPE_COUNT; ++type) {
        Node* placeholder =
            LayoutChild::find<Node>(layout, LAYOUT_FILE, szBoosterPlaceholders[type - 1]);
        BoosterNode* node = BoosterNode::create();
        // Type and stock must be in place before updateState, which draws the icon and the count
        // from them.
        node->mBoosterType = type;
        node->mStock = data->getBoosterCount(type);
        node->updateState();
        node->mBar = this;
        if (placeholder && placeholder->getParent()) {
            // The new node takes over the placeholder's position, scale, parent and draw order, so
            // the placeholder may be removed only after all of these have been read.
            node->setPosition(placeholder->getPosition());
            node->setScale(placeholder->getScaleX(), placeholder->getScaleY());
            placeholder->getParent()->addChild(node, placeholder->getLocalZOrder());
            placeholder->removeFromParentAndCleanup(true);
        } else {
            // Without its place the booster still works; it is only drawn at the corner.
            layout->addChild(node);
        }
        if (node->mCheckBox) {
            node->mCheckBox->setSelected(false);
            // `type` is captured by value, so each box reports its own booster and not the loop's
            // last value.
            node->mCheckBox->setSelectionCallback([this, type](CheckBox*, CheckBoxEvent event) {
                onBoxToggled(type, event == CheckBoxEvent::Selected);
            });
        }
        mBoosterNodes[type - 1] = node;
    }
}

void BoosterBar::onBoxToggled(int type, bool ticked) {
    if (!ticked) {
        boosterCanceled();
        return;
    }
    const BoosterNode* node = getBoosterNode(type);
    if (node && node->mStock > 0) {
        boosterClicked(type);
        return;
    }
    // With no stock, whatever was armed is disarmed and all boxes are unticked, this one included,
    // before the shop opens. The tick therefore does not stay on a booster that the player cannot
    // use.
    boosterCanceled();
    showShop(type);
}

void BoosterBar::showShop(int type) {
    Scene* scene = Stage::getInstance().getRunningScene();
    if (!scene || !isBoosterType(type)) {
        return;
    }
    BoosterBuyDialog* buy = BoosterBuyDialog::create();
    buy->initWithType(type);
    // The dialog keeps the bar it tells of a purchase.
    RefPtr<BoosterBar> bar(this);
    buy->setBoughtCallback([bar](int bought, int) {
        // The count is read afresh from GameData instead of being added up here, so the node shows
        // what the store holds.
        if (BoosterNode* node = bar->getBoosterNode(bought)) {
            node->mStock = GameData::getInstance()->getBoosterCount(bought);
            node->updateState();
        }
    });
    buy->show(scene, Popup::DIALOG_Z_ORDER, nullptr, false);
}

void BoosterBar::showWinStreak(Node* layout) {
    mWinMark = LayoutChild::find<Node>(layout, LAYOUT_FILE, "win_mark");
    if (!mWinMark) {
        return;
    }
    // Home is read before the badge is moved, since it is where the badge slides to; only x
    // differs between the two places.
    const Vec2 home = mWinMark->getPosition();
    const Vec2 away(WIN_MARK_AWAY_X, home.y);
    mWinMark->setPosition(away);
    const int streak = GameData::getInstance()->getWinCount();
    // Without a streak the badge simply stays parked at the away position.
    if (streak <= 0) {
        return;
    }
    Node* box = LayoutChild::find<Node>(mWinMark, WIN_MARK_FILE, "lableb_1");
    if (auto* label = box ? LayoutChild::find<TextLabel>(box, WIN_MARK_FILE, "label") : nullptr) {
        label->setString(std::to_string(streak));
    }
    Node* badge = mWinMark;
    // Each stage starts the next: a 0.8 s slide in, one pass of the timeline, then from its last
    // frame a 2 s stay and a 0.8 s slide out. The total is 3.6 s plus the length of the timeline.
    badge->runAction(Sequence::create(
        {MoveTo::create(WIN_MARK_SLIDE_SECONDS, home), CallFunc::create([badge, away] {
             Timeline* timeline = LayoutLoader::loadTimeline(WIN_MARK_FILE);
             // A pass that does not loop reports its end once.
             timeline->setLastFrameCallback([badge, away] {
                 badge->runAction(Sequence::create({DelayTime::create(WIN_MARK_STAY_SECONDS),
                                                    MoveTo::create(WIN_MARK_SLIDE_SECONDS, away)}));
             });
             timeline->play(0, false);
             badge->runAction(timeline);
         })}));
}

BoosterNode* BoosterBar::getBoosterNode(int type) const {
    return isBoosterType(type) ? mBoosterNodes[type - 1] : nullptr;
}

void BoosterBar::setEnabled(bool enabled) {
    for (BoosterNode* node : mBoosterNodes) {
        if (node) {
            // With nothing armed each box follows `enabled`. With booster 2 armed, a call with
            // true enables box 2 and turns 1, 3 and 4 off.
            node->setBoxEnabled(
                mSelectedBooster == BOOSTER_NONE || node->mBoosterType == mSelectedBooster ? enabled
                                                                                           : false);
        }
    }
}

void BoosterBar::boosterClicked(int type) {
    // The booster state counts as waiting too, so a call with another type replaces the armed
    // booster instead of being refused. Without a board nothing can be armed.
    const bool waiting =
        mBoard && (mBoard->mState == Board::BOARD_READY || mBoard->mState == Board::BOARD_BOOSTER);
    if (!isBoosterType(type) || !waiting || GameState::_isEnded) {
        if (BoosterNode* node = getBoosterNode(type); node && node->mCheckBox) {
            // A refused tap has already changed the tick, so the box is put back to match what is
            // armed: with booster 1 armed, a refused 3 is unticked and a refused 1 stays ticked.
            node->mCheckBox->setSelected(type == mSelectedBooster);
        }
        return;
    }
    mSelectedBooster = type;
    mBoard->mState = Board::BOARD_BOOSTER;
    for (BoosterNode* node : mBoosterNodes) {
        if (node && node->mCheckBox) {
            node->mCheckBox->setSelected(node->mBoosterType == type);
        }
    }
    // Closes the text of a booster armed before, so that two explanations do not show at once.
    closeExplanation();
    // What the booster does, at the top of the screen while it is armed; it takes no
    // touch, so the next tap still reaches the board.
    if (Scene* scene = Stage::getInstance().getRunningScene()) {
        BoosterExplainDialog* explain = BoosterExplainDialog::create();
        explain->initWithType(static_cast<BoosterType>(type));
        explain->setVisible(true);
        explain->show(scene, Popup::DIALOG_Z_ORDER, nullptr, false);
    }
}

void BoosterBar::closeExplanation() {
    if (BoosterExplainDialog* explain = BoosterExplainDialog::_instance) {
        explain->setVisible(false);
        explain->close(nullptr);
    }
}

void BoosterBar::boosterCanceled() {
    mSelectedBooster = BOOSTER_NONE;
    // Only the booster state is left: a shuffle or a failure the board is playing keeps
    // the board until it ends.
    if (mBoard && mBoard->mState == Board::BOARD_BOOSTER) {
        mBoard->mState = Board::BOARD_READY;
    }
    for (BoosterNode* node : mBoosterNodes) {
        if (node) {
            // Brings back the boxes that were held off while another booster was armed, without
            // waiting for the next setEnabled call.
            node->setBoxEnabled(true);
            if (node->mCheckBox) {
                node->mCheckBox->setSelected(false);
            }
        }
    }
    closeExplanation();
}

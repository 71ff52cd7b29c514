/*
 * Shows the picture and description of one booster, taken from two tables that share the booster
 * type as index. init loads the layout and starts with the hammer, and initWithType switches to
 * another booster. _instance is set on construction and cleared by close or the destructor,
 * whichever comes first.
 */
#include "meta/BoosterExplainDialog.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

// Entry 0 is a placeholder, so types 1..4 index directly. The picture numbers do not follow the
// types: type 3 uses Item_4_1 and type 4 uses Item_3_1.
const char* const BoosterExplainDialog::beSpriteNames[BOOSTER_TYPE_COUNT] = {
    "",
    "images/plist/img_atlas2/Item_1_1.png",
    "images/plist/img_atlas2/Item_2_1.png",
    "images/plist/img_atlas2/Item_4_1.png",
    "images/plist/img_atlas2/Item_3_1.png",
};

const char* const BoosterExplainDialog::beLabelNames[BOOSTER_TYPE_COUNT] = {
    "",
    "The hammer can remove a block.",
    "The Cross Bomb will remove the\n \tblocks on the line you choose.",
    "The Bomb will remove neighbor\n \tblocks.",
    "The Rainbow Bomb will remove\n \tall the blocks of the color\n \tyou chosen from the field.",
};

BoosterExplainDialog* BoosterExplainDialog::_instance = nullptr;

BoosterExplainDialog::BoosterExplainDialog() {
    _instance = this;
}

BoosterExplainDialog::~BoosterExplainDialog() {
    // A newer dialog may have taken over _instance, and destroying the older one must not clear
    // it.
    if (_instance == this) {
        _instance = nullptr;
    }
}

BoosterExplainDialog* BoosterExplainDialog::create() {
    return createAutoreleased<BoosterExplainDialog>();
}

bool BoosterExplainDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE, Fit::STRETCHED);
    mSprite = child<Sprite>("eSprite");
    mLabel = child<TextLabel>("eLabel");
    initWithType(BOOSTER_HAMMER);
    return true;
}

void BoosterExplainDialog::initWithType(BoosterType type) {
    // Returns before anything changes, so the booster shown earlier stays.
    if (type <= BOOSTER_NONE || type >= BOOSTER_TYPE_COUNT) {
        LOG_WARNING("meta", "no explanation of booster %d", static_cast<int>(type));
        return;
    }
    mType = type;
    if (mSprite) {
        mSprite->setSpriteFrame(beSpriteNames[type]);
    }
    if (mLabel) {
        mLabel->setString(beLabelNames[type]);
    }
}

void BoosterExplainDialog::close(FiniteTimeAction* action) {
    // Cleared before the base close, so code that runs during closing no longer finds this dialog
    // here.
    if (_instance == this) {
        _instance = nullptr;
    }
    LayoutDialog::close(action);
}

void BoosterExplainDialog::onEnter() {
    Layer::onEnter();
}

void BoosterExplainDialog::onExit() {
    Layer::onExit();
}

FiniteTimeAction* BoosterExplainDialog::getDefaultShowAction() {
    Node* back = child<Node>("back");
    const float height = back ? back->getBoundingBox().size.height : 0.0f;
    // The move is relative: a "back" 600 high slides the dialog down by 600. Without "back" the
    // offset is 0 and the dialog stays where it is.
    return MoveBy::create(SHOW_TIME, Vec2(0.0f, -height));
}

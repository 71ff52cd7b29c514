/*
 * Gives dialogs their common machinery: loading a layout, wiring its controls and sliding in and
 * out. loadLayoutFile has to come first, since it sets mRoot and mFile, on which the lookups and
 * the timeline depend. Control callbacks test isShown when the click arrives, not when they are
 * wired, so wiring is done during init. The sideways slide is spread over onBeforeShow and the two
 * default actions, which must agree on the distance.
 */
#include "meta/LayoutDialog.h"

#include "app/ScaledLayer.h"
#include "engine/action/Actions.h"
#include "engine/core/Stage.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/LayoutLoader.h"
#include "play/SoundManager.h"
#include "play/TargetNode.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The layout's placeholders run from "Target1" to "Target4", so this is also the number of names
// searched.
constexpr int MAX_ROW_TARGETS = 4;
constexpr float TARGET_SPACING = 80.0f;

// Serves both as the sideways start offset and as the distance moved, so that the dialog comes to
// rest at x = 0.
float windowWidth() {
    return Stage::getInstance().getVisibleSize().width;
}

} // namespace

Node* LayoutDialog::loadLayoutFile(const std::string& file, Fit fit) {
    // Kept for later: playLayoutTimeline loads the timeline from the same file, and child passes
    // the name on with each lookup.
    mFile = file;
    mRoot = LayoutLoader::load(file);
    if (fit == Fit::WHOLE) {
        pro::ScaledLayer::addRootChild(this, mRoot);
    } else {
        addChild(mRoot);
    }
    setLayoutName(layoutStem(file));
    return mRoot;
}

void LayoutDialog::playLayoutTimeline() {
    if (!mRoot) {
        return;
    }
    Timeline* timeline = LayoutLoader::loadTimeline(mFile);
    timeline->play(0, true);
    mRoot->runAction(timeline);
}

// The embedded layout already has a timeline of its own, so it is rewound rather than loaded
// again. A missing node or one without a timeline is left alone.
void LayoutDialog::restartEmbeddedTimeline(const char* name) {
    auto* embed = optionalChild<EmbedNode>(name);
    if (!embed || !embed->getTimeline()) {
        return;
    }
    Timeline* timeline = embed->getTimeline();
    timeline->play(0, true);
    // The loader runs it on the node; a node whose actions were stopped gets it back.
    if (embed->getActionByTag(timeline->getTag()) != timeline) {
        embed->runAction(timeline);
    }
}

// The callback is wrapped in a test of isShown, so a tap after the close has begun is swallowed.
// The cast back to Button holds because the callback is set on a Button only.
Button* LayoutDialog::wireSilentButton(const char* name, std::function<void(Button*)> action,
                                       Node* parent) {
    auto* button = child<Button>(parent ? parent : mRoot, name);
    if (!button) {
        return nullptr;
    }
    button->setClickCallback([this, action = std::move(action)](Control* control) {
        if (isShown()) {
            action(static_cast<Button*>(control));
        }
    });
    return button;
}

// Built on wireSilentButton, so the shown test comes before the sound: a tap that is swallowed
// makes no click either.
Button* LayoutDialog::wireButton(const char* name, std::function<void()> action, Node* parent) {
    return wireSilentButton(
        name,
        [action = std::move(action)](Button*) {
            playClickSound();
            action();
        },
        parent);
}

// Places nodes symmetrically about x = 0 of the box, 80 apart: three targets stand at -80, 0 and
// 80, four at -120, -40, 40 and 120. Without a box the result is empty, and targets after the
// fourth are dropped.
std::vector<TargetNode*> LayoutDialog::fillTargetRow(const std::vector<TargetShown>& targets) {
    std::vector<TargetNode*> made;
    Node* box = child<Node>("TargetNodeBox");
    if (!box) {
        return made;
    }
    const int count = std::min(static_cast<int>(targets.size()), MAX_ROW_TARGETS);
    // The loop covers all four names whatever the count, because surplus placeholders have to be
    // hidden too; leaving it at the count would keep them on screen.
    for (int k = 1; k <= MAX_ROW_TARGETS; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "Target%d", k);
        Node* placeholder = box->getChildByName(name);
        if (placeholder) {
            placeholder->setVisible(false);
        }
        if (k > count) {
            continue;
        }
        // Centred on the box whatever the count: the offset is a half step for an even one.
        const float x =
            (static_cast<float>(k - 1) - static_cast<float>(count - 1) * 0.5f) * TARGET_SPACING;
        TargetNode* node = TargetNode::create();
        const TargetShown& target = targets[static_cast<size_t>(k - 1)];
        node->mTargetId = target.id;
        node->mFailed = target.failed;
        node->setCount(target.count);
        node->setPosition(x, placeholder ? placeholder->getPositionY() : 0.0f);
        box->addChild(node);
        made.push_back(node);
    }
    return made;
}

void LayoutDialog::wireSoundSwitches() {
    wireSoundSwitch(child<CheckBox>("chk_music"), &SoundManager::isBgMusicOn,
                    &SoundManager::toggleBgMusicOn);
    wireSoundSwitch(child<CheckBox>("chk_effect"), &SoundManager::isEffectsOn,
                    &SoundManager::toggleEffectsOn);
}

// A selected box means the sound is off, hence the negation in both places. The getter and the
// toggle are plain function pointers, so one routine serves music and effects.
void LayoutDialog::wireSoundSwitch(CheckBox* box, bool (*isOn)(), void (*toggle)()) {
    if (!box) {
        return;
    }
    box->setSelected(!isOn());
    box->setSelectionCallback([this, isOn, toggle](CheckBox* checkBox, CheckBoxEvent) {
        if (isShown()) {
            // Click first, as every button does: switching effects off still clicks,
            // switching them on is silent.
            playClickSound();
            toggle();
        }
        // The box always shows the switch, also after a click that came too late.
        checkBox->setSelected(!isOn());
    });
}

void LayoutDialog::showOnTop(Popup* dialog) {
    if (!dialog) {
        return;
    }
    // A popup may have no mask; it is then shown without dimming this dialog.
    if (ColorLayer* mask = dialog->getMask()) {
        mask->setVisible(true);
    }
    dialog->show(this, DIALOG_Z_ORDER, nullptr, false);
}

// The format must hold exactly one conversion for an int, as in "level %d". A text beyond 63
// characters is cut off.
void LayoutDialog::setNumber(TextLabel* label, const char* format, int value) {
    if (!label) {
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    label->setString(text);
}

void LayoutDialog::playClickSound() {
    SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON);
}

void LayoutDialog::runCallback(const std::function<void()>& action) {
    if (action) {
        // Assigning to a std::function while it runs destroys the closure being executed, with its
        // captures; the local copy lives until the call returns.
        std::function<void()> copy = action;
        copy();
    }
}

// Starts the dialog one window width to the left: on a width of 720 it goes from -720 to 0, and
// the close carries it on to 720.
void LayoutDialog::onBeforeShow() {
    if (mSideways) {
        setPosition(-windowWidth(), 0.0f);
    } else {
        Popup::onBeforeShow();
    }
}

FiniteTimeAction* LayoutDialog::getDefaultShowAction() {
    if (!mSideways) {
        return Popup::getDefaultShowAction();
    }
    return EaseElasticOut::create(MoveBy::create(SIDEWAYS_DURATION, Vec2(windowWidth(), 0.0f)),
                                  SIDEWAYS_ELASTIC_PERIOD);
}

// The show action can be reused because MoveBy is relative: the same step to the right that
// brought the dialog in takes it out. A subclass that overrides getDefaultShowAction therefore
// changes its sideways close as well.
FiniteTimeAction* LayoutDialog::getDefaultCloseAction() {
    // Out to the right the way it came in.
    return mSideways ? getDefaultShowAction() : Popup::getDefaultCloseAction();
}

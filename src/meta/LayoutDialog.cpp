#include "meta/LayoutDialog.h"

#include "app/ScaledLayer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/LayoutLoader.h"
#include "play/SoundManager.h"
#include "play/TargetNode.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int MAX_ROW_TARGETS = 4;
constexpr float TARGET_SPACING = 80.0f;

} // namespace

bool LayoutDialog::initWithLayout(const std::string& file, bool fitted, bool maskVisible,
                                  const Color4B& maskColor) {
    if (!initWithMask(maskVisible, maskColor)) {
        return false;
    }
    mLayoutFile = file;
    mLayout = LayoutLoader::load(file);
    if (fitted) {
        pro::ScaledLayer::addRootChild(this, mLayout);
    } else {
        addChild(mLayout);
    }
    const size_t slash = file.find_last_of('/');
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    stem = stem.substr(0, stem.find_last_of('.'));
    setName(stem);
    return true;
}

void LayoutDialog::setButtonAction(Button* button, Callback action) {
    if (!button) {
        return;
    }
    button->setClickCallback([this, action = std::move(action)](Control*) {
        if (!isShown()) {
            return;
        }
        playClickSound();
        if (action) {
            action();
        }
    });
}

Button* LayoutDialog::findButton(const char* name, Callback action) {
    Button* button = findChild<Button>(name);
    setButtonAction(button, std::move(action));
    return button;
}

void LayoutDialog::restartEmbeddedTimeline(const char* name) {
    auto* embed = findOptionalChild<EmbedNode>(name);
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

std::vector<TargetNode*> LayoutDialog::fillTargetRow(const std::vector<TargetShown>& targets) {
    std::vector<TargetNode*> made;
    Node* box = findChild<Node>("TargetNodeBox");
    if (!box) {
        return made;
    }
    const int count = std::min(static_cast<int>(targets.size()), MAX_ROW_TARGETS);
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
    wireSoundSwitch(findChild<CheckBox>("chk_music"), &SoundManager::isBgMusicOn,
                    &SoundManager::toggleBgMusicOn);
    wireSoundSwitch(findChild<CheckBox>("chk_effect"), &SoundManager::isEffectsOn,
                    &SoundManager::toggleEffectsOn);
}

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
        // The box always shows the switch, also for a click that came too late.
        checkBox->setSelected(!isOn());
    });
}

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

void LayoutDialog::runCallback(const Callback& action) {
    if (action) {
        Callback copy = action;
        copy();
    }
}

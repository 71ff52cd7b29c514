/*
 * Builds a scene with a backdrop, a status line and a button, and opens one catalogue row's dialog
 * over it. Entering the scene and clicking the button both lead to openDialog, which does nothing
 * while a popup is already a child of the scene. The update rewrites the status line from the
 * shared GameData, so the label must exist before update first runs.
 */
#include "script/DialogPreviewScene.h"

#include "app/Popup.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "level/BoosterType.h"
#include "meta/GameData.h"
#include "script/DialogCatalogue.h"

#include <cstdio>

namespace {

const char* const kButtonFrame = "images/plist/UI/btn_green.png";

} // namespace

DialogPreviewScene* DialogPreviewScene::create(const DialogOpener& opener,
                                               const std::string& argument) {
    return createAutoreleased<DialogPreviewScene>(opener, argument);
}

bool DialogPreviewScene::init(const DialogOpener& opener, const std::string& argument) {
    if (!Scene::init()) {
        return false;
    }
    setName(SCENE_NAME);
    // Only the address is kept, so the row must outlive the scene, as the rows of the constant
    // table do.
    mOpener = &opener;
    mArgument = argument;
    addChild(ColorLayer::create(Color4B(38, 44, 86, 255)), -1);

    // Along the bottom edge, below every dialog's card.
    const std::string fontName = Control::getDefaultFontName();
    mStatus = TextLabel::create("", fontName, 22.0f);
    mStatus->setPosition(250.0f, 62.0f);
    mStatus->setTextColor(Color4B(255, 236, 190, 255));
    addChild(mStatus);

    Button* again = Button::create(kButtonFrame);
    again->setTitleText("Open again");
    again->setTitleFont(fontName, 30.0f);
    again->setScale(0.7f);
    again->setPosition(612.0f, 62.0f);
    again->setName("btn_open");
    again->setClickCallback([this](Control*) { openDialog(); });
    addChild(again);
    // Called once by hand so that the line has its text before the first scheduled update.
    update(0.0f);
    scheduleUpdate();
    return true;
}

void DialogPreviewScene::onEnter() {
    Scene::onEnter();
    if (!mOpened) {
        // Set once, so entering the scene again does not reopen a dialog the player has closed.
        mOpened = true;
        openDialog();
    }
}

Popup* DialogPreviewScene::openDialog() {
    // One at a time: the dialogs themselves open what they lead to.
    for (Node* node : getChildren()) {
        // The cast matches every kind of Popup, but only among the scene's direct children.
        if (dynamic_cast<Popup*>(node)) {
            return nullptr;
        }
    }
    return mOpener->open(this, mArgument);
}

void DialogPreviewScene::update(float) {
    GameData* data = GameData::getInstance();
    const int day = data->getCollectableDailyDay();
    char daily[32];
    if (day) {
        std::snprintf(daily, sizeof daily, "day %d ready", day);
    } else {
        std::snprintf(daily, sizeof daily, "taken today");
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "coins %d, daily bonus %s\nhammer %d  line %d  bomb %d  colour %d",
                  data->getTotalGold(), daily, data->getBoosterCount(BOOSTER_HAMMER),
                  data->getBoosterCount(BOOSTER_LINE), data->getBoosterCount(BOOSTER_BOMB),
                  data->getBoosterCount(BOOSTER_COLOR));
    mStatus->setString(text);
}

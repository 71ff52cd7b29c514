/*
 * Fills the layout from a Level and the player's saved data, then wires the two buttons that leave
 * it. Only the level's number is kept for later, and play uses it to build the scene anew. The
 * stars and booster stocks are read once, during initialisation.
 */
#include "meta/OpenLevelDialog.h"

#include "engine/core/Stage.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "level/BoosterType.h"
#include "level/Level.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "play/GamePlayScene.h"

#include <cstdio>

namespace {

const char* const STAR_ON = "images/plist/UI/star_on.png";
const char* const STAR_OFF = "images/plist/UI/star_off.png";

} // namespace

OpenLevelDialog* OpenLevelDialog::createWithLevel(Level* level) {
    return createWith(&OpenLevelDialog::initWithLevel, level);
}

bool OpenLevelDialog::initWithLevel(Level* level) {
    if (!level || !initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE);
    mLevelNumber = level->mLevelId;

    playLayoutTimeline();
    restartEmbeddedTimeline("FileNode_2");

    setNumber(child<TextLabel>("lbl_level"), "level %d", mLevelNumber);
    std::vector<TargetShown> targets;
    // Bounded by the array's size as well as by the count, so a count that is too large cannot
    // read past mTargets.
    for (int i = 0; i < level->mTargetCount && i < Level::MAX_TARGETS; ++i) {
        targets.push_back({level->mTargets[i].id, level->mTargets[i].count, false});
    }
    fillTargetRow(targets);
    showBestStars();
    showBoosterStocks();

    mPlayButton = wireButton("btn_play", [this] { play(); });
    mCloseButton = wireButton("btn_close", [this] {
        close(nullptr);
        runCallback(mCloseAction);
    });
    return true;
}

// The close comes first, so if no scene can be made the dialog is still gone and the running scene
// stays. The flags are cleared before the scene is created, so the level is not built with old
// ones.
void OpenLevelDialog::play() {
    close(nullptr);
    GameState::clearLevelFlags();
    Scene* scene = GamePlayScene::createScene(mLevelNumber);
    if (!scene) {
        return;
    }
    Stage::getInstance().replaceScene(FadeTransition::create(PLAY_FADE_TIME, scene));
}

void OpenLevelDialog::showBestStars() {
    const int stars = GameData::getInstance()->getLevelStar(mLevelNumber);
    // Star nodes are numbered from 1: a best of 2 lights lvl_star1 and lvl_star2 and leaves
    // lvl_star3 off.
    for (int k = 1; k <= GameData::MAX_STARS; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "lvl_star%d", k);
        if (auto* star = child<Sprite>(name)) {
            star->setSpriteFrame(k <= stars ? STAR_ON : STAR_OFF);
        }
    }
}

void OpenLevelDialog::showBoosterStocks() {
    // The node names carry the enum's values, so renumbering the boosters would also mean renaming
    // nodes in the layout.
    for (int type = BOOSTER_HAMMER; type <= BOOSTER_COLOR; ++type) {
        char name[16];
        std::snprintf(name, sizeof name, "booster%d", type);
        Node* booster = child<Node>(name);
        if (!booster) {
            continue;
        }
        // The search starts at the booster's own node because every booster uses the same label
        // name.
        setNumber(dynamic_cast<TextLabel*>(Node::findByName(booster, "lbl_count")), "%d",
                  GameData::getInstance()->getBoosterCount(type));
    }
}

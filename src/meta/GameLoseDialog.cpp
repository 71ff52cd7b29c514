#include "meta/GameLoseDialog.h"

#include "bridge/StatsEvent.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "play/TargetBar.h"

#include <vector>

GameLoseDialog* GameLoseDialog::create() {
    return createAutoreleased<GameLoseDialog>();
}

bool GameLoseDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE);
    // The attempt's level is the current one; the bar knows it even where nothing made a
    // level current (a dialog shown on its own).
    const TargetBar* bar = TargetBar::getInstance();
    const Level* level = bar->mLevel ? bar->mLevel : LevelManager::getInstance()->getCurrentLevel();
    setNumber(child<TextLabel>("lbl_level"), "Level %d", level ? level->mLevelId : 0);

    std::vector<TargetShown> targets;
    for (int i = 0; i < bar->mTargetCount && i < TargetBar::MAX_TARGETS; ++i) {
        if (const TargetNode* node = bar->mTargetNodes[i]) {
            targets.push_back({node->mTargetId, node->mCount, node->mCount > 0});
        }
    }
    fillTargetRow(targets);
    initResult(0, bar->mScore);
    mReplayButton = wireResultButton("btnReplay", StatsEvent::RETRY_LOSE, &mReplayAction);
    return true;
}

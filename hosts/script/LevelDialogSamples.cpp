#include "script/LevelDialogSamples.h"

#include "board/Board.h"
#include "bridge/NativeAdsNode.h"
#include "engine/core/Stage.h"
#include "engine/scene/FadeTransition.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameLoseDialog.h"
#include "meta/GamePauseDialog.h"
#include "meta/GameState.h"
#include "meta/GameWinDialog.h"
#include "meta/LevelSelectScene.h"
#include "meta/LevelTaskDialog.h"
#include "meta/OpenLevelDialog.h"
#include "meta/OutOfMoveDialog.h"
#include "meta/SettingDialog.h"
#include "play/GamePlayScene.h"
#include "play/TargetBar.h"

#include <memory>

namespace {

enum class Outcome { BEGUN, WON, LOST };

// Above the scene's own nodes, below the dialogs.
constexpr int SAMPLE_BAR_Z_ORDER = 1;
constexpr float MAP_FADE_TIME = 1.0f;

Popup* showOver(Node* parent, Popup* dialog) {
    if (dialog) {
        dialog->show(parent, Popup::DIALOG_Z_ORDER, nullptr, false);
    }
    return dialog;
}

bool isUnder(const Node* node, const Node* root) {
    for (; node; node = node->getParent()) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

// The level the dialogs are about: the current one, else level 1 of the catalogue.
Level* sampleLevel() {
    LevelManager* levels = LevelManager::getInstance();
    if (!levels->getCurrentLevel() && levels->getLevelCount() > 0) {
        levels->setCurrentLevel(1);
    }
    return levels->getCurrentLevel();
}

// The target bar of the attempt shown under `parent`: the scene's own, else a sample one
// made for `outcome`.
TargetBar* attemptBar(Node* parent, Outcome outcome) {
    TargetBar* bar = TargetBar::_instance;
    if (bar && isUnder(bar, parent)) {
        return bar;
    }
    Level* level = sampleLevel();
    if (!level) {
        return nullptr;
    }
    bar = TargetBar::create();
    bar->initWithLevel(level);
    parent->addChild(bar, SAMPLE_BAR_Z_ORDER);
    if (outcome == Outcome::WON) {
        bar->mScore = level->mScores[Level::STAR_COUNT - 1];
        for (int i = 0; i < bar->mTargetCount; ++i) {
            while (bar->mTargetCounts[i] > 0) {
                bar->notifyTargetStateChanged(i);
            }
        }
    } else if (outcome == Outcome::LOST) {
        bar->mScore = level->mScores[0] / 2;
        if (bar->mTargetCount > 1) {
            while (bar->mTargetCounts[0] > 0) {
                bar->notifyTargetStateChanged(0);
            }
        }
    }
    bar->updateScore();
    return bar;
}

// The board under `parent` stops, as the play scene pauses its board before it offers a
// level: the open-level dialog's play button replaces the current level, which a running
// board reads from, and the old scene lives on through the fade.
void holdBoard(Node* parent) {
    Board* board = Board::getInstance();
    if (board && isUnder(board, parent)) {
        board->pause();
    }
}

// What the play scene's replay and next level do: the open-level dialog of `number`. The
// dialog reads a copy of the level, so the attempt's level stays as it is until play.
void offerLevel(Node* parent, int number) {
    const std::unique_ptr<Level> level = LevelManager::getInstance()->getLevel(number - 1);
    if (!level) {
        return;
    }
    holdBoard(parent);
    showOver(parent, OpenLevelDialog::createWithLevel(level.get()));
}

// What the play scene's way out does: a new level map, through a one-second fade.
void leaveForMap() {
    Stage::getInstance().replaceScene(
        FadeTransition::create(MAP_FADE_TIME, LevelSelectScene::createScene()));
}

int levelNumber(const TargetBar* bar) {
    return bar && bar->mLevel ? bar->mLevel->mLevelId : 0;
}

} // namespace

Popup* LevelDialogSamples::openLevel(Node* parent, const std::string&) {
    Level* level = sampleLevel();
    if (!level) {
        return nullptr;
    }
    holdBoard(parent);
    return showOver(parent, OpenLevelDialog::createWithLevel(level));
}

Popup* LevelDialogSamples::levelTask(Node* parent, const std::string&) {
    TargetBar* bar = attemptBar(parent, Outcome::BEGUN);
    return bar ? showOver(parent, LevelTaskDialog::createWithLevel(bar->mLevel)) : nullptr;
}

Popup* LevelDialogSamples::gameWin(Node* parent, const std::string&) {
    TargetBar* bar = attemptBar(parent, Outcome::WON);
    if (!bar) {
        return nullptr;
    }
    const int number = levelNumber(bar);
    GameWinDialog* dialog =
        GameWinDialog::createWithLevel(bar->mLevel, NativeAdsNode::useNativeType(number, true));
    if (!dialog) {
        return nullptr;
    }
    // As the play scene leads on: the last two levels of the catalogue lead to the map,
    // where the last one is reached.
    dialog->setNextAction([parent, number] {
        if (number < LevelManager::getInstance()->getLevelCount() - 1) {
            offerLevel(parent, number + 1);
        }
    });
    dialog->setReplayAction([parent, number] { offerLevel(parent, number); });
    dialog->setMapAction(leaveForMap);
    return showOver(parent, dialog);
}

Popup* LevelDialogSamples::gameLose(Node* parent, const std::string&) {
    TargetBar* bar = attemptBar(parent, Outcome::LOST);
    if (!bar) {
        return nullptr;
    }
    GameLoseDialog* dialog = GameLoseDialog::create();
    const int number = levelNumber(bar);
    dialog->setReplayAction([parent, number] { offerLevel(parent, number); });
    dialog->setMapAction(leaveForMap);
    return showOver(parent, dialog);
}

Popup* LevelDialogSamples::outOfMoves(Node* parent, const std::string&) {
    if (!attemptBar(parent, Outcome::BEGUN)) {
        return nullptr;
    }
    OutOfMoveDialog* dialog = OutOfMoveDialog::create();
    dialog->setContinueAction([parent] {
        GamePlayScene* play = GamePlayScene::getInstance();
        if (play && isUnder(play, parent)) {
            play->continueGame();
            return;
        }
        TargetBar::getInstance()->addMoveCount();
        GameState::clearLevelFlags();
    });
    dialog->setGiveUpAction([parent] { gameLose(parent, ""); });
    return showOver(parent, dialog);
}

Popup* LevelDialogSamples::pause(Node* parent, const std::string&) {
    TargetBar* bar = attemptBar(parent, Outcome::BEGUN);
    if (!bar) {
        return nullptr;
    }
    GamePauseDialog* dialog = GamePauseDialog::create();
    const int number = levelNumber(bar);
    dialog->setReplayAction([parent, number] { offerLevel(parent, number); });
    dialog->setReturnAction(leaveForMap);
    return showOver(parent, dialog);
}

Popup* LevelDialogSamples::settings(Node* parent, const std::string&) {
    return showOver(parent, SettingDialog::create());
}

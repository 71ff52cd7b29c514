/*
 * Checks the dialog that opens before a level is played. Stars and booster stocks are stored
 * first, because the dialog shows what it finds when it is created. The tests compare its labels,
 * star images and target row with the level, then follow its two exits. Play clears the flags of
 * an earlier attempt and fades into the play scene; close runs an action installed by the caller.
 */
#include "meta/OpenLevelDialog.h"

#include "DialogFixture.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Sprite.h"
#include "level/BoosterType.h"
#include "level/LevelManager.h"
#include "play/GamePlayScene.h"

namespace {

using dialogtest::DialogFixture;
using dialogtest::makeLevel;

class OpenLevelDialogTest : public DialogFixture {};

// Gives an empty name when the node is missing, is not a sprite or has no frame, so a broken
// layout shows up as a failed comparison and not as a crash.
std::string frameOf(Node* dialog, const char* name) {
    auto* sprite = dynamic_cast<Sprite*>(Node::findByName(dialog, name));
    return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : "";
}

TEST_F(OpenLevelDialogTest, ShowsTheLevelItsTargetsTheBestStarsAndTheBoosterStocks) {
    // Two stars stored for level 7 mean that the first two star images are lit and the third is
    // not.
    GameData::getInstance()->setLevelStar(7, 2);
    GameData::getInstance()->addBooster(BOOSTER_BOMB, 2);
    auto level = makeLevel({{3, 20}, {72, 6}});
    RefPtr<OpenLevelDialog> dialog = OpenLevelDialog::createWithLevel(level.get());
    ASSERT_NE(dialog, nullptr);
    expectNoWarnings();

    EXPECT_EQ(textOf(dialog.get(), "lbl_level"), "level 7");
    const std::vector<TargetNode*> row = targetRow(dialog.get());
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0]->mTargetId, 3);
    EXPECT_EQ(row[0]->mCount, 20);
    EXPECT_EQ(row[1]->mTargetId, 72);
    EXPECT_EQ(row[1]->mCount, 6);
    EXPECT_FALSE(row[0]->mFailed);
    EXPECT_EQ(frameOf(dialog.get(), "lvl_star1"), "images/plist/UI/star_on.png");
    EXPECT_EQ(frameOf(dialog.get(), "lvl_star2"), "images/plist/UI/star_on.png");
    EXPECT_EQ(frameOf(dialog.get(), "lvl_star3"), "images/plist/UI/star_off.png");
    // Indexed by type - 1. Each stock starts at 3, and the two bombs added above make the third
    // one 5.
    const char* stocks[] = {"3", "3", "5", "3"};
    for (int type = BOOSTER_HAMMER; type <= BOOSTER_COLOR; ++type) {
        Node* booster = Node::findByName(dialog.get(), "booster" + std::to_string(type));
        ASSERT_NE(booster, nullptr);
        EXPECT_EQ(textOf(booster, "lbl_count"), stocks[type - 1]) << "booster " << type;
    }
}

// The row is centred on its box for any count: a single target sits in the middle.
TEST_F(OpenLevelDialogTest, TheTargetRowIsCentredWhateverTheCount) {
    // Positions are relative to the row's box, 80 apart, with the first at -40 * (n - 1): for
    // three targets -80, 0 and 80.
    const std::vector<std::vector<float>> rows = {
        {0.0f}, {-40.0f, 40.0f}, {-80.0f, 0.0f, 80.0f}, {-120.0f, -40.0f, 40.0f, 120.0f}};
    for (size_t n = 1; n <= rows.size(); ++n) {
        std::vector<std::pair<int, int>> targets;
        for (size_t k = 0; k < n; ++k) {
            targets.push_back({static_cast<int>(k) + 1, 5});
        }
        auto level = makeLevel(targets);
        RefPtr<OpenLevelDialog> dialog = OpenLevelDialog::createWithLevel(level.get());
        const std::vector<TargetNode*> row = targetRow(dialog.get());
        ASSERT_EQ(row.size(), n);
        for (size_t k = 0; k < n; ++k) {
            EXPECT_FLOAT_EQ(row[k]->getPositionX(), rows[n - 1][k]) << n << " targets, #" << k;
            EXPECT_FLOAT_EQ(row[k]->getPositionY(), 0.0f);
        }
        for (const char* name : {"Target1", "Target2", "Target3", "Target4"}) {
            // The layout's own target nodes stay in the tree but hidden, so the lookup must still
            // find them.
            EXPECT_FALSE(Node::findByName(dialog.get(), name)->isVisible()) << name;
        }
    }
}

TEST_F(OpenLevelDialogTest, PlayClosesClearsTheLevelFlagsAndFadesIntoTheLevel) {
    // The catalogue has to hold the level before Play is tapped, since the play scene takes its
    // level from LevelManager. The dialog's level is given id 1 to match the single entry loaded
    // here.
    ASSERT_TRUE(LevelManager::getInstance()->loadFromString(
        leveltest::catalogueJson({leveltest::levelJson(leveltest::validLevel())}), "one.json"));
    auto level = makeLevel({{1, 10}}, 1);
    RefPtr<OpenLevelDialog> dialog = OpenLevelDialog::createWithLevel(level.get());
    showAndLand(dialog.get());
    // The flags are set as an earlier attempt could leave them, so the checks below show that Play
    // resets them.
    GameState::_isPaused = true;
    GameState::_isEnded = true;
    GameState::_isBonusTime = true;

    tap(dialog->mPlayButton);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_FALSE(dialog->isShown());
    // The new play scene holds play until its fade is over.
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_FALSE(GameState::_isEnded);
    EXPECT_FALSE(GameState::_isBonusTime);
    // A second tap during the close must not start another scene change; the click count, still 1
    // at the end, shows that it was ignored.
    tap(dialog->mPlayButton);
    // Two frames are enough for the fade to become the running scene, and 60 more let it finish
    // and hand over.
    step(2);
    ASSERT_NE(dynamic_cast<FadeTransition*>(Stage::getInstance().getRunningScene()), nullptr);
    step(60);
    const Scene* next = Stage::getInstance().getRunningScene();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getName(), GamePlayScene::SCENE_NAME);
    ASSERT_NE(GamePlayScene::getInstance(), nullptr);
    // The running scene and the play instance are two objects: the instance is a child of the
    // scene that carries its name.
    EXPECT_EQ(GamePlayScene::getInstance()->getParent(), next);
    // Play is released only now, after the fade; right after the tap the flag was still set.
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel()->mLevelId, 1);
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(OpenLevelDialogTest, CloseRunsTheInstalledActionOnceTheCloseHasBegun) {
    auto level = makeLevel({{1, 10}});
    RefPtr<OpenLevelDialog> dialog = OpenLevelDialog::createWithLevel(level.get());
    int runs = 0;
    bool closingWhenRun = false;
    // Captured by reference, so the action stored in the dialog does not hold a counted reference
    // to that same dialog.
    dialog->setCloseAction([&] {
        ++runs;
        // Recorded inside the action, because after the tap the dialog would count as closing
        // whichever came first.
        closingWhenRun = !dialog->isShown();
    });
    showAndLand(dialog.get());
    tap(dialog->mCloseButton);
    step(20);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(closingWhenRun);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(clicks(), 1u);
}

} // namespace

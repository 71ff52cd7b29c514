#include "MoveFixture.h"
#include "play/LevelViewScene.h"

namespace {

class LevelViewVerdictTest : public MoveFixture {};

TEST_F(LevelViewVerdictTest, TheVerdictShowsAsATextAndATapStartsTheLevelAgain) {
    LevelManager* levels = LevelManager::getInstance();
    ASSERT_TRUE(levels->loadFile(std::string(TAVRONA_TEST_DATA) + "/board/moves.json"));
    // Number 25 is R Y B: no shuffle can help it, so it is lost at once.
    LevelViewScene* scene = LevelViewScene::create(25);
    ASSERT_NE(scene, nullptr);
    Stage::getInstance().runWithScene(scene);
    step(3);
    ASSERT_NE(scene->getVerdictLabel(), nullptr);
    EXPECT_EQ(Board::getInstance()->mVerdict, Board::VERDICT_LOST);
    const Level* first = levels->getCurrentLevel();

    touch(TouchPhase::Began, Vec2(360.0f, 640.0f));
    touch(TouchPhase::Ended, Vec2(360.0f, 640.0f));
    step(2);
    auto* next = dynamic_cast<LevelViewScene*>(Stage::getInstance().getRunningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene);
    // A fresh attempt on a fresh copy of the level, which plays (and fails) again.
    EXPECT_NE(levels->getCurrentLevel(), first);
    step(3);
    EXPECT_NE(next->getVerdictLabel(), nullptr);
}

} // namespace

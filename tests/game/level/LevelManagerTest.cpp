/*
 * Checks how LevelManager loads a catalogue of levels, hands out single levels and keeps the
 * current one. Loading fills or empties the catalogue; getLevel takes an index from 0 and gives
 * the caller its own Level, while setCurrentLevel takes a number from 1 and leaves ownership with
 * the manager. The current level is independent of the catalogue, so a failed load does not take
 * it away. Failures are reported by a false or null result together with a warning, which
 * WarningCapture collects for as long as it is in scope.
 */
#include "level/LevelManager.h"

#include "LevelJson.h"
#include "engine/core/Files.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace leveltest;

// Holds three levels whose values the tests below rely on, such as 25 moves in level 1 and 18 in
// level 3.
const std::string FIXTURE = TAVRONA_TEST_DATA "/level/levels.json";

// The resource root belongs to a shared Files instance, so it is put back before the first check:
// a failing ASSERT returns at once and would otherwise leave later tests with the wrong root.
TEST(LevelManagerTest, ReadsTheLevelFileUnderTheResourceRoot) {
    Files& files = Files::getInstance();
    const std::string previousRoot = files.getResourceRoot();
    files.setResourceRoot(TAVRONA_TEST_DATA);
    LevelManager manager;
    const bool loaded = manager.load();
    // Taken now because the second load empties the same manager.
    const int count = manager.getLevelCount();

    // A tree without the file: one warning that names it, and nothing to play.
    files.setResourceRoot(TAVRONA_TEST_DATA "/level");
    WarningCapture capture;
    const bool loadedWithout = manager.load();
    files.setResourceRoot(previousRoot);

    EXPECT_TRUE(loaded);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(loadedWithout);
    EXPECT_EQ(manager.getLevelCount(), 0);
    ASSERT_EQ(capture.warnings().size(), 1u) << capture.text();
    EXPECT_NE(capture.warnings()[0].find(LevelManager::LEVEL_FILE), std::string::npos);
}

// The capture spans both the loading and the getLevel calls, so the final check covers warnings
// from either step. Index 0 gives level id 1.
TEST(LevelManagerTest, DecodesEachLevelOfAFileWithItsNumber) {
    WarningCapture capture;
    LevelManager manager;
    ASSERT_TRUE(manager.loadFile(FIXTURE));
    ASSERT_EQ(manager.getLevelCount(), 3);

    std::unique_ptr<Level> first = manager.getLevel(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mLevelId, 1);
    EXPECT_EQ(first->mBoardCount, 1);

    std::unique_ptr<Level> second = manager.getLevel(1);
    EXPECT_EQ(second->mLevelId, 2);
    EXPECT_EQ(second->mBoardCount, 2);
    EXPECT_EQ(second->mBoardWidth[1], 5);
    EXPECT_TRUE(second->mCells[7][6][0].mHasExit);
    EXPECT_TRUE(second->mCells[3][3][0].mIsPassable);
    EXPECT_EQ(second->mTargetCount, 2);
    EXPECT_TRUE(second->mDropIsTarget);
    EXPECT_EQ(second->mDropProb, 34);

    std::unique_ptr<Level> third = manager.getLevel(2);
    EXPECT_EQ(third->mLevelId, 3);
    EXPECT_EQ(third->mCells[1][1][0].mCoverCount, 3);
    EXPECT_EQ(third->mCells[2][2][0].mBombTime, 3);
    EXPECT_EQ(third->mCells[2][5][0].mTutorialStep, 3);
    EXPECT_EQ(third->mCells[4][2][0].mFlowDirection, Cell::FLOW_LEFT);
    EXPECT_EQ(third->mCells[3][3][0].getCandyType(), NO_CANDY);
    EXPECT_EQ(third->mDropTargetCount, 2);
    EXPECT_EQ(third->mSourceRows.getCount(), 2);

    EXPECT_TRUE(capture.warnings().empty()) << capture.text();
}

// The deeply nested texts must be refused like any other bad text instead of exhausting the stack,
// which a recursive parser would risk at such a depth.
TEST(LevelManagerTest, ABrokenFileLeavesAnEmptyCatalogueAndSaysWhy) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", "{\"levels\": [{\"movecount\": 3"},
        {"not an object", "[1, 2, 3]"},
        {"no levels", "{\"level\": []}"},
        {"levels not an array", "{\"levels\": {\"1\": {}}}"},
        {"deeply nested", std::string(200000, '[') + std::string(200000, ']')},
        {"nested inside a level",
         "{\"levels\": [" + std::string(100000, '[') + std::string(99999, ']')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WarningCapture capture;
        LevelManager manager;
        EXPECT_FALSE(manager.loadFromString(c.text, "broken.json"));
        EXPECT_EQ(manager.getLevelCount(), 0);
        // Counted before the two calls below, since asking an empty catalogue for a level adds a
        // warning of its own.
        ASSERT_EQ(capture.warnings().size(), 1u) << capture.text();
        EXPECT_NE(capture.warnings()[0].find("broken.json"), std::string::npos);
        EXPECT_EQ(manager.getLevel(0), nullptr);
        EXPECT_FALSE(manager.setCurrentLevel(1));
    }
}

TEST(LevelManagerTest, AMissingFileLeavesAnEmptyCatalogue) {
    WarningCapture capture;
    LevelManager manager;
    ASSERT_TRUE(manager.loadFile(FIXTURE));
    EXPECT_FALSE(manager.loadFile(TAVRONA_TEST_DATA "/level/no-such-file.json"));
    EXPECT_EQ(manager.getLevelCount(), 0);
    EXPECT_EQ(manager.getLevel(0), nullptr);
    // One warning comes from the missing file and one from getLevel(0) on the emptied catalogue;
    // the fixture itself loads without any.
    ASSERT_EQ(capture.warnings().size(), 2u) << capture.text();
    EXPECT_NE(capture.warnings()[0].find("no-such-file.json"), std::string::npos);
}

TEST(LevelManagerTest, OnlyExistingLevelsCanBeMadeCurrent) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromString(
        catalogueJson({levelJson(validLevel()), levelJson(validLevel())}), "two.json"));
    EXPECT_EQ(manager.getCurrentLevel(), nullptr);
    ASSERT_TRUE(manager.setCurrentLevel(2));
    Level* current = manager.getCurrentLevel();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mLevelId, 2);

    WarningCapture capture;
    // With two levels, 0 and 3 are the nearest numbers outside the range. INT_MIN is there because
    // turning a number into an index by subtracting 1 would overflow.
    for (int number : {0, 3, -1, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(manager.setCurrentLevel(number)) << number;
        EXPECT_EQ(manager.getCurrentLevel(), current);
    }
    EXPECT_EQ(manager.getLevel(-1), nullptr);
    // Index 2 is past the end although number 2 is valid above.
    EXPECT_EQ(manager.getLevel(2), nullptr);
    EXPECT_EQ(manager.getLevel(INT_MAX), nullptr);
    EXPECT_FALSE(capture.warnings().empty());
}

// The play scene that fades out, and the board a restart leaves behind, still read the
// level they were built with after another one has been made current.
TEST(LevelManagerTest, AReplacedLevelOutlivesTheNextReplacement) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFile(FIXTURE));
    ASSERT_TRUE(manager.setCurrentLevel(1));
    Level* played = manager.getCurrentLevel();
    // Marks this object, so the checks can tell it from a fresh copy of level 1, which starts with
    // 25 moves.
    played->mCurMoveCount = 7;

    // Choosing the same number again must build a new Level rather than reuse the played one.
    ASSERT_TRUE(manager.setCurrentLevel(1));
    EXPECT_NE(manager.getCurrentLevel(), played);
    EXPECT_EQ(manager.getCurrentLevel()->mCurMoveCount, 25);
    // After this, played is two replacements behind, and reading it is valid only because the
    // manager still keeps it alive.
    ASSERT_TRUE(manager.setCurrentLevel(2));
    EXPECT_EQ(played->mCurMoveCount, 7);
    EXPECT_EQ(played->mLevelId, 1);
}

TEST(LevelManagerTest, TheCurrentLevelSurvivesLoadingAnotherFile) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFile(FIXTURE));
    ASSERT_TRUE(manager.setCurrentLevel(3));
    WarningCapture capture;
    // The failed load empties the catalogue, so the current level can't depend on the entry it was
    // made from.
    EXPECT_FALSE(manager.loadFromString("not json", "other.json"));
    ASSERT_NE(manager.getCurrentLevel(), nullptr);
    EXPECT_EQ(manager.getCurrentLevel()->mLevelId, 3);
    EXPECT_EQ(manager.getCurrentLevel()->mMoveCount, 18);
}

} // namespace

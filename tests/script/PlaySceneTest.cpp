// The play scene through the script driver: whole attempts from the target banner to the
// result, as a player's taps and buttons make them, on the fixtures of
// tests/data/script/play.json (3 × 3 boards, stars at 100, 200 and 300 points):
//   level 1: the first tap (0, 0) takes the two reds it needs with two moves left;
//   level 2: the same, with its one move;
//   level 3: one move and ten reds: out of moves after the first tap;
//   level 4: red, yellow, blue in a row with no refill: no move ever, lost at once;
//   level 5: level 1's board with a second board after it;
//   levels 6 and 7: level 2 again, the second-to-last and the last of the catalogue.
#include "KilledChild.h"
#include "ScriptFixture.h"
#include "board/Board.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Timeline.h"
#include "meta/GameWinDialog.h"
#include "meta/LevelSelectScene.h"
#include "pieces/CandySprite.h"
#include "play/BoosterBar.h"
#include "play/GamePlayScene.h"
#include "play/TargetBar.h"
#include "script/ScreenProbe.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

class PlaySceneTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ASSERT_TRUE(LevelManager::getInstance()->loadFile(dataPath("play.json")));
    }

    // Every dump line `text` holds, parsed, in order.
    static std::vector<rapidjson::Document> dumps(const std::string& text) {
        std::vector<rapidjson::Document> out;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            if (line.empty()) {
                continue;
            }
            out.emplace_back();
            out.back().Parse(line.c_str());
            EXPECT_FALSE(out.back().HasParseError()) << line;
        }
        return out;
    }

    // A field of a dump as JSON text, "(absent)" when it is not there.
    static std::string field(const rapidjson::Document& dump, const char* name) {
        if (!dump.IsObject() || !dump.HasMember(name)) {
            return "(absent)";
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        dump[name].Accept(writer);
        return buffer.GetString();
    }

    Result play(const std::string& script) {
        Result result = run(script);
        EXPECT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        return result;
    }

    static GameData& data() { return *GameData::getInstance(); }
};

// One attempt (or two) and what the last dump and the store say afterwards.
struct Attempt {
    const char* name;
    const char* script;
    std::vector<std::pair<const char*, const char*>> fields;
    int winCount;
};

TEST_F(PlaySceneTest, WholeAttemptsEndWhereTheirButtonsLeadAndStoreWhatTheyWon) {
    const Attempt attempts[] = {
        {"a win with moves left plays bonus time, then stores three stars, the best score, one "
         "more level and the three-star coins",
         "level 1\ntap 0 0\nsettle\ndump\n",
         {{"scene", "\"play\""},
          {"dialogs", "[\"GameWinDlg\"]"},
          {"verdict", "\"won\""},
          {"moves", "0"},
          {"topLevel", "2"},
          {"bestStars", "3"},
          {"coins", "202"}},
         1},
        {"the win dialog's close leads to the map",
         "level 1\ntap 0 0\nsettle\nbutton btn_close\ndump\n",
         {{"scene", "\"map\""}, {"dialogs", "[]"}, {"topLevel", "2"}},
         1},
        {"a replay won again unlocks nothing more and pays the three stars again",
         "level 1\ntap 0 0\nsettle\nbutton btnReplay\nbutton btn_play\ntap 0 0\nsettle\ndump\n",
         {{"scene", "\"play\""},
          {"dialogs", "[\"GameWinDlg\"]"},
          {"topLevel", "2"},
          {"bestStars", "3"},
          {"coins", "204"}},
         2},
        {"the next level: its open-level dialog, then its attempt",
         "level 1\ntap 0 0\nsettle\nbutton btn_continue\ndump\nbutton btn_play\ndump\n",
         {{"scene", "\"play\""},
          {"level", "2"},
          {"dialogs", "[]"},
          {"moves", "1"},
          {"score", "0"},
          {"topLevel", "2"}},
         1},
        {"the second-to-last level's next leads to the map",
         "grant top-level 6\nlevel 6\ntap 0 0\nsettle\nbutton btn_continue\ndump\n",
         {{"scene", "\"map\""}, {"topLevel", "7"}},
         1},
        {"so does the last level's",
         "grant top-level 7\nlevel 7\ntap 0 0\nsettle\nbutton btn_continue\ndump\n",
         {{"scene", "\"map\""}},
         1},
        {"a level no move can ever be made on is lost: the lose dialog, nothing stored",
         "level 4\nsettle\ndump\n",
         {{"scene", "\"play\""},
          {"dialogs", "[\"GameLoseDlg\"]"},
          {"verdict", "\"lost\""},
          {"topLevel", "1"},
          {"best", "0"},
          {"bestStars", "0"}},
         0},
        {"the lose dialog's replay offers the level, and its close leads to the map",
         "level 4\nsettle\nbutton btnReplay\ndump\nbutton btn_close\ndump\n",
         {{"scene", "\"map\""}, {"dialogs", "[]"}, {"topLevel", "1"}},
         0},
        {"out of moves, continued with 90 coins: five more moves, play goes on",
         "level 3\ntap 0 0\nsettle\nbutton btn_continue\nrest\ndump\n",
         {{"dialogs", "[]"},
          {"verdict", "\"none\""},
          {"ended", "false"},
          {"moves", "5"},
          {"coins", "110"},
          {"atRest", "true"}},
         0},
        {"out of moves with 89 coins: the shop opens over the offer and nothing is taken",
         "grant coins -111\nlevel 3\ntap 0 0\nsettle\nbutton btn_continue\ndump\n",
         {{"dialogs", "[\"OutOfMoveDlg\",\"CoinShopAds\"]"}, {"moves", "0"}, {"coins", "89"}},
         0},
        {"out of moves, continued with a video: one reward, one continue",
         "answer hasRewardVideoAds true\nlevel 3\ntap 0 0\nsettle\nbutton btn_continue_video\n"
         "callback reward 2\ncallback reward 2\nsettle\ndump\n",
         {{"dialogs", "[]"}, {"verdict", "\"none\""}, {"moves", "5"}, {"coins", "200"}},
         0},
        {"out of moves, given up: the lose dialog",
         "level 3\ntap 0 0\nsettle\nbutton btn_close\nsettle\ndump\n",
         {{"dialogs", "[\"GameLoseDlg\"]"}, {"moves", "0"}, {"topLevel", "1"}},
         0},
        {"the back key on the offer gives up too, never continues",
         "level 3\ntap 0 0\nsettle\nkey back\nsettle\ndump\n",
         {{"dialogs", "[\"GameLoseDlg\"]"}, {"moves", "0"}, {"coins", "200"}},
         0},
        {"the out-of-moves replay: the lose dialog's replay starts the level afresh",
         "level 3\ntap 0 0\nsettle\nbutton btn_close\nsettle\nbutton btnReplay\nbutton btn_play\n"
         "dump\n",
         {{"scene", "\"play\""}, {"level", "3"}, {"dialogs", "[]"}, {"moves", "1"}, {"score", "0"}},
         0},
        {"the pause dialog's way out ends the streak of an unwon level",
         "level 1\ntap 0 0\nsettle\nbutton btn_continue\nbutton btn_play\nkey back\n"
         "button btnReturn\ndump\n",
         {{"scene", "\"map\""}, {"topLevel", "2"}, {"best", "(absent)"}},
         0},
        {"the pause dialog's replay offers the level over the held scene",
         "level 3\nkey back\nbutton btnReplay\ndump\n",
         {{"scene", "\"play\""}, {"dialogs", "[\"OpenLevelDlg\"]"}, {"paused", "true"}},
         0},
        {"the back key pauses and the back key resumes",
         "level 1\nkey back\nkey back\nsettle\ndump\n",
         {{"dialogs", "[]"}, {"paused", "false"}, {"atRest", "true"}},
         0},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        freshStage();
        const Result result = play(attempt.script);
        const std::vector<rapidjson::Document> all = dumps(result.out);
        ASSERT_FALSE(all.empty());
        const rapidjson::Document& last = all.back();
        for (const auto& [name, value] : attempt.fields) {
            EXPECT_EQ(field(last, name), value) << name;
        }
        if (field(last, "dialogs") == "[\"GameWinDlg\"]") {
            EXPECT_GE(last["best"].GetInt(), last["score"].GetInt()) << "the best score is kept";
        }
        EXPECT_EQ(data().getWinCount(), attempt.winCount);
    }
}

TEST_F(PlaySceneTest, NothingOnTheLevelMovesWhilePlayIsHeld) {
    // Paused one frame after the release: the reds are on their way, the board is busy.
    Result result = play("level 1\npress 0 0\nrelease 0 0\nkey back\ndump\n");
    Board* board = Board::getInstance();
    ASSERT_NE(board, nullptr);
    std::map<const Node*, std::pair<Vec2, Vec2>> before;
    for (Node* piece : board->mPieceLayer->getChildren()) {
        before[piece] = {piece->getPosition(), Vec2(piece->getScaleX(), piece->getScaleY())};
    }
    ASSERT_FALSE(before.empty());
    const std::string wait = play("frames 240\ndump\n").out;
    const std::vector<rapidjson::Document> held = dumps(result.out + wait);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(field(held[0], "dialogs"), "[\"PauseDlg\"]");
    for (const char* name : {"paused", "score", "moves", "targets", "pieces", "cooldown", "state",
                             "atRest", "verdict", "bonus", "topLevel", "best"}) {
        EXPECT_EQ(field(held[1], name), field(held[0], name)) << name;
    }
    for (Node* piece : board->mPieceLayer->getChildren()) {
        ASSERT_TRUE(before.count(piece)) << "a piece came in while play was held";
        EXPECT_EQ(piece->getPosition(), before[piece].first);
        EXPECT_EQ(Vec2(piece->getScaleX(), piece->getScaleY()), before[piece].second);
    }
    EXPECT_EQ(board->mPieceLayer->getChildren().size(), before.size());
    // The way on: the move is played out, and won.
    const std::vector<rapidjson::Document> after =
        dumps(play("button btn_close\nsettle\ndump\n").out);
    EXPECT_EQ(field(after.back(), "paused"), "false");
    EXPECT_EQ(field(after.back(), "verdict"), "\"won\"");
    EXPECT_EQ(field(after.back(), "dialogs"), "[\"GameWinDlg\"]");
}

TEST_F(PlaySceneTest, LeavingAWonLevelEarlyKeepsTheWinOnce) {
    const struct {
        const char* name;
        const char* untilWon; // plays up to the moment of leaving
        const char* leave;
        bool bonusTime; // what runs when the player leaves
        bool flying;
    } cases[] = {
        {"during bonus time, by the pause dialog's way out",
         "level 1\npress 0 0\nrelease 0 0\nframes 200\ndump\n", "key back\nbutton btnReturn\n",
         true, false},
        {"while the reds fly to the bar, by the pause dialog's replay",
         "grant top-level 2\nlevel 2\npress 0 0\nrelease 0 0\nframes 6\ndump\n",
         "key back\nbutton btnReplay\nbutton btn_close\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStage();
        const std::vector<rapidjson::Document> before = dumps(play(c.untilWon).out);
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(field(before[0], "verdict"), "\"none\"");
        EXPECT_EQ(field(before[0], "bonus"), c.bonusTime ? "true" : "false");
        // The bar counts a red when it lands there.
        EXPECT_EQ(TargetBar::getInstance()->mTargetCounts[0] > 0, c.flying);
        const int level = before[0]["level"].GetInt();

        const std::vector<rapidjson::Document> after =
            dumps(play(std::string(c.leave) + "dump\n").out);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(field(after[0], "scene"), "\"map\"");
        EXPECT_EQ(after[0]["topLevel"].GetInt(), level + 1) << "the next level is unlocked";
        EXPECT_GE(data().getLevelStar(level), 1);
        EXPECT_GT(data().getLevelMaxScore(level), 0);
        EXPECT_EQ(data().getWinCount(), 1) << "one win, not ended by leaving";
    }
}

TEST_F(PlaySceneTest, TheMapHearsWhetherTheWinUnlockedALevel) {
    const struct {
        int topLevel;
        int level;
        bool unlocked;
    } cases[] = {{1, 1, true}, {2, 1, false}, {3, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " of " + std::to_string(c.topLevel));
        freshStage();
        LevelSelectScene::_topLevelSuccesed = false;
        play("grant top-level " + std::to_string(c.topLevel) + "\nlevel " +
             std::to_string(c.level) + "\ntap 0 0\nsettle\n");
        EXPECT_EQ(LevelSelectScene::_topLevelSuccesed, c.unlocked);
    }
}

TEST_F(PlaySceneTest, TheWinDialogsNextButtonPulsesWiderAndBack) {
    play("level 1\ntap 0 0\nsettle\n");
    const std::vector<Popup*> open = ScreenProbe::getDialogs(true);
    ASSERT_FALSE(open.empty());
    auto* dialog = dynamic_cast<GameWinDialog*>(open.back());
    ASSERT_NE(dialog, nullptr);
    Button* next = dialog->mContinueButton;
    ASSERT_NE(next, nullptr);
    const float sx = next->getScaleX();
    const float sy = next->getScaleY();
    play("frames 60\n");
    EXPECT_NEAR(next->getScaleX(), sx * GamePlayScene::NEXT_PULSE_WIDTH, 1e-3f);
    EXPECT_NEAR(next->getScaleY(), sy, 1e-5f);
    play("frames 60\n");
    EXPECT_NEAR(next->getScaleX(), sx, 1e-3f);
    EXPECT_NEAR(next->getScaleY(), sy, 1e-5f);
}

TEST_F(PlaySceneTest, TheSpecialAtmospherePlaysOnceAndIsNotRestartedMidWay) {
    play("level 1\n");
    GamePlayScene* scene = GamePlayScene::getInstance();
    ASSERT_NE(scene, nullptr);
    Timeline* timeline = scene->mAtmosphereTimeline;
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(scene->getAtmosphereType(), ATMOSPHERE_NORMAL);
    EXPECT_TRUE(timeline->isLooping());
    const int normalEnd = timeline->getEndFrame();

    GamePlayScene::requestSpecialAtmosphere();
    EXPECT_EQ(scene->getAtmosphereType(), ATMOSPHERE_SPECIAL);
    EXPECT_FALSE(timeline->isLooping());
    const int start = timeline->getStartFrame();
    EXPECT_GT(start, normalEnd);
    play("frames 30\n");
    const int reached = timeline->getCurrentFrame();
    EXPECT_GT(reached, start);
    GamePlayScene::requestSpecialAtmosphere();
    scene->setAtmosphereType(ATMOSPHERE_NORMAL);
    EXPECT_EQ(timeline->getCurrentFrame(), reached) << "a second request restarted it";
    EXPECT_EQ(scene->getAtmosphereType(), ATMOSPHERE_SPECIAL);

    play("frames " + std::to_string(timeline->getEndFrame() - reached + 2) + "\n");
    EXPECT_EQ(scene->getAtmosphereType(), ATMOSPHERE_NORMAL);
    EXPECT_TRUE(timeline->isLooping());
    EXPECT_EQ(timeline->getEndFrame(), normalEnd);
}

TEST_F(PlaySceneTest, TheSecondBoardSlidesInAndTakesOverPauseAndVerdicts) {
    // Level 5's targets are reds, which the second board serves as well: the first board
    // is done at once, announces the second and asks the scene for it.
    GamePlayScene::loadArt();
    GameState::clearLevelFlags();
    Stage::getInstance().runWithScene(GamePlayScene::createScene(5));
    play("frames 1\n");
    GamePlayScene* scene = GamePlayScene::getInstance();
    ASSERT_NE(scene, nullptr);
    Board* first = scene->getActiveBoard();
    ASSERT_NE(first, nullptr);
    RefPtr<Node> firstPlace(first->getParent());
    const Vec2 place = firstPlace->getPosition();
    for (int i = 0; i < 600 && scene->getActiveBoard() == first; ++i) {
        play("frames 1\n");
    }
    Board* second = scene->getActiveBoard();
    ASSERT_NE(second, first) << "the first board never asked for the second";
    EXPECT_EQ(second->mBoardIndex, 1);
    EXPECT_EQ(second->mState, Board::BOARD_ENTERING);
    EXPECT_EQ(second->getParent()->getPosition(),
              Vec2(GamePlayScene::BOARD_X, GamePlayScene::SECOND_BOARD_Y));
    EXPECT_EQ(Board::getInstance(), second);
    EXPECT_EQ(BoosterBar::_instance->mBoard, second);
    // Once only: a second switch changes nothing.
    scene->switchBoard();
    EXPECT_EQ(scene->getActiveBoard(), second);

    play("frames 121\n");
    EXPECT_EQ(second->getParent()->getPosition(), place);
    EXPECT_EQ(second->mState, Board::BOARD_READY);
    EXPECT_EQ(second->getParent()->getLocalZOrder(), GamePlayScene::Z_BOARD);
    EXPECT_EQ(firstPlace->getParent(), nullptr) << "the first board has left";

    // The pause holds the board now played on, and the resume lets it go.
    play("key back\n");
    EXPECT_TRUE(second->isPaused());
    play("key back\nsettle\n");
    EXPECT_FALSE(second->isPaused());
    // Its verdict reaches the scene: out of moves here opens the offer.
    for (int move = 0; move < 3; ++move) {
        TargetBar::getInstance()->notifyMovesStateChanged();
    }
    const std::vector<rapidjson::Document> all = dumps(play("frames 2\nsettle\ndump\n").out);
    EXPECT_EQ(field(all.back(), "board"), "1");
    EXPECT_EQ(field(all.back(), "dialogs"), "[\"OutOfMoveDlg\"]");
}

// On a stage that draws nothing (the level bot) the level starts without its banner, as
// after its pass: the board takes the first touch at once, and a level of two boards shows
// its step (level 5's first board is done at once and slides the second in first).
TEST_F(PlaySceneTest, OnAStageThatDrawsNothingALevelStartsAsAfterItsBanner) {
    struct DrawingOff {
        DrawingOff() { Stage::getInstance().setDrawingEnabled(false); }
        ~DrawingOff() { Stage::getInstance().setDrawingEnabled(true); }
    };
    for (int level : {1, 5}) {
        SCOPED_TRACE(level);
        freshStage();
        DrawingOff off;
        const std::vector<rapidjson::Document> all =
            dumps(play("dump\nlevel " + std::to_string(level) + "\ndump\n").out);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(field(all[1], "dialogs"), "[]");
        if (level == 1) {
            EXPECT_EQ(all[1]["frame"].GetInt() - all[0]["frame"].GetInt(), 1)
                << "the scene takes over at the next frame, and the board its first touch";
        }
        EXPECT_TRUE(ScreenProbe::doesBoardTakeTouches());
        EXPECT_EQ(TargetBar::getInstance()->mStepLabel->isVisible(), level == 5);
    }
}

// What the child reports: started (the winning tap is released), and the win stored.
enum WinnerReport : int32_t { TAPPED = 0, WIN_STORED = 1 };

// Runs in the forked child until killed: level 1 won by its first tap on the store at
// `path`, through bonus time to the win dialog, which then stays open. It reports once
// the tap is in and once the play scene has stored the win.
[[noreturn]] void runWinner(const std::string& path, int reportFd) {
    KeyValueStore store;
    if (!store.open(path)) {
        _exit(2);
    }
    GameData::setStore(&store);
    std::ostringstream out;
    std::ostringstream err;
    ScriptRunner runner(out, err);
    // Nobody watches: the flow takes a fraction of the time, so more kills land inside it.
    Stage::getInstance().setDrawingEnabled(false);
    std::istringstream start("level 1\npress 0 0\nrelease 0 0\n");
    if (runner.run(start, "winner") != ScriptRunner::STATUS_OK) {
        _exit(3);
    }
    int32_t value = TAPPED;
    if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
        _exit(4);
    }
    bool stored = false;
    for (;;) {
        std::istringstream frame("frames 1\n");
        runner.run(frame, "winner");
        const GamePlayScene* scene = GamePlayScene::getInstance();
        if (!stored && scene && scene->isWinRecorded()) {
            stored = true;
            value = WIN_STORED;
            if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
                _exit(4);
            }
        }
    }
}

TEST_F(PlaySceneTest, AKillAtAnyMomentOfTheResultFlowLeavesTheLevelWonOrNot) {
    std::mt19937 timing(2111u);
    std::uniform_int_distribution<int> delayMs(0, 1500);
    constexpr int ROUNDS = 14;
    int won = 0;
    int notWon = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string path = mTemp.file("winner-" + std::to_string(round));
        // The first round is killed at once, the last once the win is stored; the others
        // anywhere between and after.
        const bool untilStored = round == ROUNDS - 1;
        const KilledChild child = killChildDuringWork(
            [&path](int reportFd) { runWinner(path, reportFd); }, untilStored ? 2 : 1,
            round == 0 || untilStored ? 0 : delayMs(timing));
        EXPECT_TRUE(child.killed) << "the winner stopped by itself, status " << child.status;
        ASSERT_FALSE(child.reports.empty()) << "the winner never tapped";
        const bool reportedStored = std::find(child.reports.begin(), child.reports.end(),
                                              WIN_STORED) != child.reports.end();

        mLog.clear();
        KeyValueStore file;
        ASSERT_TRUE(file.open(path));
        EXPECT_TRUE(mLog.warnings().empty()) << "the store file is damaged";
        const bool unlocked = file.getIntegerForKey("toplevel", 1) == 2;
        if (unlocked) {
            ++won;
            // The whole win, in one piece.
            EXPECT_EQ(file.getIntegerForKey("star1", 0), 3);
            EXPECT_GT(file.getIntegerForKey("score1", 0), 2000);
            EXPECT_EQ(file.getIntegerForKey("TotalGold", 200), 202);
            EXPECT_EQ(file.getIntegerForKey("wincount", 0), 1);
            EXPECT_FALSE(file.getBoolForKey("ingame", true));
        } else {
            ++notWon;
            EXPECT_FALSE(reportedStored) << "the win was stored, but the file lost it";
            EXPECT_FALSE(file.hasKey("star1"));
            EXPECT_FALSE(file.hasKey("score1"));
            EXPECT_EQ(file.getIntegerForKey("TotalGold", 200), 200);
            EXPECT_EQ(file.getIntegerForKey("wincount", 0), 0);
            // Left in play: the next start-up ends the streak, as for any level left open.
            EXPECT_TRUE(file.getBoolForKey("ingame", false));
        }
    }
    EXPECT_GT(won, 0);
    EXPECT_GT(notWon, 0);
    RecordProperty("won", won);
}

TEST_F(PlaySceneTest, TheResultFlowsCallTheJavaSideAsTheGameDoes) {
    expectScriptOutputs({"play-win", "play-lose"}, true);
}

} // namespace

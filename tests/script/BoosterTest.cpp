// The in-level boosters and bonus time, played through the script driver on the fixtures
// of tests/data/script/boosters.json:
//   level 1 (6 x 6, refilled from the top): a plain red (0, 0), a line piece (1, 1), a
//     one-layer crate (1, 3), a bomb (2, 2), a drop item (2, 4), a red colour piece
//     (3, 1), a cup (3, 4), a three-layer crate (5, 3), a blank (5, 5); a green target
//     that never comes, so the level goes on;
//   level 2 (5 x 5, no refill): the first tap wins with 7 moves left and 20 coloured
//     pieces, a bomb among them;
//   level 3 (3 x 3, no refill): the first tap wins with 5 moves left and 3 coloured
//     pieces;
//   level 4 (3 x 3, no refill): the first tap wins on the last move, a bomb on the board;
//   level 5 (4 x 5, refilled): a horizontal line piece (2, 0) in the row of a three-layer
//     crate (2, 3).
#include "ScriptFixture.h"
#include "board/Board.h"
#include "engine/scene/TextLabel.h"
#include "meta/BoosterBuyDialog.h"
#include "meta/BoosterExplainDialog.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "meta/ShopTables.h"
#include "play/BoosterBar.h"

#include <rapidjson/document.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class BoosterTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ASSERT_TRUE(LevelManager::getInstance()->loadFile(dataPath("boosters.json")));
    }

    // The last JSON line `text` holds, parsed.
    static rapidjson::Document lastDump(const std::string& text) {
        const size_t end = text.find_last_not_of('\n');
        const size_t start = text.rfind('\n', end);
        rapidjson::Document document;
        document.Parse(text.substr(start == std::string::npos ? 0 : start + 1).c_str());
        EXPECT_FALSE(document.HasParseError()) << text;
        return document;
    }

    static std::string armed(const rapidjson::Document& dump) {
        return dump["armed"].IsNull() ? "" : dump["armed"].GetString();
    }

    // The open dialogs' names, joined by spaces.
    static std::string dialogs(const rapidjson::Document& dump) {
        std::string names;
        for (const auto& name : dump["dialogs"].GetArray()) {
            names += (names.empty() ? "" : " ") + std::string(name.GetString());
        }
        return names;
    }

    static int pieceAt(const rapidjson::Document& dump, int row, int col) {
        return dump["pieces"][row][col].GetInt();
    }

    static bool holds(const rapidjson::Document& dump, int kind) {
        for (const auto& row : dump["pieces"].GetArray()) {
            for (const auto& cell : row.GetArray()) {
                if (cell.GetInt() == kind) {
                    return true;
                }
            }
        }
        return false;
    }

    // "touch-at" lines that tap booster `type`'s box on the bar, as a finger would.
    static std::string tapBox(int type) {
        const BoosterNode* node = BoosterBar::_instance->getBoosterNode(type);
        const Vec2 point = node->getTouchPoint();
        std::ostringstream lines;
        lines << "touch-at " << point.x << ' ' << point.y << " began\n"
              << "touch-at " << point.x << ' ' << point.y << " ended\n";
        return lines.str();
    }
};

TEST_F(BoosterTest, EachBoosterIsSpentOnlyWhereThePieceTakesIt) {
    const struct {
        const char* booster;
        int row;
        int col;
        bool used;
        const char* what;
    } cases[] = {
        {"hammer", 0, 0, true, "a plain piece"},
        {"hammer", 1, 1, true, "a line piece"},
        {"hammer", 1, 3, true, "a crate"},
        {"hammer", 2, 4, false, "a drop item"},
        {"hammer", 3, 4, false, "a cup"},
        {"hammer", 4, 5, false, "the cup through another of its cells"},
        {"hammer", 5, 5, false, "a blank cell"},
        {"line", 0, 0, true, "a plain piece"},
        {"line", 5, 3, true, "a three-layer crate"},
        {"line", 2, 4, false, "a drop item"},
        {"line", 3, 4, false, "a cup"},
        {"bomb", 2, 2, true, "a bomb piece"},
        {"bomb", 1, 3, true, "a crate"},
        {"bomb", 2, 4, false, "a drop item"},
        {"colour", 0, 0, true, "a plain piece"},
        {"colour", 1, 1, true, "a line piece"},
        {"colour", 3, 1, true, "a colour piece"},
        {"colour", 1, 3, false, "a crate, fixed in its cell"},
        {"colour", 2, 4, false, "a drop item"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.booster) + " on " + c.what);
        freshStage();
        const Result result = run("seed 1\nlevel 1\nbooster " + std::string(c.booster) + " " +
                                  std::to_string(c.row) + " " + std::to_string(c.col) + "\ndump\n");
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        const rapidjson::Document dump = lastDump(result.out);
        EXPECT_EQ(dump["boosters"][c.booster].GetInt(), c.used ? 2 : 3);
        EXPECT_EQ(armed(dump), c.used ? "" : c.booster);
        EXPECT_EQ(dump["state"].GetString(), std::string(c.used ? "ready" : "booster"));
        // Boosters cost no move; only what they blow up scores.
        EXPECT_EQ(dump["moves"].GetInt(), 20);
        EXPECT_EQ(dump["score"].GetInt() > 0, c.used);
        EXPECT_TRUE(dump["atRest"].GetBool());
        // The stock is the progress store's, not only the bar's.
        const int type = findBoosterByName(c.booster);
        EXPECT_EQ(GameData::getInstance()->getBoosterCount(type), c.used ? 2 : 3);
        EXPECT_EQ(BoosterBar::_instance->getBoosterNode(type)->mStock, c.used ? 2 : 3);
    }
}

TEST_F(BoosterTest, WhatABoosterDoesToTheBlockersItHits) {
    // The hammer takes the one-layer crate away; the line booster takes one layer of three.
    Result result = run("seed 1\nlevel 1\nbooster hammer 1 3\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_NE(pieceAt(lastDump(result.out), 1, 3), NORMAL_BLOCK_1);
    // A hammer on a piece is a group of one: 10 for the group, 50 for the piece.
    EXPECT_EQ(lastDump(result.out)["score"].GetInt(), 60);
    freshStage();
    result = run("seed 1\nlevel 1\nbooster line 5 3\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(pieceAt(lastDump(result.out), 5, 3), NORMAL_BLOCK_2);
}

TEST_F(BoosterTest, ABlockerABoosterLeftStandingIsHitByTheNextOne) {
    // The hammer sets the line piece off, whose sweep takes one layer of the crate; a
    // booster is no move, so no turn start follows, yet the next booster's line must still
    // hit what the first left standing.
    const Result result =
        run("seed 1\nlevel 5\nbooster hammer 2 0\ndump\nbooster line 2 4\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const size_t first = result.out.find('\n');
    EXPECT_EQ(pieceAt(lastDump(result.out.substr(0, first + 1)), 2, 3), NORMAL_BLOCK_2);
    EXPECT_EQ(pieceAt(lastDump(result.out), 2, 3), NORMAL_BLOCK_1);
    EXPECT_EQ(lastDump(result.out)["moves"].GetInt(), 20);
}

TEST_F(BoosterTest, ARefusedBoosterStaysArmedAndIsSpentOnceWhereItTakes) {
    const Result result =
        run("seed 1\nlevel 1\nbooster hammer 2 4\ndump\nbooster hammer 0 0\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const rapidjson::Document dump = lastDump(result.out);
    EXPECT_EQ(dump["boosters"]["hammer"].GetInt(), 2);
    EXPECT_EQ(armed(dump), "");
    EXPECT_EQ(pieceAt(dump, 2, 4), DROP_1);
    // The explanation stayed through the refusal and went with the use.
    EXPECT_EQ(dialogs(dump), "");
}

TEST_F(BoosterTest, AnEmptyStockArmsNothingAndOpensTheShop) {
    std::string script = "seed 1\nlevel 1\n";
    for (int i = 0; i < 4; ++i) {
        script += "booster hammer 0 0\n";
    }
    // The fourth tap on the box finds no hammer left: the shop opens over the board, which
    // the press after it does not reach.
    Result result = run(script + "dump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    rapidjson::Document dump = lastDump(result.out);
    EXPECT_EQ(dump["boosters"]["hammer"].GetInt(), 0);
    EXPECT_EQ(armed(dump), "");
    EXPECT_EQ(dump["state"].GetString(), std::string("ready"));
    EXPECT_EQ(dialogs(dump), "BoosterBuyDlg");
    EXPECT_EQ(BoosterBuyDialog::_instance->getType(), BOOSTER_HAMMER);
    for (BoosterNode* node : BoosterBar::_instance->mBoosterNodes) {
        EXPECT_FALSE(node->mCheckBox->isSelected()) << node->mBoosterType;
    }
    // A pack bought there shows on the bar at once; nothing is armed by it.
    result = run("button btn_buy\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    dump = lastDump(result.out);
    EXPECT_EQ(dump["boosters"]["hammer"].GetInt(), 3);
    EXPECT_EQ(dump["coins"].GetInt(), 200 - ShopTables::getBoosterPrice(BOOSTER_HAMMER));
    EXPECT_EQ(BoosterBar::_instance->getBoosterNode(BOOSTER_HAMMER)->mStock, 3);
    EXPECT_EQ(armed(dump), "");
    EXPECT_EQ(dialogs(dump), "");
}

TEST_F(BoosterTest, TouchesAreRefusedWhileTheLineBoosterRuns) {
    ASSERT_EQ(run("seed 1\nlevel 1\n").status, ScriptRunner::STATUS_OK);
    // The line booster on (4, 0); 2.2 s later its blast has fallen still, but its 2.45 s
    // are not over: a tap on a group of three then is refused.
    Result result = run(tapBox(BOOSTER_LINE) + "press 4 0\nrelease 4 0\nframes 132\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const Board* board = Board::getInstance();
    EXPECT_EQ(board->getWholeCandyState(), 0);
    EXPECT_GT(board->mCooldown, 0.0f);
    result = run("tap 1 1\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(lastDump(result.out)["moves"].GetInt(), 20);
    // Once it is over, the same group is taken.
    result = run("tap 1 1\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(lastDump(result.out)["moves"].GetInt(), 19);
}

TEST_F(BoosterTest, UntickingTheArmedBoxDisarmsAndATapOnAnotherSwitches) {
    ASSERT_EQ(run("seed 1\nlevel 1\n").status, ScriptRunner::STATUS_OK);
    // Armed, the booster says what it does, at the top of the screen.
    Result result = run(tapBox(BOOSTER_BOMB) + "dump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(armed(lastDump(result.out)), "bomb");
    ASSERT_NE(BoosterExplainDialog::_instance, nullptr);
    EXPECT_EQ(BoosterExplainDialog::_instance->getType(), BOOSTER_BOMB);
    EXPECT_EQ(dialogs(lastDump(result.out)), "BoosterExplainDlg");
    result = run(tapBox(BOOSTER_BOMB) + "settle\ndump\n");
    EXPECT_EQ(armed(lastDump(result.out)), "");
    EXPECT_EQ(lastDump(result.out)["state"].GetString(), std::string("ready"));
    EXPECT_EQ(BoosterExplainDialog::_instance, nullptr);
    EXPECT_EQ(dialogs(lastDump(result.out)), "");
    // While a booster is armed only its own box takes taps.
    result = run(tapBox(BOOSTER_HAMMER) + tapBox(BOOSTER_COLOR) + "dump\n");
    EXPECT_EQ(armed(lastDump(result.out)), "hammer");
    const BoosterBar* bar = BoosterBar::_instance;
    EXPECT_TRUE(bar->getBoosterNode(BOOSTER_HAMMER)->mCheckBox->isEnabled());
    EXPECT_FALSE(bar->getBoosterNode(BOOSTER_COLOR)->mCheckBox->isEnabled());
    EXPECT_FALSE(bar->getBoosterNode(BOOSTER_COLOR)->mCheckBox->isSelected());
}

TEST_F(BoosterTest, TheBarTakesNoTapWhileTheBoardIsBusy) {
    ASSERT_EQ(run("seed 1\nlevel 1\n").status, ScriptRunner::STATUS_OK);
    // The hammer's piece waits 1.25 s for its blow: a tap on the bar meanwhile arms nothing.
    Result result = run(tapBox(BOOSTER_HAMMER) + "press 0 0\nrelease 0 0\nframes 10\n" +
                        tapBox(BOOSTER_BOMB) + "dump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    EXPECT_EQ(armed(lastDump(result.out)), "");
    EXPECT_FALSE(BoosterBar::_instance->getBoosterNode(BOOSTER_BOMB)->mCheckBox->isEnabled());
    result = run("rest\n" + tapBox(BOOSTER_BOMB) + "dump\n");
    EXPECT_EQ(armed(lastDump(result.out)), "bomb");
}

TEST_F(BoosterTest, ABoosterArmedWhenTheLevelEndsGoesBackUnspent) {
    ASSERT_EQ(run("seed 1\nlevel 1\n").status, ScriptRunner::STATUS_OK);
    ASSERT_EQ(run(tapBox(BOOSTER_COLOR)).status, ScriptRunner::STATUS_OK);
    ASSERT_EQ(BoosterBar::_instance->mSelectedBooster, BOOSTER_COLOR);
    // The level ends in the frame the booster is armed: the bar was still enabled then.
    GameState::_isEnded = true;
    const Result result = run("frames 1\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const rapidjson::Document dump = lastDump(result.out);
    EXPECT_EQ(armed(dump), "");
    EXPECT_EQ(dump["boosters"]["colour"].GetInt(), 3);
    EXPECT_FALSE(BoosterBar::_instance->getBoosterNode(BOOSTER_COLOR)->mCheckBox->isEnabled());
}

TEST_F(BoosterTest, BonusTimeTurnsTheMovesLeftIntoLinePieces) {
    const struct {
        int level;
        int movesAfterTap;
        int converted; // moves that become line pieces
        const char* what;
    } cases[] = {
        {2, 7, 7, "more coloured pieces than moves"},
        {3, 5, 3, "fewer coloured pieces than moves"},
        {4, 0, 0, "no move left, a bomb on the board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        const Result result = run("seed 1\nlevel " + std::to_string(c.level) + "\ntap 0 0\ndump\n");
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        const rapidjson::Document dump = lastDump(result.out);
        EXPECT_EQ(dump["verdict"].GetString(), std::string("won"));
        EXPECT_TRUE(dump["bonus"].GetBool());
        // Converted moves are counted down; the others stay on the bar.
        EXPECT_EQ(dump["moves"].GetInt(), c.movesAfterTap - c.converted);
        // 180 for the winning group of three, 1000 a converted move, and what the line
        // pieces and the bomb hit (50 a piece): never a whole move more.
        const int bonus = dump["score"].GetInt() - 180;
        EXPECT_GE(bonus, 1000 * c.converted);
        EXPECT_LT(bonus, 1000 * (c.converted + 1));
        // Every special piece went off: those made, and the bomb already there.
        EXPECT_FALSE(holds(dump, LINE_H) || holds(dump, LINE_V) || holds(dump, BOMB_PIECE));
    }
}

TEST_F(BoosterTest, AWinStreakSlidesInWithItsCountAndOutAgain) {
    for (const int streak : {0, 3}) {
        SCOPED_TRACE("streak " + std::to_string(streak));
        freshStage();
        for (int i = 0; i < streak; ++i) {
            GameData::getInstance()->enterGame();
            GameData::getInstance()->leaveGame(true);
        }
        ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
        Node* badge = BoosterBar::_instance->mWinMark;
        ASSERT_NE(badge, nullptr);
        // In after 0.8 s, its pulse of 40 frames, 2 s, and out in 0.8 s, from the level's
        // first frame: it is still in when the target banner has passed.
        const struct {
            int frames;
            bool shown;
        } moments[] = {{200, true}, {262, false}};
        for (const auto& moment : moments) {
            ASSERT_EQ(run("at " + std::to_string(moment.frames) + "\n").status,
                      ScriptRunner::STATUS_OK);
            const bool onScreen = badge->getPositionX() < 720.0f;
            EXPECT_EQ(onScreen, moment.shown && streak > 0) << "frame " << moment.frames;
        }
        if (streak > 0) {
            const auto* label = dynamic_cast<TextLabel*>(Node::findByName(badge, "label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "3");
        }
    }
}

TEST_F(BoosterTest, TheBoosterCommandNamesWhatIsWrong) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"booster hammer 0 0\n", "test:1: booster: the level shows no booster bar"},
        {"level 1\nbooster axe 0 0\n",
         "test:2: booster: 'axe' is not a booster (hammer, line, bomb, colour)"},
        {"level 1\nbooster line 6 0\n",
         "test:2: booster: cell 6 0 is outside the board (6 rows, 6 columns)"},
        {"level 1\nbooster line 0\n", "test:2: usage: booster hammer|line|bomb|colour R C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        freshStage();
        const Result result = run(c.script);
        EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_EQ(result.err, std::string(c.message) + "\n");
    }
}

} // namespace

// The simple blockers through the script driver: small boards with fixed pieces (drawn
// as BoardPicture.h says), played by taps and boosters, read back from the driver's dump
// after every step. The driver checks the board's invariants after
// every command, covers included.
#include "PictureFixture.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "engine/scene/Node.h"
#include "level/CandyAndTargetID.h"
#include "pieces/CandySprite.h"
#include "pieces/TimeBombCandySprite.h"
#include "play/EffectNode.h"

#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace picture;

class BlockerTest : public PictureFixture {
protected:
    // The effects on the board's effect layer, as (kind, piece kind) pairs.
    static std::vector<std::pair<int, int>> effectsShown() {
        std::vector<std::pair<int, int>> shown;
        for (Node* child : Board::getInstance()->mEffectLayer->getChildren()) {
            if (auto* effect = dynamic_cast<EffectNode*>(child)) {
                shown.emplace_back(effect->getKind(), effect->getPieceId());
            }
        }
        return shown;
    }

    static bool hasEffect(int kind, int piece) {
        for (const auto& shown : effectsShown()) {
            if (shown.first == kind && (piece < 0 || shown.second == piece)) {
                return true;
            }
        }
        return false;
    }
};

// A cleared pair scores 2 × 10 for the group and 2 × 50 for its pieces.
constexpr int PAIR = 120;
constexpr int LAYER = 50;

// Each hit takes one layer: the identifier steps down, 50 points, and the last layer goes
// the way every piece goes (counted for its target when it dies). Hits come from the
// groups next to it (crates, ice), from the group the covered piece is in (a wire cage),
// or from a booster.
const Case szLayerCases[] = {
    {"a crate, by the groups next to it",
     {{"R R 77 Y Y O", "G P B B G O"}, {{NORMAL_BLOCK_1, 2}}},
     {{"tap 0 0", {"0 0 76 Y Y O", "G P B B G O"}, PAIR + LAYER, {2}},
      {"tap 0 3", {"0 0 75 0 0 O", "G P B B G O"}, PAIR + LAYER, {2}},
      {"tap 1 2", {"0 0 0 0 0 O", "G P 0 0 G O"}, PAIR + LAYER, {1}}}},
    // Ice keeps its piece out of every group; freed, the piece falls like any other.
    {"ice, by the groups next to it",
     {{"R R Y/i3 B B O", "G P Y Y G O"}, {{FROZEN_1, 2}}},
     {{"tap 0 0", {"0 0 Y/i2 B B O", "G P Y Y G O"}, PAIR + LAYER, {2}},
      {"tap 0 3", {"0 0 Y/i1 0 0 O", "G P Y Y G O"}, PAIR + LAYER, {2}},
      {"tap 1 2", {"0 0 0 0 0 O", "G P Y 0 G O"}, PAIR + LAYER, {1}}}},
    // The caged piece joins its group and stays: the cage takes its hit.
    {"a wire cage, by the group of its piece and a line through it",
     {{"R R/w2 B O", "G 133 Y O"}, {{WIRED_1, 2}}},
     {{"tap 0 0", {"0 R/w1 B O", "G 133 Y O"}, 2 * 10 + 50 + LAYER, {2}},
      {"tap 1 1", {"0 0 B O", "G R Y O"}, NO_SCORE, {1}}}},
    // Ice over a cage over a bubble: hits take the ice, then the cage, then the bubble
    // with the piece under it. The colour booster strikes only pieces of its colour.
    {"ice over a cage over a bubble, by the colour booster",
     {{"R/b/w2/i3 B B"}, {{CANDY_RED, 5}}},
     {{"colour 0 0", {"R/i2 B B"}, LAYER, {5}},
      {"colour 0 0", {"R/i1 B B"}, LAYER, {5}},
      {"colour 0 0", {"R/w2 B B"}, LAYER, {5}},
      {"colour 0 0", {"R/w1 B B"}, LAYER, {5}},
      {"colour 0 0", {"R/b B B"}, LAYER, {5}},
      {"colour 0 0", {"0 B B"}, 2 * LAYER, {4}}}},
};

TEST_F(BlockerTest, LayeredBlockersLoseOneLayerPerHit) {
    for (const Case& test : szLayerCases) {
        play(test);
    }
}

TEST_F(BlockerTest, ALayerThatBreaksOffShedsTheParticlesOfWhatItWas) {
    start({{"R R 77 Y/i2", "G P B B"}});
    act("tap 0 0");
    EXPECT_TRUE(hasEffect(2, NORMAL_BLOCK_3));
    act("tap 1 2");
    EXPECT_TRUE(hasEffect(2, FROZEN_2));
}

// What a group cleared next to each kind does to it: R R X, the pair tapped.
const struct NeighbourCase {
    const char* name;
    const char* kind;
    const char* after; // what stands on X's square afterwards
    int score;         // beyond the pair's own
} szNeighbourCases[] = {
    {"a plain pot breaks", "71", "0", LAYER},
    {"a pot of the group's colour breaks", "31", "0", LAYER},
    {"a pot of another colour stays", "32", "32", 0},
    {"a block of the group's colour breaks", "41", "0", LAYER},
    {"a block of another colour stays", "43", "43", 0},
    {"a crate loses a layer", "76", "75", LAYER},
    {"ice loses a layer", "Y/i2", "Y/i1", LAYER},
    {"a wire cage ignores it", "Y/w1", "Y/w1", 0},
    {"a bubble stays while its piece does", "Y/b", "Y/b", 0},
    {"a metal block breaks only from special pieces", "123", "123", 0},
    {"the permanent box stays", "101", "101", 0},
    {"a toy under ice is freed and leaves after the drop", "95/i1", "0", 2 * LAYER},
    {"a time bomb of another colour stays", "12@9", "12", 0},
};

TEST_F(BlockerTest, AGroupNextToEachKindBreaksWhatItsRulesAllow) {
    for (const NeighbourCase& test : szNeighbourCases) {
        SCOPED_TRACE(test.name);
        start({{std::string("R R ") + test.kind + " B O", "Y G Y G O"}, {{CANDY_RED, 9}}});
        act("tap 0 0");
        const Dump state = dump();
        expectBoard(state, {std::string("0 0 ") + test.after + " B O", "Y G Y G O"});
        EXPECT_EQ(state.score, PAIR + test.score);
        EXPECT_EQ(state.targets, std::vector<int>{7});
    }
}

TEST_F(BlockerTest, ATimeBombOrAChameleonOfTheColourJoinsTheGroupAndBreaksPotsOfIt) {
    start({{"R 21 31 B O", "11@9 G Y G O"}, {{CANDY_RED, 9}, {COLOR_POT_RED, 1}}});
    act("tap 0 0");
    const Dump state = dump();
    expectBoard(state, {"0 0 0 B O", "0 G Y G O"});
    // Three red pieces and the pot; the pot counts for its own target.
    EXPECT_EQ(state.score, 3 * 10 + 3 * 50 + LAYER);
    EXPECT_EQ(state.targets, (std::vector<int>{6, 0}));
}

TEST_F(BlockerTest, TappingABlockerIsNoMove) {
    // Covered pieces are refused too, though the pieces beside them are of their colour.
    for (const char* kind : {"77", "71", "41", "123", "101", "R/i1", "R/w1", "95/i1"}) {
        SCOPED_TRACE(kind);
        start({{std::string("R ") + kind + " R O", "Y G Y O"}});
        const int moves = dump().moves;
        act("tap 0 1");
        const Dump state = dump();
        EXPECT_EQ(state.moves, moves);
        EXPECT_EQ(state.score, 0);
    }
}

// A row of every kind, struck by each special piece and each booster. The special piece
// or the booster's piece is on (0, 0); on (0, 1) a crate of three layers, then blue
// pieces under two ice layers, a cage and a bubble, a plain pot, a metal block, the
// permanent box and a yellow piece; below them pieces and blockers a blast may reach.
//   - A tapped special piece is a cleared group of one: it also hits its neighbours, so
//     the crate loses a layer to that and another to the sweep.
//   - A booster's own strike is no group: the crate loses one layer.
//   - Sweeps break what special items break: the metal block, not the permanent box; a
//     covered piece stays and its top cover takes the hit; a bubbled piece bursts with
//     its bubble.
const Picture SWEPT_ROW = {"X 77 B/i2 B/w1 B/b 71 123 101 Y", "G G 41 Y 31 G 95/i1 O O"};

Picture sweptRow(const char* special) {
    Picture board = SWEPT_ROW;
    board[0].replace(0, 1, special);
    return board;
}

const struct SweepCase {
    const char* name;
    const char* special;
    const char* action;
    Picture after;
} szSweepCases[] = {
    {"a horizontal line piece",
     "132",
     "tap 0 0",
     {"0 75 B/i1 B 0 0 0 101 0", "G G 41 Y 31 G 95/i1 O O"}},
    // Its column: the piece under it; the crate beside it only as a neighbour.
    {"a vertical line piece",
     "133",
     "tap 0 0",
     {"0 76 B/i2 B/w1 B/b 71 123 101 Y", "0 G 41 Y 31 G 95/i1 O O"}},
    // The diamond of radius 2: (0, 1), (0, 2), (1, 0), (1, 1).
    {"a bomb piece",
     "131",
     "tap 0 0",
     {"0 75 B/i1 B/w1 B/b 71 123 101 Y", "0 0 41 Y 31 G 95/i1 O O"}},
    // Every blue piece, covered or not; the pot beside the bubbled one breaks, the red pot
    // under it does not.
    {"a blue colour piece",
     "63",
     "tap 0 0",
     {"0 76 B/i1 B 0 0 123 101 Y", "G G 41 Y 31 G 95/i1 O O"}},
    {"the line booster", "R", "line 0 0", {"0 76 B/i1 B 0 0 0 101 0", "0 G 41 Y 31 G 95/i1 O O"}},
    {"the bomb booster",
     "R",
     "bomb 0 0",
     {"0 76 B/i1 B/w1 B/b 71 123 101 Y", "0 0 41 Y 31 G 95/i1 O O"}},
    // Only the red piece it is applied to; the crate beside it breaks a layer, as beside any
    // piece a colour sweep takes.
    {"the colour booster",
     "R",
     "colour 0 0",
     {"0 76 B/i2 B/w1 B/b 71 123 101 Y", "G G 41 Y 31 G 95/i1 O O"}},
};

TEST_F(BlockerTest, EachSpecialPieceAndBoosterStrikesTheBlockersItsRulesAllow) {
    for (const SweepCase& test : szSweepCases) {
        SCOPED_TRACE(test.name);
        start({sweptRow(test.special)});
        act(test.action);
        expectBoard(dump(), test.after);
    }
}

TEST_F(BlockerTest, ALineThroughAToyFreesItAndTheToyLeaves) {
    start({{"132 95/i1 Y", "G B G"}, {{TOY, 1}}});
    act("tap 0 0");
    // Won: the bonus time that follows clears the rest of the board.
    const Dump state = dump();
    EXPECT_EQ(state.targets, std::vector<int>{0});
    EXPECT_EQ(state.verdict, "won");
}

TEST_F(BlockerTest, ATimeBombCountsDownEachMoveAndLosesTheLevelAtZero) {
    start({{"R R B B Y Y G G", "P 13@3 P O O P P O"}, {{CANDY_RED, 9}}});
    auto* bomb = dynamic_cast<TimeBombCandySprite*>(Board::getInstance()->getCandy(1, 1));
    ASSERT_NE(bomb, nullptr);
    bomb->retain();
    EXPECT_EQ(bomb->time, 3);
    act("tap 0 0");
    EXPECT_EQ(bomb->time, 2);
    act("tap 0 6");
    EXPECT_EQ(bomb->time, 1);
    EXPECT_EQ(dump().verdict, "none");
    act("tap 1 3");
    EXPECT_EQ(bomb->time, 0);
    const Dump state = dump();
    EXPECT_EQ(state.verdict, "lost");
    EXPECT_EQ(state.moves, 17);
    bomb->release();
}

TEST_F(BlockerTest, ClearedTimeBombsCountForTheBombTargetAndForTheirColour) {
    // The first target in the bar's order that takes a piece receives it.
    start({{"12@9 Y 12@9 O", "G B G O"}, {{TARGET_TIME_BOMBS, 5}, {CANDY_YELLOW, 5}}});
    act("tap 0 0");
    EXPECT_EQ(dump().targets, (std::vector<int>{3, 4}));
}

TEST_F(BlockerTest, AChameleonTakesANewColourOfTheLevelEachTurnWithItsOldColoursEffect) {
    // Red, yellow and blue in play; pairs to tap on the top row.
    start({{"G G P P O O G G R", "21 B Y B Y B Y B R"}, {{CANDY_RED, 9}}, 0x7});
    CandyAndTargetID before = CHAMELEON_RED;
    bool changed = false;
    for (int col : {0, 2, 4, 6}) {
        act("tap 0 " + std::to_string(col));
        const CandyAndTargetID now = Board::getInstance()->getCandy(1, 0)->type;
        EXPECT_TRUE(now >= CHAMELEON_RED && now <= CHAMELEON_BLUE) << now;
        EXPECT_TRUE(hasEffect(12 + getCandyColor(before), -1)) << "after " << before;
        changed = changed || now != before;
        before = now;
    }
    EXPECT_TRUE(changed);
}

TEST_F(BlockerTest, OnALevelOfOneColourAChameleonTakesItOnceAndThenKeepsItWithoutAnEffect) {
    start({{"R R B", "G 23 21"}, {{CANDY_RED, 9}}, 0x1});
    act("tap 0 0");
    EXPECT_EQ(Board::getInstance()->getCandy(1, 1)->type, CHAMELEON_RED);
    EXPECT_EQ(Board::getInstance()->getCandy(1, 2)->type, CHAMELEON_RED);
    EXPECT_TRUE(hasEffect(12 + 3, -1));
    EXPECT_FALSE(hasEffect(12 + 1, -1));
}

TEST_F(BlockerTest, ACupFallsToTheExitsAndLeavesThereWhileSweepsPassItBy) {
    // A wall keeps the pieces on the right from sliding into the cup's lane.
    start({{"81 . # 132 Y", ". . # Y B", "R R # G Y", "xR xR # G B"}, {{CUP, 1}, {CANDY_RED, 9}}});
    // The line sweeps the cup's top row: the cup stays.
    act("tap 0 3");
    expectBoard(dump(), {"81 0 # 0 0", "0 0 # Y B", "R R # G Y", "R R # G B"});
    // The four reds under it go: it falls onto the exits and leaves, freeing its cells.
    act("tap 2 0");
    const Dump state = dump();
    expectBoard(state, {"0 0 # 0 0", "0 0 # Y B", "0 0 # G Y", "0 0 # G B"});
    EXPECT_EQ(state.targets, (std::vector<int>{0, 5}));
}

} // namespace

TEST_F(BlockerTest, BrokenBlockerCodesAreMendedWithOneWarningEachAndThePlayGoesOn) {
    // Three cage layers and four of ice (the art has two and three), a crate of four
    // layers (no such kind), time bombs counting 0 and 150 moves, and a chameleon on a
    // level of one colour.
    start({{"R/w3 R/i4 78 11 11@150", "23 G G B B"}, {{CANDY_RED, 9}}, 0x1});
    // One warning for the squares' codes, one for the chameleon.
    ASSERT_EQ(mLog.warnings().size(), 2u);
    EXPECT_NE(mLog.warnings()[0].find("5 codes the game cannot show"), std::string::npos);
    EXPECT_NE(mLog.warnings()[1].find("chameleons"), std::string::npos);
    Board* board = Board::getInstance();
    EXPECT_EQ(board->getCell(0, 0)->mWiredLayers, Cell::MAX_WIRED_LAYERS);
    EXPECT_EQ(board->getCell(0, 1)->mIceLayers, Cell::MAX_ICE_LAYERS);
    EXPECT_EQ(board->getCandy(0, 2)->type, CANDY_RED);
    for (int col : {3, 4}) {
        auto* bomb = dynamic_cast<TimeBombCandySprite*>(board->getCandy(0, col));
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->time, Cell::MAX_BOMB_TIME);
    }
    act("tap 1 1");
    EXPECT_EQ(board->getCandy(1, 0)->type, CHAMELEON_RED);
    EXPECT_EQ(dump().verdict, "none");
}

TEST_F(BlockerTest, ThePermanentBoxOutlastsAColourWithColourBlastOfTheWholeBoard) {
    start({{"61 62 R 101", "77 Y/i1 B/w1 G"}});
    act("tap 0 0");
    // One strike on everything else: a crate's layer, a cover each.
    expectBoard(dump(), {"0 0 0 101", "76 Y B 0"});
}

TEST_F(BlockerTest, TheHammerStrikesOnePieceAsASweepWould) {
    const Picture board = {"R R 77 101 123 B/w1 71 B/i2 B/b", "Y G Y G Y G Y G Y"};
    const struct {
        int col;
        const char* after; // what stands on the struck square afterwards
    } cases[] = {{2, "76"}, {4, "0"}, {5, "B"}, {6, "0"}, {7, "B/i1"}, {8, "0"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.col);
        start({board});
        act("hammer 0 " + std::to_string(test.col));
        Picture after = board;
        std::istringstream row(board[0]);
        std::vector<std::string> tokens{std::istream_iterator<std::string>(row), {}};
        tokens[test.col] = test.after;
        after[0].clear();
        for (const std::string& token : tokens) {
            after[0] += (after[0].empty() ? "" : " ") + token;
        }
        expectBoard(dump(), after);
    }
    // The permanent box takes no hit, and the hammer stays armed for another piece.
    start({board});
    act("hammer 0 3");
    expectBoard(dump(), board);
    EXPECT_NE(run("dump\n").out.find("\"armed\":\"hammer\""), std::string::npos);
}

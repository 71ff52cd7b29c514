// The collectables through the script driver: small boards (drawn as BoardPicture.h says)
// with gold boxes, boxes of books, book shelves, key bags, fire houses, crowns, pearls,
// letters and drop items, played by taps and boosters and read back from the dump. The
// driver checks the board's invariants after every command.
#include "PictureFixture.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "level/CandyAndTargetID.h"
#include "pieces/CandySprite.h"
#include "pieces/NormalBookShelfCandySprite.h"
#include "play/TargetBar.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace picture;

// A cleared pair scores 2 × 10 for the group and 2 × 50 for its pieces; a hit on a
// collectable 50 more.
constexpr int PAIR = 120;
constexpr int HIT = 50;
// The hammer's strike is a cleared group of one: 10 points of its own.
constexpr int HAMMER = 10;
// Frames of game time enough for every token to land (0.3 s pop, 0.8 s flight).
constexpr int LANDED = 90;

class CollectableTest : public PictureFixture {
protected:
    // The frame names of the sprites flying on the board's effect layer.
    static std::vector<std::string> tokensInFlight() {
        std::vector<std::string> names;
        for (Node* child : Board::getInstance()->mEffectLayer->getChildren()) {
            const auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && sprite->getSpriteFrame() &&
                !sprite->getSpriteFrame()->getName().empty()) {
                names.push_back(sprite->getSpriteFrame()->getName());
            }
        }
        return names;
    }

    // The counts the target bar shows, which drop as tokens land.
    static std::vector<int> barCounts() {
        const TargetBar* bar = TargetBar::getInstance();
        return std::vector<int>(bar->mTargetCounts, bar->mTargetCounts + bar->mTargetCount);
    }
};

// Each collectable hit as its rules say: by the group next to it, through each of its
// four cells, twice in one turn, by special pieces and boosters. Rows of permanent boxes
// (101, which nothing breaks) hold the pieces where they are, and a purple target keeps
// the level going.
const std::pair<CandyAndTargetID, int> MORE_TO_DO = {CANDY_PURPLE, 9};

const Case szCollectableCases[] = {
    // The gold box gives a bar a hit through whichever cell: a pair along two of its
    // cells takes two bars in one turn.
    {"a gold box, through each of its cells",
     {{"R 96 . Y", "R . . Y", "101 101 101 101"}, {{TARGET_GOLD_BOXES, 9}, MORE_TO_DO}},
     {{"tap 0 0", {"0 96 0 Y", "0 0 0 Y", "101 101 101 101"}, PAIR + 2 * HIT, {7, 9}},
      {"tap 0 3", {"0 96 0 0", "0 0 0 0", "101 101 101 101"}, PAIR + 2 * HIT, {5, 9}}}},
    // A line piece's sweep through two of its cells takes one bar, the hammer and the
    // bomb booster one each, and the sixth bar takes the box: its four cells are free.
    {"a gold box, to its last bar",
     {{"132 96 . Y", "R . . Y", "101 101 101 101"}, {{TARGET_GOLD_BOXES, 6}, MORE_TO_DO}},
     {{"tap 0 0", {"0 96 0 0", "R 0 0 Y", "101 101 101 101"}, NO_SCORE, {5, 9}},
      {"hammer 0 1", {"0 96 0 0", "R 0 0 Y", "101 101 101 101"}, HAMMER + HIT, {4, 9}},
      {"hammer 1 2", {"0 96 0 0", "R 0 0 Y", "101 101 101 101"}, HAMMER + HIT, {3, 9}},
      {"bomb 1 3", {"0 96 0 0", "R 0 0 0", "101 101 101 101"}, NO_SCORE, {2, 9}},
      {"hammer 0 1", {"0 96 0 0", "R 0 0 0", "101 101 101 101"}, HAMMER + HIT, {1, 9}},
      {"hammer 0 2", {"0 0 0 0", "R 0 0 0", "101 101 101 101"}, HAMMER + 2 * HIT, {0, 9}}}},
    // A box of red books gives a book a turn, to red neighbours and sweeps only: the blue
    // pair beside it takes nothing, the red pair along two of its cells one book.
    {"a box of red books",
     {{"B 51 . R", "B . . R", "101 101 101 101"}, {{TARGET_BOOKS, 5}, MORE_TO_DO}},
     {{"tap 0 0", {"0 51 0 R", "0 0 0 R", "101 101 101 101"}, PAIR, {5, 9}},
      {"tap 0 3", {"0 51 0 0", "0 0 0 0", "101 101 101 101"}, PAIR + HIT, {4, 9}},
      {"hammer 1 1", {"0 51 0 0", "0 0 0 0", "101 101 101 101"}, HAMMER + HIT, {3, 9}}}},
    // A shelf gives the book of the neighbour's colour once: every neighbouring hit adds
    // 50 (a pair along two of its cells, 100), a second red pair takes nothing; hammer
    // strikes take the books left one by one without points, and the last takes the
    // shelf.
    {"a book shelf",
     {{"R 110 . R", "R . . R", "101 101 101 101"}, {{TARGET_BOOKS, 5}, MORE_TO_DO}},
     {{"tap 0 0", {"0 110 0 R", "0 0 0 R", "101 101 101 101"}, PAIR + 2 * HIT, {4, 9}},
      {"tap 0 3", {"0 110 0 0", "0 0 0 0", "101 101 101 101"}, PAIR + 2 * HIT, {4, 9}},
      {"hammer 0 1", {"0 110 0 0", "0 0 0 0", "101 101 101 101"}, HAMMER, {3, 9}},
      {"hammer 0 2", {"0 110 0 0", "0 0 0 0", "101 101 101 101"}, HAMMER, {2, 9}},
      {"hammer 1 1", {"0 110 0 0", "0 0 0 0", "101 101 101 101"}, HAMMER, {1, 9}},
      {"hammer 1 2", {"0 0 0 0", "0 0 0 0", "101 101 101 101"}, NO_SCORE, {0, 9}}}},
    // The key bag gives a key a hit and stays; with no key wanted a hit adds 50 only.
    // After its first hit the hammer passes it by (it stays armed).
    {"a key bag",
     {{"R R 91 B B", "101 101 G 101 101", "101 101 G 101 101"},
      {{TARGET_KEY_MAKERS, 2}, MORE_TO_DO}},
     {{"tap 0 0", {"0 0 91 B B", "101 101 G 101 101", "101 101 G 101 101"}, PAIR + HIT, {1, 9}},
      {"tap 0 3", {"0 0 91 0 0", "101 101 G 101 101", "101 101 G 101 101"}, PAIR + HIT, {0, 9}},
      {"tap 1 2", {"0 0 91 0 0", "101 101 0 101 101", "101 101 0 101 101"}, PAIR + HIT, {0, 9}},
      {"hammer 0 2", {"0 0 91 0 0", "101 101 0 101 101", "101 101 0 101 101"}, 0, {0, 9}}}},
    // Fire houses leave together once none is unlit; a lit one hit again does nothing.
    {"fire houses",
     {{"R R 106 B B 106", "101 101 101 101 101 101"}, {{TARGET_FIRE_HOUSES, 2}, MORE_TO_DO}},
     {{"tap 0 0", {"0 0 107 B B 106", "101 101 101 101 101 101"}, PAIR + HIT, {2, 9}},
      {"tap 0 3", {"0 0 0 0 0 0", "101 101 101 101 101 101"}, PAIR + HIT, {0, 9}}}},
    // A letter loses its outer layer first, then goes.
    {"a letter",
     {{"R R 105 B B", "101 101 101 101 101"}, {{LETTER_1, 1}, MORE_TO_DO}},
     {{"tap 0 0", {"0 0 104 B B", "101 101 101 101 101"}, PAIR + HIT, {1, 9}},
      {"tap 0 3", {"0 0 0 0 0", "101 101 101 101 101"}, NO_SCORE, {0, 9}}}},
};

// `board` with a purple pair below and beside it, walled off: a move is always left, so
// the level never ends for want of one, and no sweep through the board reaches the pair.
Picture withSparePair(Picture board) {
    std::string walls;
    for (size_t col = 0; col < board[0].size(); col += board[0][col] == ' ' ? 1 : 0) {
        // One "#" a square of the first row.
        const size_t next = board[0].find(' ', col);
        walls += "# ";
        if (next == std::string::npos) {
            break;
        }
        col = next;
    }
    for (std::string& row : board) {
        row += " # #";
    }
    board.push_back(walls + "# P");
    board.push_back(walls + "# P");
    return board;
}

TEST_F(CollectableTest, EachCollectableHandsOutWhatItsRulesSayAHit) {
    for (Case test : szCollectableCases) {
        test.fixture.board = withSparePair(test.fixture.board);
        for (Step& step : test.steps) {
            step.after = withSparePair(step.after);
        }
        play(test);
    }
}

TEST_F(CollectableTest, ATokenFliesToItsTargetAndTheBarCountsItOnArrival) {
    start({{"R R 96 .", "G G . .", "101 101 101 101"}, {{TARGET_GOLD_BOXES, 6}}});
    act("tap 0 0");
    // The level counts the bar at once; the bar shows it when the bar lands.
    EXPECT_EQ(dump().targets, std::vector<int>{5});
    EXPECT_EQ(barCounts(), std::vector<int>{6});
    EXPECT_EQ(tokensInFlight(), std::vector<std::string>{"images/plist/img_candy/gold_bar2.png"});
    act("frames " + std::to_string(LANDED));
    EXPECT_EQ(barCounts(), std::vector<int>{5});

    // A key token and a letter's alike.
    start({{"R R 91 105 B", "101 101 101 101 101"}, {{TARGET_KEY_MAKERS, 3}, {LETTER_1, 1}}});
    act("tap 0 0");
    EXPECT_EQ(tokensInFlight(), std::vector<std::string>{"images/plist/img_candy/key.png"});
    act("frames " + std::to_string(LANDED));
    EXPECT_EQ(barCounts(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(tokensInFlight().empty());
}

TEST_F(CollectableTest, ACrownIsTakenOnlyWhileShownAndAPearlOnlyWhileOpen) {
    // The crown flips at every turn start; a hit while it hides leaves it.
    const Picture crown = {"R R 108 B B", "101 101 101 101 101"};
    start({withSparePair(crown), {{TARGET_CROWNS, 1}, MORE_TO_DO}});
    act("tap 0 0");
    expectBoard(dump(), withSparePair({"0 0 109 B B", "101 101 101 101 101"}));
    act("tap 0 3");
    const Dump taken = dump();
    expectBoard(taken, withSparePair({"0 0 0 0 0", "101 101 101 101 101"}));
    EXPECT_EQ(taken.targets, (std::vector<int>{0, 9}));

    // A pearl opened in one turn can be taken in the next, and closes at the turn start
    // after that: a move away from it, and it is shut again.
    const Picture pearl = {"R R 121 B B", "101 101 101 101 101", "G G 101 Y Y"};
    start({withSparePair(pearl), {{TARGET_PEARLS, 1}, MORE_TO_DO}});
    act("tap 0 0");
    expectBoard(dump(), withSparePair({"0 0 122 B B", "101 101 101 101 101", "G G 101 Y Y"}));
    act("tap 0 3");
    Dump state = dump();
    expectBoard(state, withSparePair({"0 0 0 0 0", "101 101 101 101 101", "G G 101 Y Y"}));
    EXPECT_EQ(state.targets, (std::vector<int>{0, 9}));

    start({withSparePair(pearl), {{TARGET_PEARLS, 1}, MORE_TO_DO}});
    act("tap 0 0");
    act("tap 2 0");
    expectBoard(dump(), withSparePair({"0 0 121 B B", "101 101 101 101 101", "0 0 101 Y Y"}));
}

TEST_F(CollectableTest, DropItemsLeaveAtTheExitsTheyFallOnto) {
    // Once the reds go, the drop item over the wall slides down past it and leaves at the
    // exit below; the other comes straight down its column once the pair under it goes.
    start({withSparePair({"R 73 G # 72", "R # G # Y", "xR # G # xY"}),
           {{DROP_1, 1}, {DROP_2, 1}, MORE_TO_DO}});
    act("tap 0 0");
    Dump state = dump();
    expectBoard(state, withSparePair({"0 0 G # 72", "0 # G # Y", "0 # G # Y"}));
    EXPECT_EQ(state.targets, (std::vector<int>{1, 0, 9}));
    act("tap 1 4");
    state = dump();
    expectBoard(state, withSparePair({"0 0 G # 0", "0 # G # 0", "0 # G # 0"}));
    EXPECT_EQ(state.targets, (std::vector<int>{0, 0, 9}));
}

TEST_F(CollectableTest, IceOverAGoldBoxCoversTheWholeBlockAndTakesTheSweepsFirst) {
    start({withSparePair({"R R 96/i1 .", "132 G . .", "101 101 101 101"}),
           {{TARGET_GOLD_BOXES, 6}, {FROZEN_1, 1}, MORE_TO_DO}});
    Board* board = Board::getInstance();
    const Cell* cell = board->getCell(0, 2);
    ASSERT_EQ(cell->mCovers->getCount(), 1);
    const CandySprite* ice = (*cell->mCovers)[0];
    const CandySprite* box = cell->mCandy;
    // Centred on the block, at twice a cell's size.
    EXPECT_EQ(ice->getPosition(), box->getPosition());
    EXPECT_FLOAT_EQ(ice->getScaleX(), 2.0f * board->mScale);
    // A box that answers its neighbours keeps them off its ice, and the ice keeps them
    // off the box: the pair beside it takes nothing.
    act("tap 0 0");
    Dump state = dump();
    expectBoard(state, withSparePair({"0 0 96/i1 0", "132 G 0 0", "101 101 101 101"}));
    EXPECT_EQ(state.targets, (std::vector<int>{6, 1, 9}));
    // The line's sweep through the box's lower row takes the ice; the next takes a bar.
    act("tap 1 0");
    state = dump();
    expectBoard(state, withSparePair({"0 0 96 0", "0 0 0 0", "101 101 101 101"}));
    EXPECT_EQ(state.targets, (std::vector<int>{6, 0, 9}));
    act("hammer 1 3");
    EXPECT_EQ(dump().targets, (std::vector<int>{5, 0, 9}));
}

TEST_F(CollectableTest, BrokenTwoByTwoPlacesAndUnreachableExitsAreToldOfAndPlayGoesOn) {
    // A gold box on the last column would overhang; one that needs a cell of another
    // would overlap it. Each is left out with one warning.
    start({withSparePair({"R 96 . 96", "96 . . Y", ". . B B"}), {MORE_TO_DO}});
    const Board* board = Board::getInstance();
    const std::vector<std::string> placed = mLog.warnings();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NE(placed[0].find("row 0, column 3 needs four free playable cells"), std::string::npos);
    EXPECT_NE(placed[1].find("row 1, column 0 needs four free playable cells"), std::string::npos);
    EXPECT_EQ(board->getCandy(0, 1)->type, GOLD_BOX);
    EXPECT_EQ(board->getCandy(0, 3), nullptr);
    EXPECT_EQ(board->getCandy(1, 0), nullptr);
    act("tap 2 2");
    EXPECT_EQ(dump().verdict, "none");

    // An exit that nothing can fall onto (a wall above it) keeps its piece; the drop item
    // born on it leaves at once.
    start({{"# R R", "x72 G G"}, {{DROP_1, 1}, {CANDY_RED, 9}}});
    const std::vector<std::string> exits = mLog.warnings();
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NE(exits[0].find("no square upstream"), std::string::npos);
    act("rest");
    EXPECT_EQ(dump().targets, (std::vector<int>{0, 9}));
    act("tap 0 1");
    EXPECT_EQ(dump().verdict, "none");
}

} // namespace

namespace {

// A row of collectables struck by each special piece and booster from (0, 0): a gold box,
// a box of yellow books, a shelf, a key bag, a two-layer letter; below them a fire house
// and a pearl. The dump after the strike and what the targets still ask.
// A purple pair in the corner below, walled off, keeps a move on the board.
const Picture SWEPT = {"X 96 . 52 . 110 . 91 105", "G . . . . . . 106 121",
                       "101 101 101 101 101 101 101 101 101", "# # # # # # # # #",
                       "# # # # # # # P P"};
const Picture SWEPT_BELOW = {"101 101 101 101 101 101 101 101 101", "# # # # # # # # #",
                             "# # # # # # # P P"};
const std::vector<std::pair<CandyAndTargetID, int>> SWEPT_TARGETS = {
    {TARGET_GOLD_BOXES, 6}, {TARGET_BOOKS, 10}, {TARGET_KEY_MAKERS, 5}, {LETTER_1, 1}};

const struct SweepCase {
    const char* name;
    const char* special;
    const char* action;
    Picture after;
    std::vector<int> targets;
} szSweepCases[] = {
    // Its row: a bar, a yellow book, the shelf's purple book, a key, the letter's outer
    // layer.
    {"a horizontal line piece",
     "132",
     "tap 0 0",
     {"0 96 0 52 0 110 0 91 104", "G 0 0 0 0 0 0 106 121"},
     {5, 8, 4, 1}},
    // Its column holds none of them.
    {"a vertical line piece",
     "133",
     "tap 0 0",
     {"0 96 0 52 0 110 0 91 105", "0 0 0 0 0 0 0 106 121"},
     {6, 10, 5, 1}},
    // The diamond of radius 2 reaches three cells of the gold box: one bar.
    {"a bomb piece",
     "131",
     "tap 0 0",
     {"0 96 0 52 0 110 0 91 105", "0 0 0 0 0 0 0 106 121"},
     {5, 10, 5, 1}},
    // No red among them; and a special piece's own explosion next door leaves the box.
    {"a red colour piece",
     "61",
     "tap 0 0",
     {"0 96 0 52 0 110 0 91 105", "G 0 0 0 0 0 0 106 121"},
     {6, 10, 5, 1}},
    {"the line booster",
     "R",
     "line 0 0",
     {"0 96 0 52 0 110 0 91 104", "0 0 0 0 0 0 0 106 121"},
     {5, 8, 4, 1}},
    {"the bomb booster",
     "R",
     "bomb 0 0",
     {"0 96 0 52 0 110 0 91 105", "0 0 0 0 0 0 0 106 121"},
     {5, 10, 5, 1}},
    // The red it strikes explodes as a colour sweep's piece does: the box beside it
    // answers that neighbour.
    {"the colour booster",
     "R",
     "colour 0 0",
     {"0 96 0 52 0 110 0 91 105", "G 0 0 0 0 0 0 106 121"},
     {5, 10, 5, 1}},
};

} // namespace

TEST_F(CollectableTest, EachSpecialPieceAndBoosterTakesWhatTheCollectablesHandOut) {
    for (const SweepCase& test : szSweepCases) {
        SCOPED_TRACE(test.name);
        Picture board = SWEPT;
        board[0].replace(0, 1, test.special);
        start({board, {SWEPT_TARGETS.begin(), SWEPT_TARGETS.end()}});
        act(test.action);
        const Dump state = dump();
        Picture after = test.after;
        after.insert(after.end(), SWEPT_BELOW.begin(), SWEPT_BELOW.end());
        expectBoard(state, after);
        EXPECT_EQ(state.targets, test.targets);
    }
    // The book a sweep takes off a full shelf is the purple one, the highest.
    Picture board = SWEPT;
    board[0].replace(0, 1, "132");
    start({board, {SWEPT_TARGETS.begin(), SWEPT_TARGETS.end()}});
    act("tap 0 0");
    const auto* shelf =
        dynamic_cast<const NormalBookShelfCandySprite*>(Board::getInstance()->getCandy(0, 5));
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(std::vector<int>(shelf->slotTaken, shelf->slotTaken + 5),
              (std::vector<int>{0, 0, 0, 0, 1}));
}

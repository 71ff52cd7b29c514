// Belts, moving cells and the second board (on the play scene) through the script driver:
// small boards drawn as BoardPicture.h says (no spawn point, so nothing refills what a
// move empties), played by taps and read back from the driver's dump after every step.
// The driver checks the board's invariants after every command.
//
// The boards keep their belts under walls and their pairs to tap in the top row over
// walls, so that the only things that move a belt's pieces are the belt and the moves
// the case makes; each case keeps a pair untapped, so no shuffle stirs the board.
#include "PictureFixture.h"
#include "board/Board.h"
#include "engine/scene/TextLabel.h"
#include "level/CandyAndTargetID.h"
#include "play/BoosterBar.h"
#include "play/GamePlayScene.h"
#include "play/TargetBar.h"

#include <string>
#include <vector>

namespace {

using namespace picture;

struct Step {
    std::string action; // a script line
    Picture after;      // empty: the board is not checked
    std::vector<int> targets{};
    std::string verdict = "none";
};

struct Case {
    const char* name;
    Fixture fixture;
    std::vector<Step> steps;
};

class ConveyorScriptTest : public PictureFixture {
protected:
    // Starts the case, checks the board is as drawn, then plays and checks each step.
    void play(const Case& test) {
        SCOPED_TRACE(test.name);
        start(test.fixture);
        expectBoard(dump(), test.fixture.board);
        for (const Step& step : test.steps) {
            SCOPED_TRACE(step.action);
            const Result result = run(step.action + "\n");
            ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
            const Dump state = dump();
            if (!step.after.empty()) {
                expectBoard(state, step.after);
            }
            if (!step.targets.empty()) {
                EXPECT_EQ(state.targets, step.targets);
            }
            EXPECT_EQ(state.verdict, step.verdict);
        }
    }
};

// Belt kinds: 1..4 the corners of a clockwise loop from its top left, 5..8 those of an
// anticlockwise one (5 top left, 6 top right, 7 bottom right, 8 bottom left), 9 left,
// 10 up, 11 down, 12 right.
const Case szBeltCases[] = {
    {"a clockwise ring of the first four corners and every straight, a cell a turn",
     {{"# # # R R Y Y O O", "B:1 G:12 P:2 # # # # # #", "O:10 # O:11 # # # # # #",
       "P:4 G:9 B:3 # # # # # #"}},
     {{"tap 0 3",
       {"# # # . . Y Y O O", "O B G # # # # # #", "P # P # # # # # #", "G B O # # # # # #"}},
      {"tap 0 5",
       {"# # # . . . . O O", "P O B # # # # # #", "G # G # # # # # #", "B O P # # # # # #"}}}},
    {"an anticlockwise ring of the other four corners",
     {{"# # # R R Y Y O O", "B:5 O:9 P:6 # # # # # #", "G:11 # G:10 # # # # # #",
       "P:8 O:12 B:7 # # # # # #"}},
     {{"tap 0 3",
       {"# # # . . Y Y O O", "O P G # # # # # #", "B # B # # # # # #", "G P O # # # # # #"}}}},
    // The last piece goes back to the first cell (and fades in there); an empty cell
    // moves on like a piece.
    {"a lane that ends at a wall",
     {{"# # # R R Y Y O O", "B:12 .:12 G:12 # # # # # #"}},
     {{"tap 0 3", {"# # # . . Y Y O O", "G B . # # # # # #"}},
      {"tap 0 5", {"# # # . . . . O O", ". G B # # # # # #"}}}},
    {"fixed blockers ride too",
     {{"# # # R R Y Y O O", "77:12 B:12 123:12 # # # # # #"}},
     {{"tap 0 3", {"# # # . . Y Y O O", "123 77 B # # # # # #"}}}},
    // Ice and a bubble are the square's; a wire cage holds its whole belt.
    {"covers stay on their squares, and a cage stops its belt",
     {{"# # # R R Y Y O O", "B/i1:12 G:12 P/b:12 # # # # # #", "O/w1:12 Y:12 R:12 # # # # # #"}},
     {{"tap 0 3", {"# # # . . Y Y O O", "P/i1 B G/b # # # # # #", "O/w1 Y R # # # # # #"}}}},
    // A gold box on two lanes side by side shifts as a whole.
    {"a two-by-two piece rides two lanes",
     {{"# # # # # R R Y Y", "96:12 .:12 B:12 G:12 # # # # #", ".:12 .:12 G:12 B:12 # # # # #"}},
     {{"tap 0 5", {"# # # # # . . Y Y", "G 96 . B # # # # #", "B . . G # # # # #"}}}},
    {"a two-by-two piece half on a belt holds the belt",
     {{"# # # R R Y Y O O", "96:12 .:12 B:12 # # # # # #", ". . G # # # # # #"}},
     {{"tap 0 3", {"# # # . . Y Y O O", "96 . B # # # # # #", ". . G # # # # # #"}}}},
};

TEST_F(ConveyorScriptTest, BeltsCarryEveryPieceOneCellOnAtEachTurn) {
    for (const Case& test : szBeltCases) {
        play(test);
    }
}

// "+2" grows the board downwards, "+1" upwards; "#" beyond is the blank that opens.
const Case szMovingCellCases[] = {
    {"the board grows downwards and the piece above falls into the new square",
     {{"B # Y Y O O", "R # # # # #", "R+2 # # # # #", "# # # # # #"}},
     {{"tap 1 0", {". # Y Y O O", ". # # # # #", ". # # # # #", "B # # # # #"}}}},
    {"the board grows upwards",
     {{"# # Y Y O O", "R+1 # # # # #", "R # # # # #"}},
     {{"tap 1 0", {". # Y Y O O", ". # # # # #", ". # # # # #"}}}},
    {"a moving cell at the board's edge opens nothing",
     {{"R+1 R # Y Y", "B G # # #"}},
     {{"tap 0 0", {". . # Y Y", "B G # # #"}}}},
};

TEST_F(ConveyorScriptTest, MovingCellsOpenTheBlankBeyondThem) {
    for (const Case& test : szMovingCellCases) {
        play(test);
    }
}

TEST_F(ConveyorScriptTest, ADoneFirstBoardGivesWayToTheSecondWithItsTargets) {
    // The first board's crate is one of the two; the other is the second board's.
    Fixture fixture{{"R R 75 Y Y"}, {{NORMAL_BLOCK_1, 2}}};
    fixture.second = {"R 75 B B", "G G Y Y"};
    start(fixture);
    Dump state = dump();
    EXPECT_EQ(state.board, 0);
    // The target banner, gone, has left the first step on the bar.
    EXPECT_EQ(state.step, "Step 1/2");
    GamePlayScene* scene = GamePlayScene::getInstance();
    ASSERT_NE(scene, nullptr);
    Board* first = scene->getActiveBoard();
    ASSERT_NE(first, nullptr);
    RefPtr<Node> firstPlace(first->getParent());
    const Vec2 place = firstPlace->getPosition();

    // The crate breaks beside the reds: the first board holds no more of them. It
    // announces the second step, then asks the scene for the second board.
    ASSERT_EQ(run("press 0 0\nrelease 0 0\n").status, ScriptRunner::STATUS_OK);
    for (int i = 0; i < 600 && scene->getActiveBoard() == first; ++i) {
        ASSERT_EQ(run("frames 1\n").status, ScriptRunner::STATUS_OK);
    }
    Board* second = scene->getActiveBoard();
    ASSERT_NE(second, first) << "the first board never asked for the second";
    EXPECT_EQ(dump().step, "Step 2/2");
    RefPtr<Node> secondPlace(second->getParent());

    // Half way (1 s of the 2 s): both boards' wrappers have gone half a screen up; a
    // touch on the board still entering does nothing.
    ASSERT_EQ(run("frames 60\n").status, ScriptRunner::STATUS_OK);
    EXPECT_NEAR(firstPlace->getPosition().y, place.y + 640.0f, 1.0f);
    EXPECT_NEAR(secondPlace->getPosition().y, place.y - 640.0f, 1.0f);
    EXPECT_EQ(firstPlace->getPosition().x, place.x);
    EXPECT_EQ(second->mState, Board::BOARD_ENTERING);
    ASSERT_EQ(run("press 0 2\nrelease 0 2\n").status, ScriptRunner::STATUS_OK);

    ASSERT_EQ(run("settle\n").status, ScriptRunner::STATUS_OK);
    state = dump();
    EXPECT_EQ(state.board, 1);
    EXPECT_EQ(state.step, "Step 2/2");
    EXPECT_EQ(state.targets, std::vector<int>{1});
    expectBoard(state, fixture.second);
    EXPECT_EQ(state.moves, 19) << "the touch during the slide took a move";
    EXPECT_EQ(state.verdict, "none");
    EXPECT_EQ(secondPlace->getPosition(), place);
    EXPECT_EQ(firstPlace->getParent(), nullptr) << "the first board has left";

    // The booster bar and the pause act on the second board.
    EXPECT_EQ(BoosterBar::_instance->mBoard, second);
    ASSERT_EQ(run("booster hammer 1 0\n").status, ScriptRunner::STATUS_OK);
    expectBoard(dump(), {". 75 B B", "R G Y Y"});
    ASSERT_EQ(run("key back\n").status, ScriptRunner::STATUS_OK);
    EXPECT_TRUE(second->isPaused());
    ASSERT_EQ(run("key back\nsettle\n").status, ScriptRunner::STATUS_OK);
    EXPECT_FALSE(second->isPaused());

    ASSERT_EQ(run("tap 0 2\n").status, ScriptRunner::STATUS_OK);
    state = dump();
    EXPECT_EQ(state.board, 1);
    EXPECT_EQ(state.targets, std::vector<int>{0});
    EXPECT_EQ(state.verdict, "won");
}

TEST_F(ConveyorScriptTest, TheStepLabelStandsClearOfATallBoard) {
    // Eight rows of eight, as the catalogue's two-board level: the label sits between the
    // target bar and the board's outline, not under the outline.
    Fixture fixture{{"R R Y B G P O Y", "Y B G P O R Y B", "B G P O R Y B G", "G P O 75 Y B G P",
                     "P O R Y B G P O", "O R Y B G P O R", "R Y B G P O R Y", "Y B G P O R Y B"},
                    {{NORMAL_BLOCK_1, 2}}};
    fixture.second = {"R R 75"};
    start(fixture);
    const TextLabel* label = TargetBar::getInstance()->mStepLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "Step 1/2");
    const Board* board = GamePlayScene::getInstance()->getActiveBoard();
    const float cell = board->mCellSize.height;
    const float boardTop =
        board->convertToWorldSpace(board->getCellCenter(0, 0) + Vec2(0.0f, cell / 2)).y;
    const float labelBottom = label->convertToWorldSpace(Vec2(0.0f, 0.0f)).y;
    // The outline stands a little above the top row.
    EXPECT_GT(labelBottom, boardTop + cell / 10) << "the board's outline covers the label";
}

TEST_F(ConveyorScriptTest, ALevelWithOneBoardOrAnUnplayableSecondNeverSwitches) {
    const struct {
        const char* name;
        Picture second;
        int warnings;
    } cases[] = {
        {"one board", {}, 0},
        {"a second board of walls", {"# #"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture{{"R R 75 Y Y B B"}, {{NORMAL_BLOCK_1, 2}}};
        fixture.second = c.second;
        start(fixture);
        ASSERT_EQ(run("tap 0 0\nframes 600\n").status, ScriptRunner::STATUS_OK);
        const Dump state = dump();
        EXPECT_EQ(state.board, 0);
        EXPECT_EQ(state.step, c.second.empty() ? "(none)" : "Step 1/2");
        int warned = 0;
        for (const std::string& warning : mLog.warnings()) {
            warned += warning.find("no playable square") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(warned, c.warnings);
    }
}

} // namespace

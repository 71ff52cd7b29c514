/*
 * Feeds short scripts to a ScriptRunner inside the test process and checks the status it returns,
 * the dumps it writes and the exact wording of its errors. Successive run() calls without
 * freshStage() between them carry on with the same game, and each returns only what was written
 * since the previous call. freshStage() replaces the runner, store and stage and seeds the random
 * numbers again, so tests call it wherever a case must not inherit a board, a held touch or a
 * frame count. Tests that name frames first play "level 1" to measure how many frames a level's
 * start takes, then build their scripts from that number. The last tests change the live board's
 * own fields to bring about faults that a script could not ask for.
 */
#include "ScriptFixture.h"
#include "board/Board.h"
#include "level/LevelManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace {

class ScriptRunnerTest : public ScriptFixture {};

// Every line of `text` but its "frame" field, which a touch always moves on.
std::string withoutFrames(std::string text) {
    // The search position stays where the field was cut, because the following text has moved down
    // to it. The field has to be followed by a comma, which is cut with it:
    // "moves":4,"frame":90,"level":1 becomes "moves":4,"level":1.
    size_t at = 0;
    while ((at = text.find("\"frame\":", at)) != std::string::npos) {
        const size_t end = text.find(',', at);
        text.erase(at, end + 1 - at);
    }
    return text;
}

// The scripts of tests/data/script that write exactly their NAME.expected (see
// ScriptFixture::expectScriptOutputs).
TEST_F(ScriptRunnerTest, ScriptsWriteTheirExpectedDumps) {
    // The events argument is left at false, so only the dumps are compared here and not the calls
    // into the Java side.
    expectScriptOutputs(
        {"first-move", "level-switch", "won", "out-of-moves", "press-during-wiggle", "callbacks"});
}

// Takes one dump as the reference, then plays touches that must change nothing and compares a new
// dump after each. The frame number is the one difference allowed, since waiting for the board
// moves it on.
TEST_F(ScriptRunnerTest, RefusedTouchesLeaveTheBoardAsItWas) {
    // Level 1: (2, 1) is a lone piece; (0, 0) heads a group of three.
    const Result before = run("seed 3\nlevel 1\ndump\n");
    ASSERT_EQ(before.status, ScriptRunner::STATUS_OK) << before.err;
    // Each script has to end with no touch held, since the next one starts on the same runner and
    // a press is refused while another touch is down.
    const struct {
        const char* what;
        const char* script;
    } refused[] = {
        {"a lone piece", "tap 2 1\n"},
        {"a press dragged off its group and released elsewhere",
         "press 0 0\nmove 3 3\nrelease 3 3\nrest\n"},
        {"a press taken away (the window lost the focus)",
         "press 0 0\ntouch-at 0 0 cancelled\nrest\n"},
        {"a tap off the board", "touch-at 5 5 began\ntouch-at 5 5 ended\nrest\n"},
    };
    // There is no freshStage() here on purpose: the cases must run on the very board that the
    // first dump describes. A case that did change the board would therefore make the later ones
    // fail as well, so look at the first failure.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const Result after = run(std::string(c.script) + "dump\n");
        ASSERT_EQ(after.status, ScriptRunner::STATUS_OK) << after.err;
        EXPECT_EQ(withoutFrames(after.out), withoutFrames(before.out));
    }
}

// Unlike the tests that strip the frame field, this one compares the output whole, so the frame
// numbers have to repeat too.
TEST_F(ScriptRunnerTest, TheSameScriptAndSeedGiveTheSameBytes) {
    const std::string script = readFile(dataPath("first-move.txt"));
    const Result first = run(script);
    // Without this the second run would go on from the first one's random numbers, frame count and
    // stored profile, and its dump could differ for those reasons alone.
    freshStage();
    const Result second = run(script);
    ASSERT_EQ(first.status, ScriptRunner::STATUS_OK) << first.err;
    // Two empty outputs would compare equal and prove nothing.
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
}

TEST_F(ScriptRunnerTest, ScriptErrorsStopWithStatus2AndNameTheLine) {
    // The frames a level's start takes (its target banner passes first): `at` counts from
    // the level's first frame.
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    // The level was this runner's first command, so the script's frame count is also the level's
    // own frame number. It is measured, not written down, so the rows below still hold if the
    // banner's length changes.
    const uint64_t start = mRunner->getFrame();
    // Gives frame start + n as text, so frame(0) is the first frame that a line after "level 1"
    // can still name.
    const auto frame = [start](uint64_t n) { return std::to_string(start + n); };
    // Messages are matched as substrings, so a row may leave out a tail that is not its concern,
    // such as the board's size. In the row with press and release both at frame(5), the press
    // itself uses up a frame, so the level is already at frame(6) when the release is read. A dump
    // uses none, so two dumps may share a frame.
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        {"jump 1 2", "test:1: unknown command 'jump'"},
        {"Level 1", "test:1: unknown command 'Level'"},
        {"level", "test:1: usage: level N"},
        {"level 1 2", "test:1: usage: level N"},
        {"dump now", "test:1: usage: dump"},
        {"level 9", "test:1: there is no level 9 (the catalogue has 4)"},
        {"level 0", "test:1: level: 0 is not in 1..100000"},
        {"level 1\ntap 1", "test:2: usage: tap R C"},
        {"level 1\ntap a 1", "test:2: tap: 'a' is not a whole number"},
        {"level 1\ntap +1 1", "test:2: tap: '+1' is not a whole number"},
        {"level 1\npress 1 2.5", "test:2: press: '2.5' is not a whole number"},
        {"# start\n\nlevel 1  # level one\npress 4 0",
         "test:4: press: cell 4 0 is outside the board (4 rows, 4 columns)"},
        {"level 1\nmove 0 -1", "test:2: move: cell 0 -1 is outside the board"},
        {"level 1\ntap 100000 0", "test:2: tap: cell 100000 0 is outside the board"},
        {"level 2\nrelease 0 3", "test:2: release: cell 0 3 is outside the board (3 rows"},
        {"press 0 0", "test:1: press: no board: start a level first"},
        {"level 1\npress 0 0\npress 0 1", "test:3: press: a touch is already down"},
        {"level 1\npress 0 0\nrest", "test:3: rest: a touch is still down"},
        {"level 1\npress 0 0\ntap 0 0", "test:3: tap: a touch is already down"},
        {"level 1\npress 0 0\nlevel 2", "test:3: level: a touch is still down"},
        {"level 1\nmove 0 0", "test:2: move: no touch is down (press first)"},
        {"level 1\npress 0 0\nrelease 0 0\nrelease 0 0", "test:4: release: no touch is down"},
        {"rest", "test:1: no board to wait for: start a level first"},
        {"frames -1", "test:1: frames: -1 is not in 0..216000"},
        {"frames 216001", "test:1: frames: 216001 is not in 0..216000"},
        {"frames 3x", "test:1: frames: '3x' is not a whole number"},
        {"frames 99999999999999999999", "is not a whole number"},
        {"key home", "test:1: unknown key 'home' (known: back)"},
        {"seed 4294967296", "test:1: seed: 4294967296 is not in 0..4294967295"},
        {"dump-level 5", "test:1: there is no level 5 (the catalogue has 4)"},
        {"at", "test:1: usage: at FRAME [COMMAND]"},
        {"at 5", "test:1: at: no level has started (FRAME counts from its start)"},
        {"level 1\nat x", "test:2: at: 'x' is not a whole number"},
        {"level 1\nat -1 dump", "test:2: at: -1 is not in 0..864000"},
        {"level 1\nat 864001", "test:2: at: 864001 is not in 0..864000"},
        // The level starts after the script's first frames: its frame 863999 lies beyond
        // the script's 864000.
        {"level 1\nframes 5\nlevel 2\nat 863999 dump", "test:4: at: frame 863999 lies"},
        {"level 1\nat 0 dump",
         "test:2: at: frame 0 of the level has already run (the level is at frame " + frame(0) +
             ")"},
        {"level 1\nat " + frame(9) + "\nat " + frame(8) + " dump",
         "test:3: at: frame " + frame(8) + " of the level has already run (the level is at frame " +
             frame(9) + ")"},
        {"level 1\nat 5 at 6 dump", "test:2: at: one 'at' a line"},
        {"level 1\nat " + frame(5) + " jump", "test:2: unknown command 'jump'"},
        {"level 1\nat " + frame(5) + " tap 9 9", "test:2: tap: cell 9 9 is outside the board"},
        {"level 1\nat " + frame(5) + " press 0 0\nat " + frame(5) + " release 0 0",
         "test:3: at: frame " + frame(5) + " of the level has already run (the level is at frame " +
             frame(6) + ")"},
        {"touch-at 1 2", "test:1: usage: touch-at X Y began|moved|ended|cancelled"},
        {"touch-at a 2 began", "test:1: touch-at: 'a' is not a number"},
        {"touch-at nan 2 began", "test:1: touch-at: 'nan' is not a number"},
        {"touch-at 1 +2 began", "test:1: touch-at: '+2' is not a number"},
        {"touch-at 1 2.5.1 began", "test:1: touch-at: '2.5.1' is not a number"},
        {"touch-at 1 -2e7 began", "test:1: touch-at: -2e7 is not in -1000000..1000000"},
        {"touch-at 1 2 pressed", "test:1: touch-at: 'pressed' is not a phase (began, moved, "
                                 "ended, cancelled)"},
        {"touch-at 1 2 moved", "test:1: touch-at: no touch is down (press first)"},
        {"level 1\npress 0 0\ntouch-at 1 2 began", "test:3: touch-at: a touch is already down"},
        {"level 1\ntouch-at 1 2 began\npress 0 0", "test:3: press: a touch is already down"},
        {"level 1\ntouch-at 1 2 began\nrest", "test:3: rest: a touch is still down"},
        {"open Shop", "test:1: open: no dialog 'Shop' (known: CoinShop, BoosterBuyDlg, "},
        {"open BoosterBuyDlg sword", "test:1: open BoosterBuyDlg: 'sword' is not one of "
                                     "hammer|line|bomb|colour"},
        {"open RateDlg now", "test:1: open RateDlg takes no argument"},
        {"open", "test:1: usage: open NAME [ARGUMENT]"},
        {"level 1\npress 0 0\nopen RateDlg", "test:3: open: a touch is still down"},
        {"answer isUseIab yes", "test:1: answer: 'yes' is not true or false"},
        {"open RateDlg\nbutton pack9/button", "test:2: button: dialog RateDlg has no button "
                                              "'pack9/button'; its buttons: btn_No, btn_OK, "
                                              "btn_close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Rows leave levels started, touches held and dialogs open. Carried over, these would
        // change the next message: "press 0 0" alone must find no board, not a touch already down.
        freshStage();
        const Result result = run(c.script);
        EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// Checks how a word from the script is quoted in an error: cut to 61 characters and "..." when it
// is long, with control and non-ASCII bytes written as \x and two capital hex digits, and a
// backslash doubled.
TEST_F(ScriptRunnerTest, ABadWordIsShownBoundedWithItsControlBytesEscaped) {
    // At 4000 characters the word is still under the line limit of 4096, so it gets as far as the
    // command lookup and is refused there, not as a line that is too long.
    const std::string longWord(4000, 'x');
    // 107 digits with the value 9999999. The leading zeros must not count as overflow, so the
    // expected complaint is about the range, whereas the twenty nines in the test above are not
    // taken as a number at all.
    const std::string longNumber = std::string(100, '0') + "9999999";
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        {longWord, "test:1: unknown command '" + std::string(61, 'x') + "...'\n"},
        {"ju\x1b[2Jmp", "test:1: unknown command 'ju\\x1B[2Jmp'\n"},
        {"key \x07\x7f\xff\\", "test:1: unknown key '\\x07\\x7F\\xFF\\\\' (known: back)\n"},
        {"frames " + longNumber, "test:1: frames: " + std::string(61, '0') + "... is not in"},
        {"dump-level 1x\x1b", "test:1: dump-level: '1x\\x1B' is not a whole number\n"},
        {"level 1\ntouch-at 1 2 \x1b]0;owned\x07",
         "test:2: touch-at: '\\x1B]0;owned\\x07' is not a phase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        freshStage();
        const Result result = run(c.script);
        EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // One line, whatever the word held.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        // The limit is far below the 4000 characters of the longest word, so it fails if the word
        // is ever echoed whole.
        EXPECT_LT(result.err.size(), 200u);
    }
}

// A script that is one endless line, as a device file or a broken pipe could give.
class EndlessLine : public std::streambuf {
protected:
    // Called when the reader has used up the buffer. It refills it with 4096 more characters and
    // never reports the end of the input, so a reader that waits for a newline or the end would
    // hang the test.
    int_type underflow() override {
        mChunk.assign(4096, 'x');
        // The read position is set to the start of the chunk, so the character returned below is
        // only looked at and will still be read.
        setg(mChunk.data(), mChunk.data(), mChunk.data() + mChunk.size());
        return traits_type::to_int_type('x');
    }

private:
    // A member, because the stream goes on reading from this memory after underflow() has
    // returned.
    std::string mChunk;
};

// Covers the limit from three sides: a line without an end, a line of exactly 4096 characters, and
// one of 4097.
TEST_F(ScriptRunnerTest, ALineLongerThanTheLimitIsAnErrorAndIsNotReadToItsEnd) {
    EndlessLine endless;
    std::istream script(&endless);
    // Calls the runner directly because the fixture's run() takes a finished string. The messages
    // therefore stay in mErr, until freshStage() empties it.
    EXPECT_EQ(mRunner->run(script, "endless"), ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_EQ(mErr.str(), "endless:1: the line is longer than 4096 characters\n");

    // A line of exactly the limit is read, and so is the line after it.
    freshStage();
    // The command with its "#" takes 14 characters and the padding 4082, 4096 in all. The padding
    // is a comment, so the line's length is the only thing that can be wrong with it.
    const std::string longest = "dump-level 1 #" + std::string(4096 - 14, '#');
    // Ties the 4096 written in this test to the runner's constant, so a changed limit fails here
    // first and not in a puzzling way below.
    ASSERT_EQ(longest.size(), ScriptRunner::MAX_LINE_LENGTH);
    const Result read = run(longest + "\ndump-level 2\n");
    EXPECT_EQ(read.status, ScriptRunner::STATUS_OK) << read.err;
    EXPECT_NE(read.out.find("\"level\":2"), std::string::npos) << read.out;

    freshStage();
    const Result cut = run("dump-level 1\n" + longest + "#\ndump-level 2\n");
    EXPECT_EQ(cut.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_EQ(cut.err, "test:2: the line is longer than 4096 characters\n");
    EXPECT_EQ(cut.out.find("\"level\":2"), std::string::npos) << cut.out;
}

TEST_F(ScriptRunnerTest, AScriptStopsAtItsFrameBudget) {
    // A tight budget stands for the real one, which takes minutes to reach: ten frames
    // beyond a level's start (its target banner passing).
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    const uint64_t start = mRunner->getFrame();
    // Leaves 9 frames once "level 1" has run. In the first row "frames 5" brings that down to 4,
    // so the second "frames 5" is refused. In the second row the target lies 29 frames ahead of
    // the level's frame, again more than 9.
    const uint64_t budget = start + 9;
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        // Asked for: refused before a frame runs.
        {"level 1\nframes 5\nframes 5\ndump",
         "test:3: frames: 5 is more than the script has left (4)\n"},
        {"level 1\nat " + std::to_string(start + 29) + " dump",
         "test:2: at: frame " + std::to_string(start + 29) +
             " lies 29 frames ahead, more than the script has left (9)\n"},
        // Spent by a command that runs until the board settles: stopped after that line.
        {"level 1\ntap 0 0\ndump", "test:2: the script has run more than " +
                                       std::to_string(budget) +
                                       " frames, all one script may run\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        freshStage();
        // Has to come after freshStage(), which puts a new runner in place of the one that held
        // the previous budget.
        mRunner->setFrameBudget(budget);
        const Result result = run(c.script);
        EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
        EXPECT_EQ(result.err, c.message);
        // The dump on the last line of a script, or on the refused "at" line, must not have been
        // written.
        EXPECT_EQ(result.out, "");
    }
    // Every run of the runner has a budget of its own.
    freshStage();
    mRunner->setFrameBudget(budget);
    // Uses the budget to the last frame, start + 9, which is still allowed.
    EXPECT_EQ(run("level 1\nframes 9\n").status, ScriptRunner::STATUS_OK);
    // The same runner now spends the full budget a second time. If the count carried over from the
    // run before, this would be refused at once.
    EXPECT_EQ(run("frames " + std::to_string(budget) + "\ndump\n").status, ScriptRunner::STATUS_OK);
}

// Plays two levels in one script and checks that "at" names frames of the latest level, while the
// dump reports frames of the whole script.
TEST_F(ScriptRunnerTest, AtCountsFramesFromTheStartOfTheLastLevel) {
    // A level takes its first touch `start` frames in, once its target banner has passed.
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    const uint64_t start = mRunner->getFrame();
    freshStage();
    const std::string a = std::to_string(start + 10);
    const std::string b = std::to_string(start + 5);
    // Level 1 dumps at start + 10, and "frames 20" takes the script to start + 30, where level 2
    // begins. The bare "at" only waits, so the dump on the next line and the "at" with a dump
    // after it fall on the same frame.
    const Result result = run("level 1\nat " + a + " dump\nframes 20\nlevel 2\nat " + b +
                              "\ndump\nat " + b + " dump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    // Level 2 starts after start + 30 frames: its frame start + 5 is the script's
    // 2 start + 35, and may be named twice.
    const std::string second = "\"frame\":" + std::to_string(2 * start + 35) + ",";
    const struct {
        std::string level;
        std::string frame;
    } expected[] = {
        {"\"level\":1,", "\"frame\":" + a + ","},
        {"\"level\":2,", second},
        {"\"level\":2,", second},
    };
    std::istringstream lines(result.out);
    std::string line;
    for (const auto& e : expected) {
        ASSERT_TRUE(std::getline(lines, line)) << result.out;
        EXPECT_NE(line.find(e.level), std::string::npos) << line;
        EXPECT_NE(line.find(e.frame), std::string::npos) << line;
    }
    // Three dumps and no more: a fourth line would mean that a command wrote twice.
    EXPECT_FALSE(std::getline(lines, line)) << result.out;
}

// Plays the same move twice from the same seed, once by cell and once by point, and expects the
// same board after both.
TEST_F(ScriptRunnerTest, TouchAtPlaysAsAFingerOnThatPoint) {
    // A touch at the design point of a cell's centre is the cell command's touch.
    const Result tapped = run("seed 2\nlevel 1\ntap 0 0\ndump\n");
    ASSERT_EQ(tapped.status, ScriptRunner::STATUS_OK) << tapped.err;
    freshStage();
    ASSERT_EQ(run("seed 2\nlevel 1\n").status, ScriptRunner::STATUS_OK);
    // Fetched only after freshStage() and the new level, since the board of the first half went
    // with the old stage.
    const Board* board = Board::getInstance();
    // The cell's centre is given in the container's coordinates, whereas touch-at takes a point on
    // the stage, so it has to be converted first.
    const Vec2 centre = board->mContainer->convertToWorldSpace(board->getCellCenter(0, 0));
    char point[64];
    // Nine significant digits are enough to carry a float through text and back unchanged, so the
    // touch lands on exactly the computed point.
    std::snprintf(point, sizeof(point), "%.9g %.9g", static_cast<double>(centre.x),
                  static_cast<double>(centre.y));
    const Result touched = run(std::string("touch-at ") + point + " began\ntouch-at " + point +
                               " moved\ntouch-at " + point + " ended\nrest\ndump\n");
    ASSERT_EQ(touched.status, ScriptRunner::STATUS_OK) << touched.err;
    EXPECT_EQ(withoutFrames(touched.out), withoutFrames(tapped.out));
    // If both touches had been refused the dumps would be equal too. The move count shows that the
    // touch was really played.
    EXPECT_NE(touched.out.find("\"moves\":4,"), std::string::npos) << touched.out;
}

// The bad line stands between two good ones, so the output shows both that the first was kept and
// that the last did not run.
TEST_F(ScriptRunnerTest, AnErrorKeepsWhatCameBeforeAndRunsNothingAfter) {
    const Result result = run("dump-level 1\nbogus\ndump-level 2\n");
    EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    // Offset 1 is just behind the dump's opening character, so nothing was written ahead of the
    // first dump.
    EXPECT_EQ(result.out.find("\"level\":1"), 1u) << result.out;
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line only";
}

// Damages the live board in three ways, one at a time, and expects the runner to notice each.
// Every change is undone before the results are checked, so that the next part starts from a sound
// board and meets only its own fault.
TEST_F(ScriptRunnerTest, ABrokenInvariantStopsWithStatus3) {
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    Board* board = Board::getInstance();
    Level* level = LevelManager::getInstance()->getCurrentLevel();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(level, nullptr);

    // The grid and its cells disagree about two pieces.
    std::swap(board->mCandies[0][0], board->mCandies[0][1]);
    Result result = run("dump\n", "broken");
    std::swap(board->mCandies[0][0], board->mCandies[0][1]);
    EXPECT_EQ(result.status, ScriptRunner::STATUS_GAME_FAULT);
    EXPECT_NE(result.err.find("broken:1: invariant violated: cell 0 0: the cell and the grid "
                              "name different pieces"),
              std::string::npos)
        << result.err;

    // One piece on two cells.
    CandySprite* kept = board->mCandies[3][3];
    // The grid and the cell are both given the neighbour's piece, so they agree with each other.
    // Changing just one would bring up the previous fault instead of the duplicate.
    board->mCandies[3][3] = board->mCandies[3][2];
    board->mCells[3][3]->mCandy = board->mCandies[3][2];
    // Uses "frames" where the other parts use "dump", which shows that the check is not tied to
    // dumping.
    result = run("frames 1\n", "broken");
    // Both pointers have to be put back, or the original piece would stay missing from the grid or
    // from its cell.
    board->mCandies[3][3] = kept;
    board->mCells[3][3]->mCandy = kept;
    EXPECT_EQ(result.status, ScriptRunner::STATUS_GAME_FAULT);
    EXPECT_NE(result.err.find("invariant violated: cell 3 3 holds the piece of cell 3 2"),
              std::string::npos)
        << result.err;

    const int moves = level->mCurMoveCount;
    // The pieces are intact again here, so the negative count is the only rule broken.
    level->mCurMoveCount = -1;
    result = run("dump\n", "broken");
    level->mCurMoveCount = moves;
    EXPECT_EQ(result.status, ScriptRunner::STATUS_GAME_FAULT);
    EXPECT_NE(result.err.find("invariant violated: moves left is -1"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "") << "a broken game is not dumped";
}

// Keeps the board busy for longer than "rest" will wait, and expects a game fault that names the
// cause, not a script error.
TEST_F(ScriptRunnerTest, ARestLongerThan120SecondsIsAFaultThatSaysWhy) {
    ASSERT_EQ(run("level 1\n").status, ScriptRunner::STATUS_OK);
    Board* board = Board::getInstance();
    ASSERT_NE(board, nullptr);
    // The board counts a cooldown down by itself; this one outlasts the limit.
    board->mCooldown = 200.0f;
    const uint64_t start = mRunner->getFrame();
    const Result result = run("rest\n", "slow");
    EXPECT_EQ(result.status, ScriptRunner::STATUS_GAME_FAULT);
    EXPECT_NE(result.err.find("slow:1: the board did not come to rest within 120 s of game "
                              "time: the touch cooldown runs"),
              std::string::npos)
        << result.err;
    // The wait must end exactly at the limit. At the fixture's 60 frames a second, 120 s are 7200
    // frames, while sitting out the cooldown of 200 s would take 12000.
    EXPECT_EQ(mRunner->getFrame() - start, ScriptRunner::MAX_REST_FRAMES);
}

} // namespace

// Recording a player in the window (ScriptRecorder on the fixed-step DesktopHost) and
// replaying the script headless. The round trip plays a level in an offscreen window with
// mouse events pushed into SDL's queue, then runs what was written through ScriptRunner:
// the final dump must be the state the window reached, so a seed, a frame or a touch that
// does not line up shows.
#include "GlResidency.h"
#include "ScriptFixture.h"
#include "board/Board.h"
#include "engine/event/InputRouter.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Control.h"
#include "level/LevelManager.h"
#include "script/BoardProbe.h"
#include "script/BotPolicy.h"
#include "script/ScreenProbe.h"
#include "script/ScriptRecorder.h"
#include "script/StateDump.h"

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

class RecordTest : public ScriptFixture {
protected:
    // The design point of the centre of (row, col) on the live board, as a script touches it.
    static Vec2 cellCentre(int row, int col) {
        const Board* board = Board::getInstance();
        return board->mContainer->convertToWorldSpace(board->getCellCenter(row, col));
    }

    // `text` without its "frame" fields.
    static std::string withoutFrames(std::string text) {
        size_t at = 0;
        while ((at = text.find("\"frame\":", at)) != std::string::npos) {
            text.erase(at, text.find(',', at) + 1 - at);
        }
        return text;
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(RecordTest, TouchesAndKeysBecomeScriptLinesAtTheirFrames) {
    ASSERT_EQ(run("seed 1\nlevel 1\n").status, ScriptRunner::STATUS_OK);
    // The frame the level took its first touch on (the target banner gone), as the
    // window would have seen it; the input below comes that many frames later.
    const uint64_t k = mRunner->getFrame();
    const auto at = [k](uint64_t frame) { return std::to_string(k + frame); };
    const Vec2 offBoard(5.5f, 20.25f);
    const Vec2 offBoardToo(6.0f, 21.0f);
    std::ostringstream script;
    ScriptRecorder recorder(script);
    // The board has not been seen taking touches yet: a replay's `level` is still running.
    recorder.onTouch(TouchPhase::Began, cellCentre(0, 0), 0);
    recorder.onTouch(TouchPhase::Ended, cellCentre(0, 0), 0);
    recorder.onKey(KEY_BACK, true, 0);
    recorder.onFrameDrawn(k);
    recorder.onTouch(TouchPhase::Began, cellCentre(0, 0) + Vec2(10.0f, -10.0f), k + 5);
    recorder.onTouch(TouchPhase::Moved, cellCentre(0, 0) + Vec2(8.0f, 8.0f), k + 6);
    recorder.onTouch(TouchPhase::Moved, cellCentre(1, 0), k + 7);
    recorder.onTouch(TouchPhase::Moved, offBoard, k + 8);
    recorder.onTouch(TouchPhase::Moved, offBoardToo, k + 9);
    recorder.onTouch(TouchPhase::Ended, cellCentre(0, 1), k + 10);
    recorder.onKey(KEY_BACK, true, k + 12);
    recorder.onKey(KEY_BACK, false, k + 13);
    recorder.onKey(KEY_BACKSPACE, true, k + 14);
    recorder.onKey(KEY_BACKSPACE, false, k + 14);
    // Two events on one frame: the second takes the next.
    recorder.onTouch(TouchPhase::Began, offBoard, k + 14);
    recorder.onTouch(TouchPhase::Ended, offBoard, k + 14);
    recorder.onTouch(TouchPhase::Began, offBoardToo, k + 20);
    recorder.finish(k + 30);
    recorder.onTouch(TouchPhase::Ended, offBoardToo, k + 31);

    EXPECT_EQ(script.str(), "# at 0: press 0 0 (before the board took touches; not replayed)\n"
                            "# at 0: release 0 0 (before the board took touches; not replayed)\n"
                            "# at 0: key back (before the board took touches; not replayed)\n"
                            "at " +
                                at(5) +
                                " press 0 0\n"
                                "at " +
                                at(7) +
                                " move 1 0\n"
                                "at " +
                                at(8) +
                                " touch-at 5.5 20.25 moved\n"
                                "at " +
                                at(10) +
                                " release 0 1\n"
                                "at " +
                                at(12) +
                                " key back\n"
                                "# at " +
                                at(14) +
                                ": key 7 (no script command; not replayed)\n"
                                "at " +
                                at(14) +
                                " touch-at 5.5 20.25 began\n"
                                "at " +
                                at(15) +
                                " touch-at 5.5 20.25 ended\n"
                                "at " +
                                at(20) +
                                " touch-at 6 21 began\n"
                                "at " +
                                at(30) +
                                " touch-at 6 21 cancelled\n"
                                "rest\n"
                                "dump\n");

    // What the recorder writes is a valid script.
    freshStage();
    const Result replay = run("seed 1\nlevel 1\n" + script.str());
    EXPECT_EQ(replay.status, ScriptRunner::STATUS_OK) << replay.err;
}

TEST_F(RecordTest, TheScriptStartsWithTheSeedAndLevelAndEndsSettled) {
    std::ostringstream script;
    {
        ScriptRecorder recorder(script);
        EXPECT_EQ(recorder.begin(7, 9), nullptr) << "the catalogue has 4 levels";
        EXPECT_EQ(script.str(), "");
        ASSERT_NE(recorder.begin(7, 2), nullptr);
        recorder.finish(0);
    }
    EXPECT_EQ(script.str(), "seed 7\nlevel 2\nrest\ndump\n")
        << "no `at 0`: the replay's level has run past it";
}

// A level played in the window, recorded, and replayed headless.
class RecordRoundTripTest : public RecordTest {
protected:
    static constexpr unsigned kSeed = 11;

    void SetUp() override {
        RecordTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        DesktopHostOptions options;
        options.width = 540;
        options.height = 960;
        options.fixedStep = true;
        std::string error;
        if (!mHost.open(options, error)) {
            GTEST_SKIP() << "no window: " << error;
        }
        keepGlLibrariesResident();
    }

    void TearDown() override {
        Stage::getInstance().reset();
        mHost.close();
        RecordTest::TearDown();
    }

    // A frame as a stalled window would ask for it: the fixed step must not care.
    void frame() { mHost.runFrame(DesktopHost::MAX_FRAME_TIME); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    // Until the board takes a touch (the target banner gone, no dialog over it) or the
    // level has a verdict.
    void frameUntilRest() {
        for (int i = 0; i < 60 * 120 && !ScreenProbe::doesBoardTakeTouches() &&
                        BoardProbe::getVerdict() == BoardProbe::VERDICT_NONE;
             ++i) {
            frame();
        }
    }

    // Until the screen has settled, dialogs and the result's wait included.
    void frameUntilSettled() {
        for (int i = 0; i < 60 * 120 && !ScreenProbe::whyNotSettled().empty(); ++i) {
            frame();
        }
    }

    // A click on button `name` of the topmost dialog, as the mouse gives it; false when
    // there is none.
    bool clickButton(const std::string& name) {
        for (Control* button : ScreenProbe::getButtons(ScreenProbe::getTouchedRoot(), false)) {
            if (button->getName() != name) {
                continue;
            }
            const Size& size = button->getContentSize();
            const Vec2 centre =
                button->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
            mouse(SDL_MOUSEBUTTONDOWN, centre);
            frames(2);
            mouse(SDL_MOUSEBUTTONUP, centre);
            frames(2);
            frameUntilSettled();
            return true;
        }
        return false;
    }

    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void mouse(Uint32 type, const Vec2& designPoint) {
        const Vec2 window = Stage::getInstance().convertToUI(designPoint);
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = SDL_GetWindowID(mHost.getWindow());
            event.motion.x = static_cast<int>(window.x);
            event.motion.y = static_cast<int>(window.y);
        } else {
            event.button.windowID = SDL_GetWindowID(mHost.getWindow());
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<int>(window.x);
            event.button.y = static_cast<int>(window.y);
        }
        push(event);
    }

    void key(Uint32 type, SDL_Keycode code) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        push(event);
    }

    // The greedy bot's move on the settled board, as a design point.
    static Vec2 bestMove() {
        const std::vector<BotMove> moves = BotPolicy::findMoves(
            *Board::getInstance(), *LevelManager::getInstance()->getCurrentLevel());
        EXPECT_FALSE(moves.empty());
        BotPolicy policy(BotPolicy::POLICY_GREEDY, 1);
        const BotMove& move = moves.empty() ? BotMove() : policy.choose(moves);
        return cellCentre(move.row, move.col);
    }

    DesktopHost mHost;
};

TEST_F(RecordRoundTripTest, TheReplayReachesTheStateTheWindowReached) {
    const std::string path = mTemp.file("record-level1.txt");
    std::string desktopDump;
    {
        std::ofstream file(path, std::ios::binary);
        ScriptRecorder recorder(file);
        Scene* scene = recorder.begin(kSeed, 1);
        ASSERT_NE(scene, nullptr);
        recorder.attach(mHost);
        Stage::getInstance().runWithScene(scene);
        // Pushed before the level's first frame: held until the board takes touches.
        const Vec2 first = bestMove();
        mouse(SDL_MOUSEBUTTONDOWN, first);
        frame();
        frameUntilRest();
        mouse(SDL_MOUSEBUTTONUP, first);
        frames(2);
        frameUntilRest();

        // Off-board points are chosen on whole window pixels (a design point is 0.75 of
        // one), so that they read back exactly.
        // A click whose press and release come in one poll: each gets a frame of its own.
        const Vec2 click = bestMove();
        mouse(SDL_MOUSEBUTTONDOWN, click);
        mouse(SDL_MOUSEMOTION, click + Vec2(4.0f, 4.0f));
        mouse(SDL_MOUSEBUTTONUP, click);
        frames(3);
        frameUntilRest();

        // Pressed on the very frame the board takes touches again, dragged off the board and
        // back, released on the group.
        const Vec2 second = bestMove();
        mouse(SDL_MOUSEBUTTONDOWN, second);
        frames(3);
        mouse(SDL_MOUSEMOTION, Vec2(4.0f, 4.0f));
        frames(2);
        mouse(SDL_MOUSEMOTION, second);
        frame();
        mouse(SDL_MOUSEBUTTONUP, second);
        frame();
        frameUntilRest();

        // Idle long enough for a hint, which draws on the game's random numbers; a press off
        // the board, and the back key that pauses and, pressed again, resumes.
        frames(100);
        mouse(SDL_MOUSEBUTTONDOWN, Vec2(8.0f, 8.0f));
        frame();
        mouse(SDL_MOUSEBUTTONUP, Vec2(8.0f, 8.0f));
        frame();
        key(SDL_KEYDOWN, SDLK_ESCAPE);
        frames(5);
        key(SDL_KEYUP, SDLK_ESCAPE);
        frames(60);
        key(SDL_KEYDOWN, SDLK_ESCAPE);
        frames(2);
        key(SDL_KEYUP, SDLK_ESCAPE);
        frames(200);

        // Play on until the level decides, then through the result's dialogs to the same
        // level again, which deals new pieces from the same random numbers.
        for (int move = 0; move < 10 && BoardProbe::getVerdict() == BoardProbe::VERDICT_NONE;
             ++move) {
            const Vec2 next = bestMove();
            mouse(SDL_MOUSEBUTTONDOWN, next);
            frames(2);
            mouse(SDL_MOUSEBUTTONUP, next);
            frames(7);
            frameUntilRest();
        }
        ASSERT_NE(BoardProbe::getVerdict(), BoardProbe::VERDICT_NONE);
        frameUntilSettled();
        // Out of moves gives up, a result replays, the open-level dialog plays.
        for (int step = 0; step < 4 && !ScreenProbe::doesBoardTakeTouches(); ++step) {
            const bool clicked =
                clickButton("btnReplay") || clickButton("btn_play") || clickButton("btn_close");
            ASSERT_TRUE(clicked) << "no way on from the " << ScreenProbe::getSceneName()
                                 << " scene";
            frameUntilRest();
        }
        ASSERT_TRUE(ScreenProbe::doesBoardTakeTouches()) << ScreenProbe::whyBoardTakesNoTouch();
        mouse(SDL_MOUSEBUTTONDOWN, bestMove());
        mouse(SDL_MOUSEBUTTONUP, bestMove());
        frames(3);
        frameUntilRest();

        ASSERT_TRUE(BoardProbe::isBoardAtRest()) << BoardProbe::whyNotAtRest();
        recorder.finish(mHost.getFramesDrawn());
        desktopDump = StateDump::dumpState(mHost.getFramesDrawn());
        EXPECT_TRUE(recorder.isGood());
        mHost.setInputCallback(nullptr);
        mHost.setFrameCallback(nullptr);
    }
    Stage::getInstance().reset();
    mHost.close();

    const std::string script = readFile(path);
    SCOPED_TRACE(script);
    EXPECT_EQ(script.rfind("seed 11\nlevel 1\nat ", 0), 0u);
    EXPECT_NE(script.find(" touch-at 4 4 moved\n"), std::string::npos);
    EXPECT_NE(script.find(" key back\n"), std::string::npos);

    freshStage();
    const Result replay = run(script, "record-level1.txt");
    ASSERT_EQ(replay.status, ScriptRunner::STATUS_OK) << replay.err;
    const std::vector<std::string> dumps = lines(replay.out);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0], desktopDump);

    // The game this plays depends on the seed: a wrong one could not pass for the right.
    std::string otherSeed = script;
    otherSeed.replace(0, std::string("seed 11").size(), "seed 12");
    freshStage();
    const Result other = run(otherSeed);
    EXPECT_NE(withoutFrames(other.out), withoutFrames(replay.out)) << other.err;
}

TEST_F(RecordRoundTripTest, TheFixedStepGivesEveryEventAFrameAndKeysAsAWholePress) {
    Stage::getInstance().runWithScene(Scene::create());
    std::vector<std::string> heard;
    mHost.setInputCallback([&heard](const HostInput& input, uint64_t frameNumber) {
        const char* szPhases[] = {"began", "moved", "ended", "cancelled"};
        heard.push_back(std::to_string(frameNumber) + " " +
                        (input.isKey ? "key " + std::to_string(input.keyCode) +
                                           (input.pressed ? " down" : " up")
                                     : szPhases[static_cast<int>(input.phase)]));
    });
    frame();
    mouse(SDL_MOUSEBUTTONDOWN, Vec2(100.0f, 100.0f));
    mouse(SDL_MOUSEMOTION, Vec2(110.0f, 100.0f));
    mouse(SDL_MOUSEMOTION, Vec2(120.0f, 100.0f));
    mouse(SDL_MOUSEBUTTONUP, Vec2(120.0f, 100.0f));
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    frames(6);
    EXPECT_EQ(heard, (std::vector<std::string>{"1 began", "2 moved", "3 ended", "4 key 6 down",
                                               "5 key 6 up"}));
    EXPECT_EQ(mHost.getFramesDrawn(), 7u);
    EXPECT_DOUBLE_EQ(Stage::getInstance().getTotalTime(), 7 * double(DesktopHost::FIXED_STEP));
}

// The program's side: what --record refuses before a window opens, and a short recording
// through the real command line.
class RecordProgramTest : public ScriptFixture {
protected:
    Result runWindow(const std::string& arguments) {
        // The GL driver's few KB kept for good would fail the child under LeakSanitizer.
        return runShell(
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
            programPath() + "' --assets '" + assetsDir() + "' --levels '" +
            dataPath("levels.json") + "' --store '" + mTemp.file("store") + "' " + arguments);
    }
};

TEST_F(RecordProgramTest, RefusesWhatCannotBeRecorded) {
    const std::string file = mTemp.file("refused.txt");
    const struct {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--headless --level 1 --record '" + file + "'", 2, "--record records the window's"},
        {"--record '" + file + "'", 2, "--record needs the level to play: add --level N"},
        {"--level 1 --seed 3", 2, "--seed goes with --record"},
        {"--level 1 --record '" + file + "' --seed -1", 2, "--seed needs a number from 0"},
        {"--level 1 --record '" + file + "' --seed 4294967296", 2, "--seed needs a number"},
        {"--level 1 --record", 2, "--record needs a value"},
        {"--level 9 --record '" + file + "'", 1, "there is no level 9 (the catalogue has 4)"},
        {"--level 1 --record '" + mTemp.file("no-such-folder") + "/x.txt'", 1,
         "cannot write the recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = runWindow(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("OpenGL"), std::string::npos) << "no window opened";
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(RecordProgramTest, AShortRecordingReplaysThroughTheProgram) {
    const std::string file = mTemp.file("short.txt");
    // Past the target banner, which holds the level's first touches.
    const Result recorded = runWindow("--level 2 --record '" + file + "' --seed 5 --frames 200");
    if (recorded.err.find("cannot open a window") != std::string::npos) {
        GTEST_SKIP() << recorded.err;
    }
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string script = readFile(file);
    EXPECT_EQ(script, "seed 5\nlevel 2\nat 200\nrest\ndump\n");
    const Result replay = runProgram(script);
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.out.find("\"level\":2,"), std::string::npos) << replay.out;
    EXPECT_NE(replay.out.find("\"frame\":200,"), std::string::npos) << replay.out;
}

} // namespace

// BenchBoard: one 10 × 9 board of a level made from a piece layout, headless (silent
// renderer, no art), driven through the input router as a finger would, for the game's
// benchmarks. The board is fed from its top row; `pieceCode(row, col)` gives each cell's
// level code (0: a random piece of the level's colours). Frames are 1/60 s; each one's cost
// is timed, since a move's cost is spread unevenly over its frames and the frame where most
// of the board goes off is the one a player could see stutter.
//
// Ownership: it owns its level; the board belongs to the scene it runs, which the stage
// holds until the BenchBoard goes (it resets the stage then).
#pragma once

#include "board/Board.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameState.h"
#include "play/TargetBar.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

// What a BenchBoard's level asks for: by default a target no board can finish, and moves
// enough for any benchmark, so the level never ends.
struct BenchGoal {
    int moves = 999;
    int target = 6;
    int count = 9999;
};

class BenchBoard {
public:
    using Goal = BenchGoal;
    using Layout = std::function<int(int row, int col)>;

    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr int MAX_FRAMES = 3000;

    // The level file of one board of `layout` whose new pieces take the colours of `colors`.
    static std::string levelJson(const Layout& layout, int colors, const Goal& goal) {
        auto grid = [&layout](bool cells) {
            std::string text = "[";
            for (int r = 0; r < GRID_ROWS; ++r) {
                text += r ? ",[" : "[";
                for (int c = 0; c < GRID_COLS; ++c) {
                    const int code = cells ? (r == 0 ? 3 : 0) : layout(r, c);
                    text += (c ? "," : "") + std::to_string(code);
                }
                text += "]";
            }
            return text + "]";
        };
        return "{\"levels\":[{\"board\":[{\"Width\":9,\"Height\":10,\"cells\":" + grid(true) +
               ",\"candies\":" + grid(false) + "}],\"movecount\":" + std::to_string(goal.moves) +
               ",\"color\":" + std::to_string(colors) +
               ",\"scores\":[100,200,300],\"mLevelCandySource\":0,\"targets\":[{\"target\":" +
               std::to_string(goal.target) + ",\"count\":" + std::to_string(goal.count) +
               "},{\"target\":0,\"count\":0},{\"target\":0,\"count\":0},"
               "{\"target\":0,\"count\":0}],\"sourceRows\":\"\",\"prob\":0}]}";
    }

    BenchBoard(const Layout& layout, int colors, const Goal& goal = Goal()) {
        setLogSink([](LogLevel, const std::string&, const std::string&) {});
        Stage::getInstance().reset();
        GameState::clearLevelFlags();
        LevelManager levels;
        levels.loadFromString(levelJson(layout, colors, goal), "bench");
        mLevel = levels.getLevel(0);
        Scene* scene = Scene::create();
        Stage::getInstance().runWithScene(scene);
        mBoard = Board::create();
        mBoard->initWithLevel(mLevel.get(), 0);
        scene->addChild(mBoard);
        TargetBar* bar = TargetBar::create();
        bar->initWithLevel(mLevel.get());
        scene->addChild(bar);
        mBoard->mState = Board::BOARD_READY;
        settle();
        mWorstFrameMicros = 0.0;
    }
    ~BenchBoard() { Stage::getInstance().reset(); }
    BenchBoard(const BenchBoard&) = delete;
    BenchBoard& operator=(const BenchBoard&) = delete;

    // Frames until the board waits for the player again; the number of frames run.
    int settle() {
        int frames = 0;
        while (frames < MAX_FRAMES) {
            drawFrame();
            ++frames;
            if (mBoard->getWholeCandyState() == 0 && mBoard->mPendingGroups.isEmpty() &&
                mBoard->mState == Board::BOARD_READY && mBoard->mCooldown <= 0.0f &&
                !mBoard->mShuffling && !mBoard->mBonusPending) {
                break;
            }
        }
        return frames;
    }

    // Frames until the board has decided the level; the number of frames run.
    int playToVerdict() {
        int frames = 0;
        while (frames < MAX_FRAMES && mBoard->mVerdict == Board::VERDICT_NONE) {
            drawFrame();
            ++frames;
        }
        return frames;
    }

    // A press and a release on (row, col), each delivered by its own frame.
    void tap(int row, int col) {
        const Vec2 point =
            mBoard->mPieceLayer->convertToWorldSpace(mBoard->getCellCenter(row, col));
        InputRouter& input = Stage::getInstance().getInputRouter();
        input.queueTouch(TouchPhase::Began, point);
        drawFrame();
        input.queueTouch(TouchPhase::Ended, point);
        drawFrame();
    }

    void drawFrame() {
        const auto start = std::chrono::steady_clock::now();
        Stage::getInstance().drawFrame(FRAME);
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        mWorstFrameMicros = std::max(mWorstFrameMicros, spent.count());
    }

    Board& getBoard() { return *mBoard; }
    // The dearest frame since the board settled first, in microseconds.
    double getWorstFrameMicros() const { return mWorstFrameMicros; }

private:
    std::unique_ptr<Level> mLevel;
    Board* mBoard = nullptr;
    double mWorstFrameMicros = 0.0;
};

// The heaviest moves special pieces make, on a full 10 × 9 board, headless (silent
// renderer, no art), from touch to rest: the press and release through the input router,
// then frames of 1/60 s until every piece rests and the turn is prepared. The board is
// built before the clock runs and thrown away after it stops, so an iteration is exactly
// one move: the explosions, their delayed hits, the departures, the refill and the drops.
#include "board/Board.h"
#include "board/CandyList.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameState.h"
#include "pieces/CandySprite.h"
#include "play/TargetBar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int MAX_FRAMES = 3000;

// The piece code of each cell of a 10 × 9 board fed from its top row (0: a random piece
// of the level's six colours).
using Layout = std::function<int(int row, int col)>;

std::string levelJson(const Layout& layout) {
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
           ",\"candies\":" + grid(false) +
           "}],\"movecount\":999,\"color\":63,\"scores\":[100,200,300],\"mLevelCandySource\":0,"
           "\"targets\":[{\"target\":6,\"count\":9999},{\"target\":0,\"count\":0},{\"target\":0,"
           "\"count\":0},{\"target\":0,\"count\":0}],\"sourceRows\":\"\",\"prob\":0}]}";
}

class Game {
public:
    explicit Game(const Layout& layout) {
        setLogSink([](LogLevel, const std::string&, const std::string&) {});
        Stage::getInstance().reset();
        GameState::clearLevelFlags();
        LevelManager levels;
        levels.loadFromString(levelJson(layout), "bench");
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
    }

    ~Game() { Stage::getInstance().reset(); }

    // Frames until the board waits for the player again; the number of frames run.
    int settle() {
        int frames = 0;
        while (frames < MAX_FRAMES) {
            drawFrame();
            ++frames;
            if (mBoard->getWholeCandyState() == 0 && mBoard->mPendingGroups.isEmpty() &&
                mBoard->mState == Board::BOARD_READY && mBoard->mCooldown <= 0.0f &&
                !mBoard->mShuffling) {
                break;
            }
        }
        return frames;
    }

    void tap(int row, int col) {
        const Vec2 point =
            mBoard->mPieceLayer->convertToWorldSpace(mBoard->getCellCenter(row, col));
        InputRouter& input = Stage::getInstance().getInputRouter();
        input.queueTouch(TouchPhase::Began, point);
        drawFrame();
        input.queueTouch(TouchPhase::Ended, point);
        drawFrame();
    }

    // One frame of play, timed: a move's cost is spread unevenly over its frames, and the
    // frame where most of the board goes off is the one a player could see stutter.
    void drawFrame() {
        const auto start = std::chrono::steady_clock::now();
        Stage::getInstance().drawFrame(FRAME);
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        mWorstFrameMicros = std::max(mWorstFrameMicros, spent.count());
    }

    // Line, bomb and colour pieces still on the board.
    int specialsLeft() const {
        int left = 0;
        for (int r = 0; r < mBoard->mRows; ++r) {
            for (int c = 0; c < mBoard->mCols; ++c) {
                const CandySprite* piece = mBoard->getCandy(r, c);
                left += piece && isSpecialCandy(piece->type) ? 1 : 0;
            }
        }
        return left;
    }

    std::unique_ptr<Level> mLevel;
    Board* mBoard = nullptr;
    double mWorstFrameMicros = 0.0;
};

// One move per iteration on a fresh board of `layout`, tapped on (row, col).
void runMove(benchmark::State& state, const Layout& layout, int row, int col) {
    std::srand(5);
    int frames = 0;
    int left = 0;
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(layout);
        game->mWorstFrameMicros = 0.0;
        state.ResumeTiming();
        game->tap(row, col);
        frames += game->settle() + 2;
        state.PauseTiming();
        left += game->specialsLeft();
        worst += game->mWorstFrameMicros;
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames/move"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    // Zero when the move reached every special piece it should.
    state.counters["specials left"] = benchmark::Counter(left, benchmark::Counter::kAvgIterations);
    // The dearest frame of the move, in microseconds (mean over the moves).
    state.counters["worst frame us"] =
        benchmark::Counter(worst, benchmark::Counter::kAvgIterations);
}

// Two colour pieces in the middle of the bottom row: every piece of the board goes.
void BM_ColourWithColourFullBoard(benchmark::State& state) {
    runMove(
        state,
        [](int r, int c) {
            if (r == 9 && c == 4) {
                return static_cast<int>(COLOR_PIECE_RED);
            }
            return r == 9 && c == 5 ? static_cast<int>(COLOR_PIECE_RED) + 1 : 0;
        },
        9, 4);
}
BENCHMARK(BM_ColourWithColourFullBoard)->Unit(benchmark::kMillisecond);

// A special piece on every other cell of every other row (30 of them, none touching
// another), bombs and lines of both directions mixed: the tap on the corner line fires a
// chain that reaches every one of them.
void BM_LongChainFullBoard(benchmark::State& state) {
    runMove(
        state,
        [](int r, int c) {
            if (r % 2 != 0 || c % 2 != 0) {
                return 0;
            }
            const int k = r / 2 + c / 2;
            if (k % 3 == 2) {
                return static_cast<int>(BOMB_PIECE);
            }
            return static_cast<int>(k % 2 == 0 ? LINE_H : LINE_V);
        },
        0, 0);
}
BENCHMARK(BM_LongChainFullBoard)->Unit(benchmark::kMillisecond);

// A line beside a bomb in the middle of the board: the cross three cells wide.
void BM_LineWithBombFullBoard(benchmark::State& state) {
    runMove(
        state,
        [](int r, int c) {
            if (r == 5 && c == 4) {
                return static_cast<int>(LINE_H);
            }
            return r == 5 && c == 5 ? static_cast<int>(BOMB_PIECE) : 0;
        },
        5, 4);
}
BENCHMARK(BM_LineWithBombFullBoard)->Unit(benchmark::kMillisecond);

} // namespace

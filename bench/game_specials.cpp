// The heaviest moves special pieces make, on a full 10 × 9 board, headless (silent
// renderer, no art), from touch to rest: the press and release through the input router,
// then frames of 1/60 s until every piece rests and the turn is prepared. The board is
// built before the clock runs and thrown away after it stops, so an iteration is exactly
// one move: the explosions, their delayed hits, the departures, the refill and the drops.
#include "BenchBoard.h"
#include "pieces/CandySprite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Line, bomb and colour pieces still on the board.
int specialsLeft(Board& board) {
    int left = 0;
    for (int r = 0; r < board.mRows; ++r) {
        for (int c = 0; c < board.mCols; ++c) {
            const CandySprite* piece = board.getCandy(r, c);
            left += piece && isSpecialCandy(piece->type) ? 1 : 0;
        }
    }
    return left;
}

// One move per iteration on a fresh board of `layout`, tapped on (row, col).
void runMove(benchmark::State& state, const BenchBoard::Layout& layout, int row, int col) {
    std::srand(5);
    int frames = 0;
    int left = 0;
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // New pieces take all six colours.
        auto game = std::make_unique<BenchBoard>(layout, 0x3f);
        state.ResumeTiming();
        game->tap(row, col);
        frames += game->settle() + 2;
        state.PauseTiming();
        left += specialsLeft(game->getBoard());
        worst += game->getWorstFrameMicros();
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

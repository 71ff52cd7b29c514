// Level data: parsing the level file and decoding its levels, on a generated file of 300
// levels shaped like the shipped ones (full 10 × 9 code grids, a few covers and lanes,
// one level in five with a second board).
#include "level/LevelManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int LEVEL_COUNT = 300;

// Builds a JSON array of GRID_ROWS rows from arithmetic alone, so a seed gives the same grid on
// every run. n spreads the positions over 0 to 22 and a few of those values pick a nonzero code.
// With seed 0, row 1, column 3, n is (7 + 39) % 23 = 0, which gives 2 in a cells grid and 0 in a
// candies grid.
std::string codeGrid(int seed, bool cells) {
    std::string text = "[";
    for (int r = 0; r < GRID_ROWS; ++r) {
        text += r ? ",[" : "[";
        for (int c = 0; c < GRID_COLS; ++c) {
            const int n = (seed * 31 + r * 7 + c * 13) % 23;
            int code = 0;
            if (cells) {
                // The whole top row is 3 whatever n is; below it only n of 0, 1 and 2 give a
                // nonzero code.
                code = r == 0 ? 3 : n == 0 ? 2 : n == 1 ? 1 : n == 2 ? 200000 : 0;
            } else {
                // These values of n do not overlap the ones used for cells, so below the top row a
                // position never has a nonzero code in both grids of one seed.
                code = n == 3 ? 9000 : n == 4 ? 174000 : n == 5 ? 170 : n == 6 ? 3000012 : 0;
            }
            text += (c ? "," : "") + std::to_string(code);
        }
        text += "]";
    }
    return text + "]";
}

// Width runs over 7 to 9 and Height over 8 to 10, both from seed % 3, while the two grids keep
// their full size.
std::string boardJson(int seed) {
    return "{\"Width\":" + std::to_string(7 + seed % 3) +
           ",\"Height\":" + std::to_string(8 + seed % 3) + ",\"cells\":" + codeGrid(seed, true) +
           ",\"candies\":" + codeGrid(seed, false) + "}";
}

// The text is built on the first call and shared afterwards. The benchmarks call this ahead of
// their timed loops, so generating it is not measured.
const std::string& levelFile() {
    static const std::string text = [] {
        std::string file = "{\"levels\":[";
        for (int i = 0; i < LEVEL_COUNT; ++i) {
            file += i ? "," : "";
            // Level 0 gets 20 moves, color 63, both 72 entries switched on, prob 25, sourceRows
            // "2,6" and a second board made from seed 1. Level 1 gets 21 moves, color 31, zeros in
            // their place, empty sourceRows and one board.
            file += "{\"movecount\":" + std::to_string(20 + i % 15) +
                    ",\"color\":" + std::to_string(i % 2 ? 31 : 63) + ",\"scores\":[" +
                    std::to_string(1000 + i * 10) + "," + std::to_string(3000 + i * 10) + "," +
                    std::to_string(6000 + i * 10) +
                    "],\"mLevelCandySource\":" + (i % 4 ? "0" : "72") +
                    ",\"targets\":[{\"target\":" + std::to_string(1 + i % 5) +
                    ",\"count\":" + std::to_string(10 + i % 20) +
                    "},{\"target\":72,\"count\":" + (i % 4 ? "0" : "3") +
                    "},{\"target\":0,\"count\":0},{\"target\":0,\"count\":0}],\"sourceRows\":\"" +
                    (i % 8 ? "" : "2,6") + "\",\"prob\":" + std::to_string(i % 4 ? 0 : 25) +
                    ",\"board\":[" + boardJson(i) + (i % 5 ? "" : "," + boardJson(i + 1)) + "]}";
        }
        return file + "]}";
    }();
    return text;
}

// One manager serves all iterations, so from the second on each call loads over an earlier load.
void BM_ParseLevelFile(benchmark::State& state) {
    const std::string& text = levelFile();
    LevelManager manager;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.loadFromString(text, "bench.json"));
    }
    // Lets the report show throughput in bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLevelFile)->Unit(benchmark::kMillisecond);

void BM_DecodeEveryLevel(benchmark::State& state) {
    LevelManager manager;
    manager.loadFromString(levelFile(), "bench.json");
    for (auto _ : state) {
        for (int i = 0; i < manager.getLevelCount(); ++i) {
            benchmark::DoNotOptimize(manager.getLevel(i));
        }
    }
    // An item is one level, so the rate holds as long as the load yields LEVEL_COUNT levels.
    state.SetItemsProcessed(state.iterations() * LEVEL_COUNT);
}
BENCHMARK(BM_DecodeEveryLevel)->Unit(benchmark::kMillisecond);

void BM_ParseAndDecodeEveryLevel(benchmark::State& state) {
    const std::string& text = levelFile();
    for (auto _ : state) {
        // Constructed inside the loop, so its setup and destruction count towards the time as
        // well.
        LevelManager manager;
        manager.loadFromString(text, "bench.json");
        for (int i = 0; i < manager.getLevelCount(); ++i) {
            benchmark::DoNotOptimize(manager.getLevel(i));
        }
    }
    state.SetItemsProcessed(state.iterations() * LEVEL_COUNT);
}
BENCHMARK(BM_ParseAndDecodeEveryLevel)->Unit(benchmark::kMillisecond);

// What a level change costs the player: decoding one level as it is made current.
void BM_SetCurrentLevel(benchmark::State& state) {
    LevelManager manager;
    manager.loadFromString(levelFile(), "bench.json");
    int level = 0;
    for (auto _ : state) {
        // Level numbers start at 1 here, unlike the index for getLevel: counter 299 asks for level
        // 300, and 300 wraps round to 1.
        benchmark::DoNotOptimize(manager.setCurrentLevel(level % LEVEL_COUNT + 1));
        ++level;
    }
}
BENCHMARK(BM_SetCurrentLevel)->Unit(benchmark::kMicrosecond);

void BM_GenerateNewDropCandy(benchmark::State& state) {
    LevelManager manager;
    manager.loadFromString(levelFile(), "bench.json");
    // Level 0 is one of the levels with prob 25 and a nonzero mLevelCandySource. The pointer must
    // outlive the loop because cell comes from this level.
    std::unique_ptr<Level> level = manager.getLevel(0);
    const Cell* cell = level->getCell(0, 2, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(level->generateNewDropCandy(cell));
    }
}
BENCHMARK(BM_GenerateNewDropCandy);

} // namespace

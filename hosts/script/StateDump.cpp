/*
 * Turns the running game, or one decoded level, into a single JSON object returned as a string.
 * Both public functions open an object on a rapidjson writer, let the small helpers append key and
 * value pairs to it, close it and copy the text out. The helpers share nothing but that writer, so
 * they must run while the object is open, and the order of the calls is the order of the fields in
 * the output. The live dump gathers its values from the game's singletons and the probes; the
 * level dump reads only the level it is given.
 */
#include "script/StateDump.h"

#include "app/Popup.h"
#include "board/Board.h"
#include "engine/audio/Audio.h"
#include "engine/scene/TextLabel.h"
#include "level/BoosterType.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "meta/LevelSelectScene.h"
#include "meta/ResultDialog.h"
#include "pieces/CandySprite.h"
#include "play/BoosterBar.h"
#include "play/TargetBar.h"
#include "script/BoardProbe.h"
#include "script/ScreenProbe.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// What the grid shows on (row, col): the kind of the piece whose home cell it is, 0 for
// none (the other three cells of a two-by-two piece included), -1 for a blank cell.
int pieceAt(const Board& board, int row, int col) {
    // The grid arrays are indexed unchecked, so row and col must stay below the board's own mRows
    // and mCols, as the loops in writeGrid keep them.
    const Cell* cell = board.mCells[row][col];
    if (!cell || cell->mIsBlank) {
        return -1;
    }
    const CandySprite* piece = board.mCandies[row][col];
    // Comparing the piece's own cell with this one makes a large piece count once: with its home
    // at (3, 4), that entry shows its kind and the other entries pointing to it show 0.
    return piece && piece->cell == cell ? piece->type : 0;
}

// The kind of the top cover of (row, col) (ice over wire over bubble), 0 for none.
int coverAt(const Board& board, int row, int col) {
    // A cell that does not exist reads as 0 here, the same as an uncovered one; only the "pieces"
    // grid tells them apart, with its -1.
    const Cell* cell = board.mCells[row][col];
    if (!cell || !cell->mCovers) {
        return 0;
    }
    // The last cover in the list is the top one, hence the walk from the end. A null entry is
    // passed over for the one beneath, and an empty list starts at -1, so the loop never runs.
    for (int i = cell->mCovers->getCount() - 1; i >= 0; --i) {
        if (const CandySprite* cover = (*cell->mCovers)[i]) {
            return cover->type;
        }
    }
    return 0;
}

// Writes an array of row arrays, top row first, asking `value` once for each cell: 2 rows by 3
// columns give [[a,b,c],[d,e,f]]. With 0 rows the result is an empty array.
template <class Value>
void writeGrid(JsonWriter& out, const char* name, int rows, int cols, Value value) {
    out.Key(name);
    out.StartArray();
    for (int row = 0; row < rows; ++row) {
        out.StartArray();
        for (int col = 0; col < cols; ++col) {
            out.Int(value(row, col));
        }
        out.EndArray();
    }
    out.EndArray();
}

// `targets` is read only inside the loop, so a null pointer is fine as long as `count` is 0;
// dumpState relies on this when there is no level.
void writeTargets(JsonWriter& out, const char* name, const LevelTarget* targets, int count,
                  bool clampDone) {
    out.Key(name);
    out.StartArray();
    for (int i = 0; i < count; ++i) {
        out.StartObject();
        out.Key("id");
        out.Int(targets[i].id);
        out.Key("count");
        // A live count below zero is shown as 0 when clampDone is set, so -2 becomes 0; without it
        // the stored number is written unchanged.
        out.Int(clampDone ? std::max(0, targets[i].count) : targets[i].count);
        out.EndObject();
    }
    out.EndArray();
}

// The caller vouches that `values` holds at least `count` entries; nothing here checks it.
void writeIntArray(JsonWriter& out, const char* name, const int* values, int count) {
    out.Key(name);
    out.StartArray();
    for (int i = 0; i < count; ++i) {
        out.Int(values[i]);
    }
    out.EndArray();
}

// The fields every dump has, board or not: the frame and the player's progress (coins,
// top level, booster stocks, and the day of the daily bonus that may be collected now);
// with `level`, that level's best score and stars as stored.
void writeProgress(JsonWriter& out, uint64_t frame, const Level* level) {
    GameData* data = GameData::getInstance();
    out.Key("frame");
    out.Uint64(frame);
    out.Key("coins");
    out.Int(data->getTotalGold());
    out.Key("topLevel");
    out.Int(data->getTopLevel());
    if (level) {
        out.Key("best");
        out.Int(data->getLevelMaxScore(level->mLevelId));
        out.Key("bestStars");
        out.Int(data->getLevelStar(level->mLevelId));
    }
    out.Key("boosters");
    out.StartObject();
    // Stocks come out in enum order under the names that "armed" also uses, so a type added before
    // BOOSTER_TYPE_COUNT shows up here by itself and needs a name.
    for (int type = BOOSTER_HAMMER; type < BOOSTER_TYPE_COUNT; ++type) {
        out.Key(getBoosterName(type));
        out.Int(GameData::getInstance()->getBoosterCount(type));
    }
    out.EndObject();
    out.Key("dailyDay");
    // Day 0 means nothing can be collected. The key is already written, so both branches must
    // supply a value or the JSON would be malformed.
    if (const int day = GameData::getInstance()->getCollectableDailyDay()) {
        out.Int(day);
    } else {
        out.Null();
    }
}

// On the level map: the level its marker stands on, the first and last level whose
// buttons are on screen, and how far up the road the view is scrolled (design points).
void writeMap(JsonWriter& out) {
    const LevelSelectScene* map = LevelSelectScene::_instance;
    // The instance pointer alone does not show that the map is the current scene, so the scene
    // name must match too. Otherwise the map keys are left out altogether.
    if (!map || ScreenProbe::getSceneName() != LevelSelectScene::SCENE_NAME) {
        return;
    }
    out.Key("mapTop");
    out.Int(map->getMarkerLevel());
    out.Key("mapLevels");
    out.StartArray();
    const std::vector<int> levels = map->getLevelsOnScreen();
    // front() and back() are undefined on an empty vector, so no levels on screen leaves an empty
    // array. Levels 12 to 18 give [12,18], and a single level 12 gives [12,12].
    if (!levels.empty()) {
        out.Int(levels.front());
        out.Int(levels.back());
    }
    out.EndArray();
    out.Key("mapScroll");
    // Rounded to a whole point, halves away from zero: 10.5 is written as 11.
    out.Int(static_cast<int>(std::lround(map->getScrollY())));
}

} // namespace

// Works with or without a board: without one it stops after the scene, dialogs, music, progress
// and map fields. Readers must expect some keys only at times, such as "result", "step", "best"
// and the map's.
std::string StateDump::dumpState(uint64_t frame) {
    const Level* level = LevelManager::getInstance()->getCurrentLevel();
    const Board* board = Board::getInstance();
    const TargetBar* bar = TargetBar::_instance;
    const int rows = board ? board->mRows : 0;
    const int cols = board ? board->mCols : 0;

    // The writer keeps a reference to the buffer, so the buffer has to be declared first and
    // outlive it.
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.StartObject();
    out.Key("scene");
    out.String(ScreenProbe::getSceneName().c_str());
    out.Key("dialogs");
    out.StartArray();
    const ResultDialog* result = nullptr;
    for (const Popup* dialog : ScreenProbe::getDialogs(true)) {
        out.String(dialog->getLayoutName().c_str());
        // Each match replaces the one before, so the last result dialog in the list wins; this is
        // the topmost one only while getDialogs lists them from the bottom up.
        if (const auto* shown = dynamic_cast<const ResultDialog*>(dialog)) {
            result = shown;
        }
    }
    out.EndArray();
    if (result) {
        // What the topmost result dialog shows, not what the game behind it holds.
        out.Key("result");
        out.StartObject();
        out.Key("stars");
        out.Int(result->getShownStars());
        out.Key("score");
        out.Int(result->getShownScore());
        out.Key("coins");
        out.Int(result->getShownCoins());
        out.EndObject();
    }
    out.Key("music");
    out.Bool(Audio::getInstance().isMusicPlaying());
    // This early return has to close the object itself, and everything below it may count on a
    // board.
    if (!board) {
        // Every other field is the board's or the level's on it.
        writeProgress(out, frame, nullptr);
        writeMap(out);
        out.EndObject();
        return buffer.GetString();
    }
    out.Key("level");
    out.Int(level ? level->mLevelId : 0);
    out.Key("board");
    out.Int(board ? board->mBoardIndex : 0);
    if (level && level->mBoardCount > 1) {
        // Only a level with boards to step through shows its step.
        const TextLabel* step = bar ? bar->mStepLabel : nullptr;
        out.Key("step");
        // A hidden label, or no target bar, gives an empty string, so the key is present whenever
        // the level has several boards.
        out.String(step && step->isVisible() ? step->getString().c_str() : "");
    }
    out.Key("rows");
    out.Int(rows);
    out.Key("cols");
    out.Int(cols);
    out.Key("state");
    out.String(BoardProbe::getStateName(board ? board->mState : Board::BOARD_INIT).c_str());
    out.Key("cooldown");
    // Rounded to thousandths in double, so that float noise stays out of the output: 0.0166667
    // becomes 16.6667, then 17, and is written as 0.017.
    out.Double(board ? std::round(static_cast<double>(board->mCooldown) * 1000.0) / 1000.0 : 0.0);
    out.Key("moves");
    out.Int(level ? level->mCurMoveCount : 0);
    out.Key("score");
    out.Int(bar ? bar->mScore : 0);
    out.Key("stars");
    out.Int(level ? level->mStarCount : 0);
    // The clamp keeps the loop within MAX_TARGETS entries whatever count the level carries.
    writeTargets(out, "targets", level ? level->mCurTargets : nullptr,
                 level ? std::clamp(level->mTargetCount, 0, Level::MAX_TARGETS) : 0, true);
    out.Key("paused");
    out.Bool(GameState::_isPaused);
    out.Key("ended");
    out.Bool(GameState::_isEnded);
    out.Key("bonus");
    out.Bool(GameState::_isBonusTime);
    out.Key("failed");
    out.Bool(level && level->mFailed);
    out.Key("verdict");
    out.String(BoardProbe::getVerdictName(BoardProbe::getVerdict()));
    out.Key("atRest");
    out.Bool(BoardProbe::isBoardAtRest());
    out.Key("armed");
    const BoosterBar* boosters = BoosterBar::_instance;
    // With no booster bar, nothing can be armed, which is written as null just like a bar with no
    // selection.
    const int armed = boosters ? boosters->mSelectedBooster : BOOSTER_NONE;
    if (armed == BOOSTER_NONE) {
        out.Null();
    } else {
        out.String(getBoosterName(armed));
    }
    writeProgress(out, frame, level);
    // Both grids use the same rows and columns, so the same indices in "pieces" and "covers" mean
    // the same cell.
    writeGrid(out, "pieces", rows, cols,
              [board](int row, int col) { return pieceAt(*board, row, col); });
    writeGrid(out, "covers", rows, cols,
              [board](int row, int col) { return coverAt(*board, row, col); });
    out.EndObject();
    // The returned std::string copies the text before the local buffer is destroyed.
    return buffer.GetString();
}

// Writes the level's starting data, with moves and targets from the fields that hold the level's
// own setup, not the current counts dumpState shows. The board and target counts are clamped
// first, since they bound the loops over fixed-size arrays.
std::string StateDump::dumpLevel(const Level& level) {
    const int boardCount = std::clamp(level.mBoardCount, 0, Level::MAX_BOARDS);
    const int targetCount = std::clamp(level.mTargetCount, 0, Level::MAX_TARGETS);

    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.StartObject();
    out.Key("level");
    out.Int(level.mLevelId);
    out.Key("moves");
    out.Int(level.mMoveCount);
    out.Key("colorMask");
    out.Int(level.mColorMask);
    writeIntArray(out, "scores", level.mScores, Level::STAR_COUNT);
    writeTargets(out, "targets", level.mTargets, targetCount, false);
    out.Key("sourcePiece");
    out.Int(level.mLevelCandySource);
    out.Key("sourceColumns");
    out.StartArray();
    for (int column : level.mSourceRows) {
        out.Int(column);
    }
    out.EndArray();
    out.Key("dropProb");
    out.Int(level.mDropProb);
    out.Key("dropIsTarget");
    out.Bool(level.mDropIsTarget);
    out.Key("dropTargetCount");
    out.Int(level.mDropTargetCount);
    out.Key("boards");
    out.StartArray();
    for (int b = 0; b < boardCount; ++b) {
        // Each board has its own size, limited to the grid's. A negative width becomes 0, so 3
        // rows would then be written as [[],[],[]].
        const int rows = std::clamp(level.mBoardHeight[b], 0, GRID_ROWS);
        const int cols = std::clamp(level.mBoardWidth[b], 0, GRID_COLS);
        // Makes the cell callback writeGrid wants from a function that reads one field. `read` and
        // `b` are copied into the inner lambda because it outlives this call, while `level` is
        // only referenced. A missing cell gives 0, and the cast turns flags into 0 or 1.
        auto field = [&level, b](auto read) {
            return [&level, b, read](int row, int col) {
                const Cell* cell = level.getCell(row, col, b);
                return cell ? static_cast<int>(read(*cell)) : 0;
            };
        };
        out.StartObject();
        out.Key("rows");
        out.Int(rows);
        out.Key("cols");
        out.Int(cols);
        writeGrid(out, "piece", rows, cols, field([](const Cell& c) { return c.mCandyType; }));
        writeGrid(out, "blank", rows, cols, field([](const Cell& c) { return c.mIsBlank; }));
        writeGrid(out, "passable", rows, cols, field([](const Cell& c) { return c.mIsPassable; }));
        writeGrid(out, "bubble", rows, cols, field([](const Cell& c) { return c.mBubble; }));
        writeGrid(out, "ice", rows, cols, field([](const Cell& c) { return c.mIceLayers; }));
        writeGrid(out, "wire", rows, cols, field([](const Cell& c) { return c.mWiredLayers; }));
        writeGrid(out, "exit", rows, cols, field([](const Cell& c) { return c.mHasExit; }));
        writeGrid(out, "source", rows, cols, field([](const Cell& c) { return c.mHasSource; }));
        writeGrid(out, "bombTime", rows, cols, field([](const Cell& c) { return c.mBombTime; }));
        writeGrid(out, "conveyor", rows, cols,
                  field([](const Cell& c) { return c.mConveyorKind; }));
        writeGrid(out, "flow", rows, cols, field([](const Cell& c) { return c.mFlowDirection; }));
        writeGrid(out, "moveKind", rows, cols, field([](const Cell& c) { return c.mMoveKind; }));
        // Step 0 can be a real value, so a cell outside the tutorial is marked with -1 instead.
        writeGrid(out, "tutorialStep", rows, cols,
                  field([](const Cell& c) { return c.mInTutorial ? c.mTutorialStep : -1; }));
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    return buffer.GetString();
}

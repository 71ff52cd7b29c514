/*
 * Fills a Level from one JSON object and then answers what play asks of it: whether it is over or
 * won, which piece comes in next, and which cell lies at a position. init() clears everything and
 * reads in a fixed order, because cells are decoded against the board sizes and targets are
 * compared with the source piece; reset() comes last and copies the loaded values into the running
 * ones. Reading goes through LevelReader, which logs a faulty member and puts a usable value in
 * its place, so one bad entry does not stop the load. The piece generators share the colour mask,
 * the source piece and two counters that limit how often it comes in.
 */
#include "level/Level.h"

#include "app/Math.h"
#include "engine/core/Log.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace {

const char* const TAG = "level";

// Cell and piece codes that a short or mistyped board array leaves out: no square, and a
// generated piece, so a broken board shows holes rather than invented squares.
constexpr int MISSING_CELL_CODE = 2;
constexpr int MISSING_PIECE_CODE = 0;

const char* typeName(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "a boolean";
    case rapidjson::kObjectType:
        return "an object";
    case rapidjson::kArrayType:
        return "an array";
    case rapidjson::kStringType:
        return "a string";
    case rapidjson::kNumberType:
        // RapidJSON reports one number type for all numbers, so IsDouble() is what separates 2.5,
        // or an integer too large for 64 bits, from an ordinary integer.
        return value.IsDouble() ? "a decimal number" : "a number";
    }
    // The switch has no default, so this line answers for any type value outside the enumeration.
    return "?";
}

// Reads the members of one level, warning once per fault with the file, level and key.
class LevelReader {
public:
    // Keeps a reference to the file name, not a copy, so the string must outlive the reader.
    // init() meets this by making the reader a local variable.
    LevelReader(const std::string& fileName, int levelId)
        : mFileName(fileName), mLevelId(levelId) {}

    // Builds the message in a fixed buffer, so text beyond 511 characters is cut off rather than
    // overflowing. In the format attribute the hidden `this` is argument 1, which makes the format
    // string argument 2 and its values start at 3.
    void warn(const char* format, ...) const __attribute__((format(printf, 2, 3))) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        LOG_WARNING(TAG, "%s: level %d: %s", mFileName.c_str(), mLevelId, text);
    }

    // An integer member of `object`, clamped to lo..hi. Absent: `fallback`, with a warning
    // when the member is required. Not an integer: `fallback`, with a warning.
    int readInt(const rapidjson::Value& object, const char* key, int fallback, int lo, int hi,
                bool required) const {
        const auto member = object.FindMember(key);
        if (member == object.MemberEnd()) {
            if (required) {
                warn("\"%s\" is missing; using %d", key, fallback);
            }
            // The fallback is returned as it is, without clamping, so it may lie outside lo..hi.
            // Board sizes rely on this: a missing "Height" gives 0, an empty board, while a
            // written 0 is clamped to 1.
            return fallback;
        }
        return toInt(member->value, key, fallback, lo, hi);
    }

    // Turns one JSON value into an int inside lo..hi: integers are clamped, and anything that is
    // not an integer gives the fallback. It is separate from readInt() so that array elements,
    // such as the scores, follow the same rules as members.
    int toInt(const rapidjson::Value& value, const char* key, int fallback, int lo, int hi) const {
        if (value.IsInt()) {
            const int n = value.GetInt();
            if (n < lo || n > hi) {
                const int clamped = std::clamp(n, lo, hi);
                warn("\"%s\" is %d, outside %d..%d; using %d", key, n, lo, hi, clamped);
                return clamped;
            }
            return n;
        }
        // Reached only by integers too wide for an int, since IsInt() was tested first; small
        // integers would pass this test too. The sign picks the nearer limit: 3000000000 gives hi
        // and -3000000000 gives lo.
        if (value.IsInt64() || value.IsUint64()) {
            const int clamped = value.IsInt64() && value.GetInt64() < 0 ? lo : hi;
            warn("\"%s\" does not fit 32 bits; using %d", key, clamped);
            return clamped;
        }
        warn("\"%s\" is %s, not an integer; using %d", key, typeName(value), fallback);
        return fallback;
    }

    // Whether `key` of `object` is an array; warns when it is present but is not.
    const rapidjson::Value* findArray(const rapidjson::Value& object, const char* key,
                                      bool required) const {
        const auto member = object.FindMember(key);
        if (member == object.MemberEnd()) {
            if (required) {
                warn("\"%s\" is missing", key);
            }
            return nullptr;
        }
        if (!member->value.IsArray()) {
            warn("\"%s\" is %s, not an array", key, typeName(member->value));
            return nullptr;
        }
        return &member->value;
    }

private:
    const std::string& mFileName;
    int mLevelId;
};

// One 10 × 9 array of codes of a board. Entries that are missing or not 32-bit integers
// read as `fallback`; only those inside the board's rows and columns are worth a warning,
// the rest are never used.
struct CodeGrid {
    // Filled only by read(). A grid used just to tally squares through noteBad() leaves these
    // codes unset, so they must not be read from it.
    int codes[GRID_ROWS][GRID_COLS];
    int badInside = 0;
    int firstRow = -1;
    int firstCol = -1;

    void read(const rapidjson::Value* grid, int fallback, int rows, int cols) {
        for (int r = 0; r < GRID_ROWS; ++r) {
            const rapidjson::Value* row = nullptr;
            // A null grid, too few rows or a row that is not an array all leave `row` null, and
            // each square of that row then takes the fallback. The size test has to come before
            // the indexing, which RapidJSON does not allow past the end.
            if (grid && r < static_cast<int>(grid->Size()) && (*grid)[r].IsArray()) {
                row = &(*grid)[r];
            }
            for (int c = 0; c < GRID_COLS; ++c) {
                const bool present = row && c < static_cast<int>(row->Size()) && (*row)[c].IsInt();
                codes[r][c] = present ? (*row)[c].GetInt() : fallback;
                if (!present && r < rows && c < cols) {
                    noteBad(r, c);
                }
            }
        }
    }

    // Counts a square and remembers the position of the first one only, so that a board with many
    // faults gives one warning with a total and a place to look.
    void noteBad(int r, int c) {
        if (badInside++ == 0) {
            firstRow = r;
            firstCol = c;
        }
    }
};

} // namespace

namespace {

// Stores the number of boards and their sizes before any square is decoded, since decodeBoard()
// needs the sizes to tell which squares count. With no array the count stays at the 0 that clear()
// set.
void readBoardSizes(Level& level, const rapidjson::Value* boards, const LevelReader& reader) {
    if (!boards) {
        return;
    }
    const rapidjson::SizeType count = boards->Size();
    // The minimum is taken in the unsigned type, before the cast, so a huge array cannot turn into
    // a negative count.
    level.mBoardCount = static_cast<int>(std::min<rapidjson::SizeType>(count, Level::MAX_BOARDS));
    if (count > static_cast<rapidjson::SizeType>(Level::MAX_BOARDS)) {
        reader.warn("\"board\" has %u boards; only the first %d are used", count,
                    Level::MAX_BOARDS);
    }
    if (count == 0) {
        reader.warn("\"board\" is empty");
    }
    for (int k = 0; k < level.mBoardCount; ++k) {
        const rapidjson::Value& board = (*boards)[k];
        if (!board.IsObject()) {
            reader.warn("\"board\"[%d] is %s, not an object", k, typeName(board));
            // The entry keeps its index with a height and width of 0, so the boards after it are
            // not renumbered.
            continue;
        }
        level.mBoardHeight[k] = reader.readInt(board, "Height", 0, 1, GRID_ROWS, true);
        level.mBoardWidth[k] = reader.readInt(board, "Width", 0, 1, GRID_COLS, true);
    }
}

// Warns, once for the board, of an exit square that nothing can fall onto: the square
// upstream of it (by its flow) is off the board or a wall. The exit stays; a drop item
// that is born on it leaves at once.
void warnOfUnreachableExits(const Level& level, int k, const LevelReader& reader) {
    // Row and column steps to the square a piece comes from, indexed by flow: 0 moves down and so
    // comes from the row above, 1 comes from below, 2 from the right and 3 from the left. An exit
    // at [0][4] with flow 0 looks at [-1][4], which is off the board.
    static const int upstream[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    const int rows = level.mBoardHeight[k];
    const int cols = level.mBoardWidth[k];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = level.mCells[r][c][k];
            if (cell.mIsBlank || !cell.mHasExit) {
                continue;
            }
            // Keeps the index inside the four-entry table whatever direction the cell holds.
            const int flow = std::clamp(cell.mFlowDirection, 0, 3);
            const int ur = r + upstream[flow][0];
            const int uc = c + upstream[flow][1];
            const bool inside = ur >= 0 && ur < rows && uc >= 0 && uc < cols;
            const Cell* above = inside ? &level.mCells[ur][uc][k] : nullptr;
            // A blank square that is passable still counts as a way in; only a blank one that is
            // not passable is a wall here.
            if (!above || (above->mIsBlank && !above->mIsPassable)) {
                reader.warn("\"board\"[%d]: the exit at [%d][%d] has no square upstream of it: "
                            "nothing can come down onto it",
                            k, r, c);
                return;
            }
        }
    }
}

// Whether a chameleon starts on any square of the level's boards.
bool hasChameleon(const Level& level) {
    for (int k = 0; k < level.mBoardCount && k < Level::MAX_BOARDS; ++k) {
        for (int r = 0; r < level.mBoardHeight[k]; ++r) {
            for (int c = 0; c < level.mBoardWidth[k]; ++c) {
                const CandyAndTargetID kind = level.mCells[r][c][k].getCandyType();
                if (kind >= CHAMELEON_RED && kind <= CHAMELEON_ORANGE) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Reads the two code arrays, lets each Cell set itself up from its pair of codes, and gathers the
// faults into tallies that are reported together at the end. The board's height and width must
// already be stored.
void decodeBoard(Level& level, int k, const rapidjson::Value& board, const LevelReader& reader) {
    const int rows = level.mBoardHeight[k];
    const int cols = level.mBoardWidth[k];
    CodeGrid cells;
    CodeGrid candies;
    cells.read(reader.findArray(board, "cells", true), MISSING_CELL_CODE, rows, cols);
    candies.read(reader.findArray(board, "candies", true), MISSING_PIECE_CODE, rows, cols);
    // These three serve as tallies only: noteBad() fills their count and first position, while
    // their codes stay unset.
    CodeGrid badCells;
    CodeGrid badCandies;
    CodeGrid blankTiles;
    // Runs over the whole grid and not just the board's rows and columns, so that cells outside
    // the board are set up from codes as well.
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLS; ++c) {
            const int result =
                level.mCells[r][c][k].initWithValue(r, c, cells.codes[r][c], candies.codes[r][c]);
            // The result is a set of flags, so one square can be noted in more than one tally.
            if (result & Cell::DECODE_BAD_CELL_CODE) {
                badCells.noteBad(r, c);
            }
            if (result & Cell::DECODE_BAD_PIECE_CODE) {
                badCandies.noteBad(r, c);
            }
            if ((result & Cell::DECODE_BLANK_TILE) && r < rows && c < cols) {
                blankTiles.noteBad(r, c);
            }
        }
    }
    if (blankTiles.badInside > 0) {
        reader.warn("\"board\"[%d] \"cells\": %d blank squares carry a belt tile, the first at "
                    "[%d][%d]; no belt is laid there",
                    k, blankTiles.badInside, blankTiles.firstRow, blankTiles.firstCol);
    }
    // Pairs the codes as read with the tally of those that Cell mended, so both arrays share the
    // reporting below. The offending code is looked up in `read` at the position kept in `mended`,
    // because only `read` holds codes.
    const struct {
        const char* key;
        const CodeGrid& read;
        const CodeGrid& mended;
        const char* fallback;
    } grids[] = {{"cells", cells, badCells, "no square"},
                 {"candies", candies, badCandies, "a generated piece"}};
    for (const auto& grid : grids) {
        if (grid.read.badInside > 0) {
            reader.warn("\"board\"[%d] \"%s\": %d squares missing or not integers, the first "
                        "[%d][%d]; read as %s",
                        k, grid.key, grid.read.badInside, grid.read.firstRow, grid.read.firstCol,
                        grid.fallback);
        }
        if (grid.mended.badInside > 0) {
            reader.warn("\"board\"[%d] \"%s\": %d codes the game cannot show, the first %d at "
                        "[%d][%d]; mended",
                        k, grid.key, grid.mended.badInside,
                        grid.read.codes[grid.mended.firstRow][grid.mended.firstCol],
                        grid.mended.firstRow, grid.mended.firstCol);
        }
    }
}

// Entries that are absent keep the 0 from clear(), and entries past STAR_COUNT are ignored. The
// order of the scores is not checked.
void readScores(Level& level, const rapidjson::Value& value, const LevelReader& reader) {
    const rapidjson::Value* scores = reader.findArray(value, "scores", true);
    if (!scores) {
        return;
    }
    if (scores->Size() < static_cast<rapidjson::SizeType>(Level::STAR_COUNT)) {
        reader.warn("\"scores\" has %u entries, %d expected; the rest read as 0", scores->Size(),
                    Level::STAR_COUNT);
    }
    for (int i = 0; i < Level::STAR_COUNT && i < static_cast<int>(scores->Size()); ++i) {
        level.mScores[i] = reader.toInt((*scores)[i], "scores", 0, 0, Level::MAX_SCORE);
    }
}

// Must run after mLevelCandySource has been read and checked, because each entry is compared with
// it to find out whether the source piece is itself a target.
void readTargets(Level& level, const rapidjson::Value& value, const LevelReader& reader) {
    const rapidjson::Value* targets = reader.findArray(value, "targets", true);
    if (!targets) {
        return;
    }
    if (targets->Size() < static_cast<rapidjson::SizeType>(Level::MAX_TARGETS)) {
        reader.warn("\"targets\" has %u entries, %d expected; the rest are empty", targets->Size(),
                    Level::MAX_TARGETS);
    }
    const CandyAndTargetID source = level.mLevelCandySource;
    const bool sourceIsLetter = source == LETTER_1 || source == LETTER_2;
    for (int j = 0; j < Level::MAX_TARGETS && j < static_cast<int>(targets->Size()); ++j) {
        const rapidjson::Value& entry = (*targets)[j];
        if (!entry.IsObject()) {
            reader.warn("\"targets\"[%d] is %s, not an object; left empty", j, typeName(entry));
            continue;
        }
        // The full int range means no clamping, which would turn an unknown kind into a different
        // one.
        const CandyAndTargetID kind = reader.readInt(entry, "target", 0, INT_MIN, INT_MAX, false);
        const int count = reader.readInt(entry, "count", 0, -Level::MAX_TARGET_COUNT,
                                         Level::MAX_TARGET_COUNT, false);
        if (count > 0) {
            if (!isKnownTargetType(kind)) {
                // Kept: dropping it would make the level easier than its author meant.
                reader.warn("\"targets\"[%d] names %d, which no piece serves", j, kind);
            }
            // Kept targets are packed from index 0, so their index can differ from the file's:
            // counts of 0, 5 and 3 fill slots 0 and 1 with 5 and 3. The kind goes into both arrays
            // here because reset() copies only the counts.
            level.mTargets[level.mTargetCount] = {kind, count};
            level.mCurTargets[level.mTargetCount] = {kind, count};
            ++level.mTargetCount;
        }
        // The two letters are one kind of source piece.
        if (kind == source || (sourceIsLetter && (kind == LETTER_1 || kind == LETTER_2))) {
            // This stands outside the count test, so an entry for the source piece marks it as a
            // target even when its count is 0.
            level.mDropIsTarget = true;
            level.mDropTargetCount = count;
        }
    }
}

// Takes each decimal digit as a column number of its own and skips all other characters: "1,3"
// gives 1 and 3, and "13" gives the same. Columns count from 1 here, which is why
// generateNewDropCandy() looks up col + 1.
void readSourceRows(Level& level, const rapidjson::Value& value, const LevelReader& reader) {
    const auto member = value.FindMember("sourceRows");
    if (member == value.MemberEnd()) {
        reader.warn("\"sourceRows\" is missing; read as empty");
        return;
    }
    if (!member->value.IsString()) {
        reader.warn("\"sourceRows\" is %s, not a string; read as empty", typeName(member->value));
        return;
    }
    const char* text = member->value.GetString();
    const rapidjson::SizeType length = member->value.GetStringLength();
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    // Sized first, so that a long string costs one allocation rather than one per 8 digits.
    int digits = 0;
    for (rapidjson::SizeType i = 0; i < length; ++i) {
        digits += isDigit(text[i]);
    }
    level.mSourceRows.reserve(digits);
    for (rapidjson::SizeType i = 0; i < length; ++i) {
        if (isDigit(text[i])) {
            level.mSourceRows.add(text[i] - '0');
        }
    }
}

} // namespace

void Level::init(int id, const rapidjson::Value& value, const std::string& fileName) {
    // Everything read below may leave a default in place, so the previous level's values have to
    // be gone first.
    clear();
    mLevelId = id;
    const LevelReader reader(fileName, id);
    if (!value.IsObject()) {
        reader.warn("is %s, not an object; the level is left empty", typeName(value));
        // Even an empty level needs this call, since clear() does not set mCurMoveCount. With 0
        // moves the level then counts as ended.
        reset();
        return;
    }

    const rapidjson::Value* boards = reader.findArray(value, "board", true);
    readBoardSizes(*this, boards, reader);

    mMoveCount = reader.readInt(value, "movecount", 0, 0, MAX_MOVES, true);
    mColorMask = reader.readInt(value, "color", 0, INT_MIN, INT_MAX, true);
    // Only a warning: the mask is stored unchanged, and getColorCount() and generateNewColor()
    // each treat an empty one as all six colours.
    if ((mColorMask & ALL_COLORS) == 0) {
        reader.warn("\"color\" %d names none of the six colours; new pieces use all six",
                    mColorMask);
    }

    for (int k = 0; k < mBoardCount; ++k) {
        // `boards` cannot be null here, because a board count above 0 is only set from an existing
        // array. Entries that are not objects were already reported by readBoardSizes().
        if ((*boards)[k].IsObject()) {
            decodeBoard(*this, k, (*boards)[k], reader);
        }
    }
    for (int k = 0; k < mBoardCount && k < MAX_BOARDS; ++k) {
        warnOfUnreachableExits(*this, k, reader);
    }
    // An empty mask does not get here, as getColorCount() gives 6 for it; the count is 1 only when
    // exactly one colour bit is set.
    if (getColorCount() == 1 && hasChameleon(*this)) {
        reader.warn("\"color\" %d is a single colour: its chameleons take it and keep it",
                    mColorMask);
    }

    readScores(*this, value, reader);

    // Read without clamping, then replaced by PIECE_NONE if it is unknown or cannot enter through
    // a spawn point. This has to be settled before readTargets(), which would otherwise match
    // targets against a source that is then dropped.
    mLevelCandySource =
        reader.readInt(value, "mLevelCandySource", PIECE_NONE, INT_MIN, INT_MAX, false);
    if (mLevelCandySource != PIECE_NONE && !isKnownCandyType(mLevelCandySource)) {
        reader.warn("\"mLevelCandySource\" %d is not a piece kind; the level has no source piece",
                    mLevelCandySource);
        mLevelCandySource = PIECE_NONE;
    } else if (mLevelCandySource != PIECE_NONE && !canComeFromSpawnPoint(mLevelCandySource)) {
        reader.warn("\"mLevelCandySource\" %d cannot come in through a spawn point (a cover, a "
                    "two-by-two or a fixed piece); the level has no source piece",
                    mLevelCandySource);
        mLevelCandySource = PIECE_NONE;
    }

    readTargets(*this, value, reader);
    readSourceRows(*this, value, reader);
    mDropProb = reader.readInt(value, "prob", 0, 0, MAX_DROP_PROB, false);
    reset();
}

// Puts the loaded values, counters and cells back to their defaults, including boards and targets
// beyond the current counts. The running move count is left to reset(), which init() calls on both
// of its ways out.
void Level::clear() {
    mLevelId = 0;
    mBoardCount = 0;
    mMoveCount = 0;
    mColorMask = 0;
    mTargetCount = 0;
    mStarCount = 0;
    mFailed = false;
    mLevelCandySource = PIECE_NONE;
    mDropProb = 0;
    mDropCount = 0;
    mSourceColumnCount = 0;
    mDropTargetCount = 0;
    mDropIsTarget = false;
    mSourceRows.clear();
    for (int k = 0; k < MAX_BOARDS; ++k) {
        mBoardHeight[k] = 0;
        mBoardWidth[k] = 0;
    }
    for (auto& row : mCells) {
        for (auto& column : row) {
            for (Cell& cell : column) {
                cell.init();
            }
        }
    }
    for (int i = 0; i < MAX_TARGETS; ++i) {
        mTargets[i] = LevelTarget();
        mCurTargets[i] = LevelTarget();
    }
    for (int& score : mScores) {
        score = 0;
    }
}

// Refills the moves and the remaining target counts from the loaded values and takes back a
// failure. Target kinds need no copying, since readTargets() wrote them to both arrays.
void Level::reset() {
    mCurMoveCount = mMoveCount;
    mFailed = false;
    for (int i = 0; i < mTargetCount; ++i) {
        mCurTargets[i].count = mTargets[i].count;
    }
}

// Tells only that play must stop, not how it went: a level won with moves left is not ended by
// this test, so winning has to be asked of isSuccess().
bool Level::isEnded() const {
    return mCurMoveCount <= 0 || mFailed;
}

// A target is met at 0 or below, so collecting more than was asked does no harm. A level without
// targets counts as a success from the start.
bool Level::isSuccess() const {
    for (int i = 0; i < mTargetCount; ++i) {
        if (mCurTargets[i].count > 0) {
            return false;
        }
    }
    return true;
}

int Level::getColorCount() const {
    // Bits outside the six colours are masked off before counting: a mask of 5 (binary 101) gives
    // 2.
    const int colors = __builtin_popcount(static_cast<unsigned>(mColorMask & ALL_COLORS));
    return colors > 0 ? colors : COLOR_COUNT;
}

CandyAndTargetID Level::generateNewColor() const {
    // Without this case the loop below would never end, since no draw could match an empty mask.
    if ((mColorMask & ALL_COLORS) == 0) {
        return Math::random(COLOR_COUNT) + 1;
    }
    // Draws from all six colours and throws away those the mask lacks, which leaves the allowed
    // ones equally likely. Colour n is bit n - 1, so a mask of 5 allows colours 1 and 3. The
    // number of draws varies from call to call.
    for (;;) {
        const int color = Math::random(COLOR_COUNT) + 1;
        if (mColorMask & (1 << (color - 1))) {
            return color;
        }
    }
}

// Chooses between the source piece and a plain colour. Without a source the answer is a colour;
// with source columns listed, only those columns can yield the source and mDropProb plays no part;
// otherwise mDropProb decides for any column. A null cell counts as column -1.
CandyAndTargetID Level::generateNewDropCandy(const Cell* cell) {
    const int col = cell ? cell->mCol : -1;
    if (mLevelCandySource == PIECE_NONE) {
        return generateNewColor();
    }
    if (!mSourceRows.isEmpty()) {
        // A source column yields the source piece; the one-in-one draw is kept so that the
        // random sequence stays what the levels were tuned with. It stops after the
        // target's count and five more (five when no target takes them): a column over an
        // exit would otherwise feed it for ever and the board never come to rest.
        if (mSourceRows.contains(col + 1) && Math::random(1) == 0 &&
            mSourceColumnCount < mDropTargetCount + SOURCE_SPARE) {
            // One counter serves all source columns together: with a target count of 10 and 5
            // spare, they yield 15 source pieces between them. The draw sits before the cap in the
            // condition, so it is still made once the cap is reached.
            ++mSourceColumnCount;
            return mLevelCandySource;
        }
        return generateNewColor();
    }
    // The first test also keeps the division from dividing by 0. The division drops its remainder,
    // so the chance moves in steps: 30 gives 100 / 30 = 3, one in three, and every value from 51
    // to 100 gives 1, which always passes.
    if (mDropProb <= 0 || Math::random(100 / mDropProb) != 0) {
        return generateNewColor();
    }
    // Counting stops once past the cap: the answer cannot change, and the count cannot
    // overflow however long the attempt runs.
    if (mDropIsTarget && mDropCount <= mDropTargetCount + SOURCE_SPARE) {
        ++mDropCount;
    }
    // With a target count of 10 the limit is 15: the 15th source piece raises the count to 15 and
    // is given, while the next raises it to 16 and becomes a colour. When the source is not a
    // target nothing is counted here, so this cap does not take effect.
    if (mDropTargetCount + SOURCE_SPARE >= mDropCount) {
        return mLevelCandySource;
    }
    return generateNewColor();
}

// Checks against the full grid and not the board's own height and width, so a position outside a
// small board still gives a cell. Callers have to handle null for positions off the grid.
Cell* Level::getCell(int row, int col, int board) {
    if (row < 0 || row >= GRID_ROWS || col < 0 || col >= GRID_COLS || board < 0 ||
        board >= MAX_BOARDS) {
        return nullptr;
    }
    return &mCells[row][col][board];
}

const Cell* Level::getCell(int row, int col, int board) const {
    // The cast lets both versions share one bounds check; the other version changes nothing, and
    // the pointer is handed back as const.
    return const_cast<Level*>(this)->getCell(row, col, board);
}

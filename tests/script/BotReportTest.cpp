// What the bot tells level designers: the mechanics a level uses and which it is the first
// to use, the report page, and `tavrona bot --report` with its board pictures.
#include "script/BotReport.h"

#include "ScriptFixture.h"
#include "engine/render/PngCodec.h"
#include "script/LevelMechanics.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// One 10 x 9 grid of codes: `inside(row, col)` on a rows x cols board, `outside` elsewhere.
std::string grid(int rows, int cols, const std::function<long(int, int)>& inside, long outside) {
    // The text has 10 rows of 9 codes whatever the board's size, so a 5 x 5 board takes 25 codes
    // from `inside` and 65 from `outside`. `inside` is never called with a row or column beyond
    // the board.
    std::string text = "[";
    for (int r = 0; r < 10; ++r) {
        text += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c) {
            text += (c ? "," : "") + std::to_string(r < rows && c < cols ? inside(r, c) : outside);
        }
        text += "]";
    }
    return text + "]";
}

// Rows come first in the arguments, as in `grid`, though the JSON puts the width first. Cells
// beyond the board get code 2 and candies there code 0.
std::string board(int rows, int cols, const std::function<long(int, int)>& cells,
                  const std::function<long(int, int)>& candies) {
    return "{\"Width\":" + std::to_string(cols) + ",\"Height\":" + std::to_string(rows) +
           ",\"cells\":" + grid(rows, cols, cells, 2) +
           ",\"candies\":" + grid(rows, cols, candies, 0) + "}";
}

// `colours` goes out as a bit mask, not a count: 7 has three bits set and is reported as "3
// colours", 15 has four and is "4 colours". `boards` may hold several board objects joined by
// commas, and `source` 0 adds no source pieces to the mechanics.
std::string level(const std::string& boards, int colours, const std::string& targets,
                  int source = 0) {
    return "{\"board\":[" + boards + "],\"movecount\":20,\"color\":" + std::to_string(colours) +
           ",\"scores\":[100,200,300],\"mLevelCandySource\":" + std::to_string(source) +
           ",\"targets\":[" + targets + "],\"sourceRows\":\"\",\"prob\":0}";
}

// Both lists fill four slots, with zeros in the unused ones. Level 1 carries this list and reports
// no target mechanic, so a single target is not named, while the list below gives "2 targets".
const char* const kOneTarget = "{\"target\":1,\"count\":10},{\"target\":0,\"count\":0},"
                               "{\"target\":0,\"count\":0},{\"target\":0,\"count\":0}";
const char* const kTwoTargets = "{\"target\":1,\"count\":10},{\"target\":92,\"count\":3},"
                                "{\"target\":0,\"count\":0},{\"target\":0,\"count\":0}";

// The plain level is built from these codes alone and reports just its colours, so neither 3 in
// the top row nor 0 below it counts as a mechanic.
long spawnOnTop(int row, int) {
    return row == 0 ? 3 : 0;
}
long generated(int, int) {
    return 0;
}

// Level 1: plain, three colours. Level 2: four colours, a hole, ice, a time bomb. Level 3:
// the same colours and a hole again, then wire, a conveyor, a tutorial square, a source
// piece, two targets and a second board.
std::string mechanicsCatalogue() {
    const std::string plain = board(5, 5, spawnOnTop, generated);
    const std::string second = board(
        5, 5,
        [](int row, int col) -> long {
            if (row == 2 && col == 2) {
                return 1; // a hole
            }
            if (row == 3 && col == 1) {
                // One cell code carries both features in separate decimal places: 9000 + 300000000
                // = 300009000. The reader has to split it to find the conveyor and the tutorial
                // square.
                return 9 * 1000 + 3 * 100000000L; // a conveyor tile, a tutorial square
            }
            return spawnOnTop(row, col);
        },
        [](int row, int col) -> long {
            if (row == 1 && col == 1) {
                // Wire sits in the same thousands place as the ice of the level below, 81 against
                // 9, so the two are told apart by value and not by position.
                return 81 * 1000; // wire, one layer
            }
            return generated(row, col);
        });
    const std::string icy = board(
        5, 5,
        [](int row, int col) -> long { return row == 2 && col == 2 ? 1 : spawnOnTop(row, col); },
        [](int row, int col) -> long {
            if (row == 1 && col == 1) {
                return 9 * 1000; // ice, one layer
            }
            if (row == 4 && col == 4) {
                return 3 * 1000000 + 11; // a time bomb
            }
            return generated(row, col);
        });
    // The array order sets the level numbers: plain, icy, then the level with two boards. In that
    // last one `second` is the first board and `plain` the one after it, so the holes, wire and
    // conveyor are found on the first.
    return "{\"levels\":[" + level(plain, 7, kOneTarget) + "," + level(icy, 15, kOneTarget) + "," +
           level(second + "," + plain, 15, kTwoTargets, 71) + "]}";
}

class BotReportTest : public ScriptFixture {};

TEST_F(BotReportTest, MechanicsAreNamedInOneOrderAndIntroducedOnce) {
    // The level lists are compared as vectors, so the order of the names matters as well as their
    // presence. A new mechanic has to keep its place among these.
    ASSERT_TRUE(LevelManager::getInstance()->loadFromString(mechanicsCatalogue(), "mechanics"));
    const LevelManager& levels = *LevelManager::getInstance();
    const std::vector<std::vector<std::string>> expected = {
        {"3 colours"},
        {"4 colours", "holes", "ice", "time bombs"},
        {"4 colours", "holes", "wire", "source pieces", "conveyors", "second board", "tutorial",
         "2 targets"},
    };
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        // Levels are numbered from 1 but fetched by index from 0, hence the subtraction here and
        // in the lookup of the expected list.
        const std::unique_ptr<Level> decoded = levels.getLevel(number - 1);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(LevelMechanics::of(*decoded), expected[number - 1]);
    }
    const std::vector<std::vector<std::string>> fresh = {
        {"3 colours"},
        {"4 colours", "holes", "ice", "time bombs"},
        {"wire", "source pieces", "conveyors", "second board", "tutorial", "2 targets"},
    };
    // The range is given in level numbers and includes both ends. Level 3 loses "4 colours" and
    // "holes" here because level 2 already had them.
    EXPECT_EQ(LevelMechanics::introduced(levels, 1, 3), fresh);
    // A later range still counts what came before it.
    EXPECT_EQ(LevelMechanics::introduced(levels, 3, 3),
              (std::vector<std::vector<std::string>>{fresh[2]}));
}

TEST_F(BotReportTest, ThePageShowsEveryLevelAndEscapesWhatComesFromOutside) {
    BotReportInput input;
    input.options.from = 4;
    input.options.to = 6;
    input.options.runs = 2;
    input.levelsName = "levels <b>&\"x\".json";
    for (int level = 4; level <= 6; ++level) {
        BotLevelStats s;
        s.level = level;
        s.runs = 2;
        // Wins run 0, 1, 2 over levels 4 to 6, which with two runs each gives 0%, 50% and 100%.
        // The percentages looked for in the page come from this.
        s.wins = level - 4;
        s.movesLeftWhenWon = 9;
        input.stats.push_back(s);
    }
    // Both lists run parallel to `stats`, so index 0 is level 4. Level 5 introduces nothing and
    // has an empty picture path, which exercises the gaps in the middle of the range.
    input.introduced = {{"ice"}, {}, {"wire", "2 targets"}};
    input.boards = {"r-boards/level-0004.png", "", "r-boards/level-0006.png"};
    input.note = "Some boards have no picture (no <GL>).";
    const std::string page = BotReport::render(input);

    EXPECT_NE(page.find("levels &lt;b&gt;&amp;&quot;x&quot;.json"), std::string::npos);
    // The escaped name alone would not prove that the raw one is absent, so the unescaped markup
    // is searched for too.
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
    EXPECT_NE(page.find("no &lt;GL&gt;"), std::string::npos);
    for (int level = 4; level <= 6; ++level) {
        EXPECT_NE(page.find("id=\"level-" + std::to_string(level) + "\""), std::string::npos);
    }
    EXPECT_NE(page.find("<img src=\"r-boards/level-0004.png\""), std::string::npos);
    EXPECT_NE(page.find("<img src=\"r-boards/level-0006.png\""), std::string::npos);
    EXPECT_NE(page.find("no picture"), std::string::npos);
    EXPECT_NE(page.find("100% (2 of 2)"), std::string::npos);
    EXPECT_NE(page.find("level 6: wire, 2 targets"), std::string::npos);
    // One dashed mark for each level that introduces something, one dot for every level.
    size_t marks = 0;
    for (size_t at = page.find("stroke-dasharray"); at != std::string::npos;
         at = page.find("stroke-dasharray", at + 1)) {
        ++marks;
    }
    // Levels 4 and 6 introduce something and level 5 does not, so its empty list must leave no
    // mark.
    EXPECT_EQ(marks, 2u);
    EXPECT_NE(page.find("<title>level 5: 50% won</title>"), std::string::npos);
    // The folder name is the page's path with its extension replaced by "-boards". The short form
    // drops the directory, which suits links relative to the page, and a path without an extension
    // just gets the suffix.
    EXPECT_EQ(BotReport::boardsFolder("out/r.html"), "out/r-boards");
    EXPECT_EQ(BotReport::boardsFolderName("out/r.html"), "r-boards");
    EXPECT_EQ(BotReport::boardsFolder("page"), "page-boards");
}

TEST_F(BotReportTest, TheProgramWritesThePageAndABoardPictureForEachLevel) {
    const std::string page = mTemp.file("report.html");
    // The window module's GL libraries keep a few blocks to the end of the process.
    const Result result = runShell("LSAN_OPTIONS=suppressions='" + std::string(TAVRONA_TEST_DATA) +
                                   "/../gl/lsan.supp' '" + programPath() + "' bot --assets '" +
                                   assetsDir() + "' --levels '" + dataPath("levels.json") +
                                   "' --runs 2 --jobs 2 --json --report '" + page + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    // With --json the table goes to standard output while the page goes to its own file, and the
    // introduced mechanics appear in the JSON as well.
    EXPECT_NE(result.out.find("\"introduces\":[\"3 colours\"]"), std::string::npos) << result.out;
    const std::string html = readFile(page);
    for (int level = 1; level <= 4; ++level) {
        EXPECT_NE(html.find("id=\"level-" + std::to_string(level) + "\""), std::string::npos);
    }
    // A single missing picture is enough to take the branch without GL. The exit status was
    // already required to be 0, so missing pictures are a warning and not a failure.
    const bool drawn = html.find("no picture") == std::string::npos;
    if (!drawn) {
        // Without GL the page still comes, and says why its pictures are missing.
        EXPECT_NE(html.find("Some boards have no picture"), std::string::npos);
        EXPECT_NE(result.err.find("warning"), std::string::npos);
        GTEST_SKIP() << "no GL here: " << result.err;
    }
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        // Level numbers are padded to four digits, level 3 being level-0003.png. The literal zeros
        // here hold for one-digit levels, which the four fixture levels are. The same relative
        // name serves as the link in the page and as the file beside it.
        const std::string name = "report-boards/level-000" + std::to_string(level) + ".png";
        EXPECT_NE(html.find("<img src=\"" + name + "\""), std::string::npos);
        const std::string bytes = readFile(mTemp.file(name));
        PngCodec::Image picture;
        std::string error;
        ASSERT_TRUE(
            PngCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), picture, error))
            << error;
        // The fixture boards are 3 or 4 cells square: the picture is about square and shows
        // more than one colour.
        EXPECT_GT(picture.width, 40);
        // The cast keeps the division from truncating to a whole number. A picture 220 wide and
        // 200 high gives 1.1 and passes.
        EXPECT_NEAR(static_cast<double>(picture.width) / picture.height, 1.0, 0.2);
        std::set<uint32_t> colours;
        // The step of 28 bytes samples one pixel in seven. Testing `i + 3 < size` rather than
        // subtracting from the unsigned size keeps an empty buffer from wrapping round.
        for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 7) {
            colours.insert(static_cast<uint32_t>(picture.rgba[i]) << 16 |
                           static_cast<uint32_t>(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2]);
        }
        // Alpha is left out of the packed value, so a picture of one flat colour would give a
        // single entry however its transparency varied.
        EXPECT_GT(colours.size(), 20u);
    }
}

TEST_F(BotReportTest, AReportThatCannotBeWrittenIsRefusedBeforeAnyPlay) {
    // One path lies in a folder that does not exist, the other is the temporary folder itself,
    // which cannot be written as a file. The first is spelled as a std::string so that both list
    // elements have one type, which the loop's braced list needs.
    for (const std::string& path : {std::string("/nonexistent/folder/r.html"), mTemp.path()}) {
        SCOPED_TRACE(path);
        const Result result =
            runShell("'" + programPath() + "' bot --assets '" + assetsDir() + "' --levels '" +
                     dataPath("levels.json") + "' --runs 1 --jobs 1 --report '" + path + "'");
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("cannot write the report"), std::string::npos) << result.err;
        // Empty output shows that the refusal came without any table being printed.
        EXPECT_EQ(result.out, "");
    }
}

} // namespace

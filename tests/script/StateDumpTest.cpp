/*
 * Runs short scripts through the fixture and checks the JSON line they print: `dump` with and
 * without a level loaded, and `dump-level`, which decodes a level's cells. Each test asserts the
 * run's status before it reads the output, then parses it into a document; cell arrays become a
 * Grid and are compared whole. The two commands describe the same level 2 with different numbers,
 * so their expected grids are not interchangeable.
 */
#include "script/StateDump.h"

#include "ScriptFixture.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

class StateDumpTest : public ScriptFixture {
protected:
    // The one JSON line of `text`, parsed.
    static rapidjson::Document parse(const std::string& text) {
        rapidjson::Document document;
        // EXPECT, because a fatal assertion needs a function returning void. The first newline
        // must be the last character. On empty text both sides equal npos, so this check passes
        // and the parse error below reports the problem.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        document.Parse(text.c_str());
        EXPECT_FALSE(document.HasParseError()) << text;
        EXPECT_TRUE(document.IsObject()) << text;
        return document;
    }

    // Turns an array of rows into vectors indexed [row][column]. Row lengths are kept as they
    // come, so comparing two grids checks the shape as well as the values.
    static std::vector<std::vector<int>> grid(const rapidjson::Value& value) {
        std::vector<std::vector<int>> rows;
        for (const auto& row : value.GetArray()) {
            rows.emplace_back();
            for (const auto& cell : row.GetArray()) {
                rows.back().push_back(cell.GetInt());
            }
        }
        return rows;
    }
};

using Grid = std::vector<std::vector<int>>;

TEST_F(StateDumpTest, DumpShowsPiecesCoversBlanksAndCounters) {
    // Level 2: a blank at (1, 1), a red under ice at (1, 0), an empty square at (0, 2) that
    // nothing can fall into.
    const Result result = run("level 2\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const rapidjson::Document dump = parse(result.out);
    EXPECT_EQ(dump["level"].GetInt(), 2);
    EXPECT_EQ(dump["board"].GetInt(), 0);
    EXPECT_EQ(dump["rows"].GetInt(), 3);
    EXPECT_EQ(dump["cols"].GetInt(), 3);
    EXPECT_EQ(dump["moves"].GetInt(), 3);
    EXPECT_EQ(dump["score"].GetInt(), 0);
    EXPECT_EQ(dump["stars"].GetInt(), 0);
    // The blank reads -1 and the empty square 0, while the iced piece at (1, 0) keeps its own 1.
    // The ice itself appears in `covers` as 92, the id of the first target.
    EXPECT_EQ(grid(dump["pieces"]), (Grid{{2, 2, 0}, {1, -1, 3}, {1, 1, 3}}));
    EXPECT_EQ(grid(dump["covers"]), (Grid{{0, 0, 0}, {92, 0, 0}, {0, 0, 0}}));
    const auto& targets = dump["targets"];
    // Fatal, because the lines below index both targets.
    ASSERT_EQ(targets.Size(), 2u);
    EXPECT_EQ(targets[0]["id"].GetInt(), 92);
    EXPECT_EQ(targets[0]["count"].GetInt(), 1);
    EXPECT_EQ(targets[1]["id"].GetInt(), 2);
    EXPECT_EQ(targets[1]["count"].GetInt(), 2);
    for (const char* flag : {"paused", "ended", "bonus", "failed"}) {
        EXPECT_FALSE(dump[flag].GetBool()) << flag;
    }
    EXPECT_STREQ(dump["verdict"].GetString(), "none");
    EXPECT_TRUE(dump["atRest"].GetBool());
    EXPECT_TRUE(dump["state"].IsString());
    EXPECT_TRUE(dump["cooldown"].IsNumber());
}

TEST_F(StateDumpTest, DumpWithoutABoardHoldsTheScreenAndTheProgressOnly) {
    const Result result = run("dump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    // Comparing the whole text also pins the order of the fields and the lack of spaces, so a
    // field added to the dump must be added here.
    EXPECT_EQ(result.out, "{\"scene\":\"none\",\"dialogs\":[],\"music\":false,\"frame\":0,"
                          "\"coins\":200,\"topLevel\":1,\"boosters\":{\"hammer\":3,\"line\":3,"
                          "\"bomb\":3,\"colour\":3},\"dailyDay\":1}\n");
    const rapidjson::Document dump = parse(result.out);
    for (const char* field : {"level", "rows", "state", "verdict", "atRest", "pieces"}) {
        EXPECT_FALSE(dump.HasMember(field)) << field;
    }
}

TEST_F(StateDumpTest, DumpLevelDecodesEveryCellField) {
    const Result result = run("dump-level 2\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const rapidjson::Document level = parse(result.out);
    EXPECT_EQ(level["level"].GetInt(), 2);
    EXPECT_EQ(level["moves"].GetInt(), 3);
    EXPECT_EQ(level["colorMask"].GetInt(), 7);
    EXPECT_EQ(level["targets"].Size(), 2u);
    EXPECT_EQ(level["scores"][2].GetInt(), 300);
    ASSERT_EQ(level["boards"].Size(), 1u);
    const auto& board = level["boards"][0];
    EXPECT_EQ(board["rows"].GetInt(), 3);
    EXPECT_EQ(board["cols"].GetInt(), 3);
    // 170 is a square left empty; the ice is a cover, not the piece.
    EXPECT_EQ(grid(board["piece"]), (Grid{{2, 2, 170}, {1, 0, 3}, {1, 1, 3}}));
    // The blank has a layer of its own here, so `piece` holds 0 at (1, 1) where `dump` shows -1.
    EXPECT_EQ(grid(board["blank"]), (Grid{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}));
    EXPECT_EQ(grid(board["ice"]), (Grid{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
    for (const char* field : {"source", "passable", "bubble", "wire", "exit", "bombTime",
                              "conveyor", "flow", "moveKind"}) {
        EXPECT_EQ(grid(board[field]), (Grid{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})) << field;
    }
    // Filled with -1 rather than 0, so this field cannot join the loop above.
    EXPECT_EQ(grid(board["tutorialStep"]), (Grid{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}));
}

} // namespace

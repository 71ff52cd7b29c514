// Falls along lanes of mixed flows through the script driver, on small boards drawn as
// BoardPicture.h says (no spawn point, so nothing refills a hole).
//
// Lanes can feed each other in a circle: two cells each other's diagonal source (a lane
// flowing up beside one flowing down, or one flowing left beside one flowing up), or a
// ring of lanes. A hole in such a circle can only be filled by a piece that left it;
// carried round and round, the pieces kept the board from ever coming to rest and made
// every frame slower than the last. The board must rest within a few frames and stay as
// it rests.
#include "PictureFixture.h"

#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace picture;

// Four seconds of game time: a board that never comes to rest fails the run here, long
// before the driver's own limit.
constexpr uint64_t kFrameBudget = 240;

class DropScriptTest : public PictureFixture {
protected:
    struct Rest {
        bool atRest = false;
        std::vector<std::vector<int>> pieces;
    };

    Rest readRest() {
        const Result result = run("dump\n");
        EXPECT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        rapidjson::Document json;
        json.Parse(result.out.c_str());
        Rest rest;
        if (!json.IsObject()) {
            ADD_FAILURE() << "no dump: " << result.out;
            return rest;
        }
        rest.atRest = json["atRest"].GetBool();
        for (const auto& row : json["pieces"].GetArray()) {
            rest.pieces.emplace_back();
            for (const auto& value : row.GetArray()) {
                rest.pieces.back().push_back(value.GetInt());
            }
        }
        return rest;
    }

    // Plays `script` on level 1 of `levelsPath` within the frame budget, then checks the
    // board rests and stays as it rested for another second.
    Rest playToRest(const std::string& levelsPath, const std::string& script) {
        freshStage();
        EXPECT_TRUE(LevelManager::getInstance()->loadFile(levelsPath));
        mRunner->setFrameBudget(kFrameBudget);
        const Result result = run(script);
        EXPECT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        const Rest rested = readRest();
        EXPECT_TRUE(rested.atRest);
        const Result later = run("frames 60\n");
        EXPECT_EQ(later.status, ScriptRunner::STATUS_OK) << later.err;
        const Rest after = readRest();
        EXPECT_TRUE(after.atRest);
        EXPECT_EQ(after.pieces, rested.pieces) << "a piece still swings";
        return after;
    }
};

struct Case {
    const char* name;
    Picture board;
    Picture rested;
};

// The circle is the first two columns: a pair of cells top left and bottom right (or
// bottom left and top right), the other two squares flowing so that they feed neither;
// or all four as a ring. The pair of reds on the right, over walls, keeps a move on the
// board (no shuffle).
const Case szPairCases[] = {
    {"a lane flowing up beside one flowing down",
     {".^ G> # R R", "B R # # #"},
     {"R G # R R", "B 0 # # #"}},
    {"a lane flowing left beside one flowing up",
     {"G^ R^ # R R", ".< B> # # #"},
     {"G 0 # R R", "R B # # #"}},
    // Each piece goes on round the ring until the next cell is one it left.
    {"a ring of four lanes with a hole", {".> G # R R", "B^ R< # # #"}, {"G R # R R", "0 B # # #"}},
};

TEST_F(DropScriptTest, LanesThatFeedEachOtherInACircleComeToRest) {
    for (const Case& test : szPairCases) {
        SCOPED_TRACE(test.name);
        const std::string path = mTemp.file("pair.json");
        std::ofstream(path, std::ios::binary) << levelFile(Fixture{test.board});
        const Rest rest = playToRest(path, "seed 1\nlevel 1\n");
        std::vector<std::vector<int>> pieces;
        std::vector<std::vector<int>> covers;
        expectedGrids(test.rested, pieces, covers);
        EXPECT_EQ(rest.pieces, pieces);
    }
}

TEST_F(DropScriptTest, AMoveThatEmptiesSuchAPairLeavesTheBoardAtRest) {
    // The board where the fault was found: the move empties the lane beside the pair.
    playToRest(std::string(TAVRONA_TEST_DATA) + "/board/features.json",
               "seed 7000\nlevel 1\ntap 5 4\n");
}

} // namespace

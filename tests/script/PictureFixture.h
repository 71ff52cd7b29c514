// A script fixture for boards drawn as BoardPicture.h says: it starts one as level 1 of a
// catalogue of its own, reads the driver's dump back, and compares the board with a
// picture.
#pragma once

#include "BoardPicture.h"
#include "ScriptFixture.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace picture {

// One step of a case: what is done, then what the board shows. A step whose score is
// NO_SCORE leaves the score unchecked (a special piece's own points are not the
// blockers' business).
constexpr int NO_SCORE = -1;

struct Step {
    std::string action; // a script line, or "line R C", "bomb R C", ... for a booster
    Picture after;
    int score;                  // points the step adds
    std::vector<int> targets{}; // counts still to collect, in bar order
};

struct Case {
    const char* name;
    Fixture fixture;
    std::vector<Step> steps;
};

} // namespace picture

class PictureFixture : public ScriptFixture {
protected:
    // What the dump says of the board and the level.
    struct Dump {
        int board = 0;
        std::string step; // "(none)" on a level of one board, which shows no step
        std::vector<std::vector<int>> pieces;
        std::vector<std::vector<int>> covers;
        int score = 0;
        int moves = 0;
        std::vector<int> targets;
        std::string verdict;
    };

    // Starts `fixture` as level 1 of a catalogue of its own, on a fresh stage.
    void start(const picture::Fixture& fixture, int seed = 1) {
        freshStage();
        mLog.clear();
        const std::string path = mTemp.file("pictured.json");
        std::ofstream(path, std::ios::binary) << picture::levelFile(fixture);
        ASSERT_TRUE(LevelManager::getInstance()->loadFile(path));
        const Result result = run("seed " + std::to_string(seed) + "\nlevel 1\n");
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    }

    // Runs script lines; `line R C`, `bomb R C`, `colour R C` and `hammer R C` use that
    // booster on (R, C) through the booster bar, as a player does (the stock granted
    // first).
    void act(const std::string& action) {
        std::istringstream words(action);
        std::string verb;
        words >> verb;
        std::string script = action + "\n";
        if (verb == "line" || verb == "bomb" || verb == "colour" || verb == "hammer") {
            script = "grant booster " + verb + " 1\nbooster " + action + "\n";
        }
        const Result result = run(script);
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << action << ": " << result.err;
    }

    Dump dump() {
        const Result result = run("dump\n");
        EXPECT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        rapidjson::Document json;
        json.Parse(result.out.c_str());
        Dump state;
        if (!json.IsObject()) {
            ADD_FAILURE() << "no dump: " << result.out;
            return state;
        }
        auto grid = [&json](const char* key) {
            std::vector<std::vector<int>> rows;
            for (const auto& row : json[key].GetArray()) {
                rows.emplace_back();
                for (const auto& value : row.GetArray()) {
                    rows.back().push_back(value.GetInt());
                }
            }
            return rows;
        };
        state.board = json["board"].GetInt();
        state.step = json.HasMember("step") ? json["step"].GetString() : "(none)";
        state.pieces = grid("pieces");
        state.covers = grid("covers");
        state.score = json["score"].GetInt();
        state.moves = json["moves"].GetInt();
        for (const auto& target : json["targets"].GetArray()) {
            state.targets.push_back(target["count"].GetInt());
        }
        state.verdict = json["verdict"].GetString();
        return state;
    }

    // Starts the case's board and plays its steps, checking the dump after each.
    void play(const picture::Case& test) {
        SCOPED_TRACE(test.name);
        start(test.fixture);
        int score = dump().score;
        for (const picture::Step& step : test.steps) {
            SCOPED_TRACE(step.action);
            act(step.action);
            const Dump state = dump();
            expectBoard(state, step.after);
            if (step.score != picture::NO_SCORE) {
                EXPECT_EQ(state.score - score, step.score);
            }
            if (!step.targets.empty()) {
                EXPECT_EQ(state.targets, step.targets);
            }
            score = state.score;
        }
    }

    static void expectBoard(const Dump& state, const picture::Picture& expected) {
        std::vector<std::vector<int>> pieces;
        std::vector<std::vector<int>> covers;
        picture::expectedGrids(expected, pieces, covers);
        EXPECT_EQ(state.pieces, pieces) << "pieces";
        EXPECT_EQ(state.covers, covers) << "covers";
    }
};

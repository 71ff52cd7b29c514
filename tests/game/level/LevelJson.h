// Builders of level-file text for the level tests: a valid level by default, with any
// member replaced or removed by name, so each case shows only what it breaks.
#pragma once

#include "engine/core/Log.h"
#include "level/Level.h"

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace leveltest {

// One 10 × 9 array: `code` inside rows × cols, `outside` elsewhere.
inline std::string codeGrid(int rows, int cols, int code, int outside) {
    std::string text = "[";
    for (int r = 0; r < 10; ++r) {
        text += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c) {
            text += (c ? "," : "") + std::to_string(r < rows && c < cols ? code : outside);
        }
        text += "]";
    }
    return text + "]";
}

// A board object; its top row carries spawn points (cell kind 3).
inline std::string boardJson(int rows, int cols) {
    std::string cells = codeGrid(rows, cols, 0, 2);
    for (int c = 0; c < cols; ++c) {
        cells[2 + 2 * c] = '3';
    }
    return "{\"Width\":" + std::to_string(cols) + ",\"Height\":" + std::to_string(rows) +
           ",\"cells\":" + cells + ",\"candies\":" + codeGrid(rows, cols, 0, 0) + "}";
}

inline std::string targetsJson(const std::vector<std::pair<int, int>>& targets) {
    std::string text = "[";
    for (size_t i = 0; i < targets.size(); ++i) {
        text += (i ? "," : "") + std::string("{\"target\":") + std::to_string(targets[i].first) +
                ",\"count\":" + std::to_string(targets[i].second) + "}";
    }
    return text + "]";
}

using Members = std::map<std::string, std::string>;

// A small valid level: one 9 × 9 board, 20 moves, three colours, ten reds to collect.
inline Members validLevel() {
    return {{"board", "[" + boardJson(9, 9) + "]"},
            {"movecount", "20"},
            {"color", "7"},
            {"scores", "[1000,2000,3000]"},
            {"mLevelCandySource", "0"},
            {"targets", targetsJson({{1, 10}, {0, 0}, {0, 0}, {0, 0}})},
            {"sourceRows", "\"\""},
            {"prob", "0"}};
}

inline std::string levelJson(const Members& members) {
    std::string text = "{";
    for (const auto& [key, value] : members) {
        text += (text.size() > 1 ? ",\"" : "\"") + key + "\":" + value;
    }
    return text + "}";
}

inline std::string catalogueJson(const std::vector<std::string>& levels) {
    std::string text = "{\"levels\":[";
    for (size_t i = 0; i < levels.size(); ++i) {
        text += (i ? "," : "") + levels[i];
    }
    return text + "]}";
}

// Decodes a level object given as text as level 1.
inline std::unique_ptr<Level> decode(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    auto level = std::make_unique<Level>();
    level->init(1, document, "test.json");
    return level;
}

inline std::unique_ptr<Level> decode(const Members& members) {
    return decode(levelJson(members));
}

// Collects warnings instead of printing them; puts the previous sink back.
class WarningCapture {
public:
    WarningCapture() {
        mPrevious = setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
            if (level == LogLevel::Warning || level == LogLevel::Error) {
                mWarnings.push_back(text);
            }
        });
    }
    ~WarningCapture() { setLogSink(mPrevious); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    const std::vector<std::string>& warnings() const { return mWarnings; }
    // The warnings, one per line, for failure messages.
    std::string text() const {
        std::string all;
        for (const std::string& warning : mWarnings) {
            all += warning + "\n";
        }
        return all;
    }

private:
    LogSink mPrevious;
    std::vector<std::string> mWarnings;
};

} // namespace leveltest

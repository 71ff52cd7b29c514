// BotReport: one HTML page for level designers about a bot's run over the catalogue: the
// win-rate curve with the levels where each mechanic first appears, then a card per level
// with its figures (win rate, moves left when won, stars, score, out of moves, lost), what
// it introduces and a picture of its board at the start.
//
// Decisions a reader must know:
// - The page stands alone: the curve is inline SVG, the style inline CSS, no script; the
//   board pictures are PNG files beside it, named by relative paths, so the page and its
//   folder can be copied or served as they are.
// - The figures are the bot's own sums (LevelBot), the same on every machine; moves per
//   second, which is not, is left out.
// - Every text that comes from outside (the level file's path) is escaped for HTML.
//
// Ownership: nothing kept; write() reads what it is given.
#pragma once

#include "script/LevelBot.h"

#include <string>
#include <vector>

struct BotReportInput {
    BotOptions options;
    std::string levelsName; // the level file as the page names it
    std::vector<BotLevelStats> stats;
    std::vector<std::vector<std::string>> introduced; // one entry a level of stats
    // The board picture of each level of stats, relative to the page; "" for none.
    std::vector<std::string> boards;
    // Said under the curve when not empty (why the pictures are missing, say).
    std::string note;
};

class BotReport {
public:
    // The whole page.
    static std::string render(const BotReportInput& input);
    // render() into `path`; false with the reason in `error`.
    static bool write(const std::string& path, const BotReportInput& input, std::string& error);

    // Where the board pictures of the page at `path` go: "x/report.html" gives
    // "x/report-boards", and the page names them "report-boards/NAME".
    static std::string boardsFolder(const std::string& path);
    static std::string boardsFolderName(const std::string& path);

    static std::string escape(const std::string& text);

    BotReport() = delete;
};

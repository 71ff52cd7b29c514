// The window module's second entry: pictures of levels' boards for the bot's report, drawn
// by the game's renderer and GL backend in a window nobody sees (BoardThumbnails.h). In the
// module, beside the window's run, because it needs SDL and GL, which the program itself
// never links.
#pragma once

#include <string>
#include <vector>

struct BoardsRequest {
    std::vector<int> levels;        // 1-based level numbers
    std::vector<std::string> paths; // the PNG of each level, same order
    unsigned seed = 1;              // srand before each level, as the bot's first run
};

struct BoardsResult {
    std::vector<std::string> errors; // per level: "" when its picture was written
    std::string error;               // why none could be drawn, when none could
};

// Draws every level of `request`; returns how many pictures were written.
extern "C" int tavronaDrawBoards(const BoardsRequest& request, BoardsResult& result);
using DrawBoardsFunction = int (*)(const BoardsRequest&, BoardsResult&);

// Small fixed boards drawn as text, for the script tests: a picture of a board becomes a
// level file of its own (no spawn point, so nothing refills what a move empties), and an
// expected picture becomes the grids the driver's dump shows.
//
// A board is drawn one row a string, one token a square:
//   R Y B G P O  plain pieces of the six colours     .  a square with no piece
//   77, 31, ...  any other piece kind                 #  no square
//   /i2 /w1 /b   two ice layers, a wire cage, a bubble over the piece (any order)
//   @3           a time bomb's count                  x  prefix: an exit square
//   :12          a belt tile of that kind (1..12)     +2 a moving cell of that kind (1, 2)
//   ^ < >        the square's pieces flow up, left, right (down without a mark)
// Expected boards use the same tokens, with 0 for an empty square and only the top cover
// (what the dump shows).
#pragma once

#include "board/Cell.h"
#include "level/CandyAndTargetID.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace picture {

constexpr int SQUARE = 0;
constexpr int WALL = 2;
constexpr int EXIT = 4;
constexpr const char* COLOURS = "RYBGPO";

struct Token {
    int cellCode = SQUARE;
    int pieceCode = NO_CANDY;
    CandyAndTargetID piece = PIECE_NONE; // as the dump shows it
    CandyAndTargetID cover = PIECE_NONE; // the top cover, as the dump shows it
};

// Takes `mark` and the number after it out of `text`; 0 when it has none.
inline int takeNumberMark(std::string& text, char mark) {
    const size_t at = text.find(mark);
    if (at == std::string::npos) {
        return 0;
    }
    size_t end = at + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    const int value = std::atoi(text.substr(at + 1, end - at - 1).c_str());
    text.erase(at, end - at);
    return value;
}

inline Token parseToken(std::string text) {
    Token token;
    const int belt = takeNumberMark(text, ':');
    const int moving = takeNumberMark(text, '+');
    int flow = Cell::FLOW_DOWN;
    if (const size_t arrow = text.find_first_of("^<>"); arrow != std::string::npos) {
        flow = text[arrow] == '^'   ? Cell::FLOW_UP
               : text[arrow] == '<' ? Cell::FLOW_LEFT
                                    : Cell::FLOW_RIGHT;
        text.erase(arrow, 1);
    }
    if (text == "#") {
        token.cellCode = WALL;
        token.piece = -1;
        return token;
    }
    if (text[0] == 'x') {
        token.cellCode = EXIT;
        text.erase(0, 1);
    }
    int bombTime = 0;
    int wire = 0;
    int ice = 0;
    bool bubble = false;
    const size_t marks = text.find_first_of("/@");
    const std::string kind = text.substr(0, marks);
    for (size_t at = marks; at != std::string::npos && at < text.size();) {
        const size_t next = text.find_first_of("/@", at + 1);
        const std::string mark = text.substr(at, next - at);
        if (mark[0] == '@') {
            bombTime = std::atoi(mark.c_str() + 1);
        } else if (mark[1] == 'i') {
            ice = std::atoi(mark.c_str() + 2);
        } else if (mark[1] == 'w') {
            wire = std::atoi(mark.c_str() + 2);
        } else if (mark[1] == 'b') {
            bubble = true;
        } else {
            ADD_FAILURE() << "unknown mark " << mark;
        }
        at = next;
    }
    const char* colour = kind.size() == 1 ? std::strchr(COLOURS, kind[0]) : nullptr;
    if (colour) {
        token.piece = static_cast<CandyAndTargetID>(colour - COLOURS) + 1;
    } else if (kind != ".") {
        token.piece = std::atoi(kind.c_str());
    }
    token.cellCode += moving * 100000000 + flow * 100000 + belt * 1000;
    token.pieceCode = bombTime * 1000000 + (wire * 81 + ice * 9 + (bubble ? 3 : 0)) * 1000 +
                      (kind == "." ? NO_CANDY : token.piece);
    token.cover = ice > 0    ? FROZEN_1 - 1 + ice
                  : wire > 0 ? WIRED_1 - 1 + wire
                  : bubble   ? BUBBLE
                             : 0;
    return token;
}

using Picture = std::vector<std::string>;
using Grid = std::vector<std::vector<Token>>;

inline Grid parsePicture(const Picture& rows) {
    Grid grid;
    for (const std::string& row : rows) {
        std::istringstream words(row);
        std::vector<Token> tokens;
        for (std::string word; words >> word;) {
            tokens.push_back(parseToken(word));
        }
        grid.push_back(tokens);
    }
    return grid;
}

struct Fixture {
    Picture board;
    // A level without targets is won before it starts: by default, more reds than any
    // board here holds.
    std::vector<std::pair<int, int>> targets = {{CANDY_RED, 99}};
    int colourMask = 0x3f;
    int moves = 20;
    // A second board, when the level has one.
    Picture second = {};
};

// One board object of a level file.
inline std::string boardObject(const Picture& picture) {
    const Grid grid = parsePicture(picture);
    std::string cells = "[";
    std::string candies = "[";
    for (int r = 0; r < GRID_ROWS; ++r) {
        cells += r ? ",[" : "[";
        candies += r ? ",[" : "[";
        for (int c = 0; c < GRID_COLS; ++c) {
            const bool inside =
                r < static_cast<int>(grid.size()) && c < static_cast<int>(grid[r].size());
            cells += (c ? "," : "") + std::to_string(inside ? grid[r][c].cellCode : WALL);
            candies += (c ? "," : "") + std::to_string(inside ? grid[r][c].pieceCode : 0);
        }
        cells += "]";
        candies += "]";
    }
    return "{\"Width\":" + std::to_string(grid[0].size()) +
           ",\"Height\":" + std::to_string(grid.size()) + ",\"cells\":" + cells +
           "],\"candies\":" + candies + "]}";
}

// The level file of `fixture`: its board (or two), no spawn point, the given targets.
inline std::string levelFile(const Fixture& fixture) {
    std::string targets = "[";
    for (size_t i = 0; i < 4; ++i) {
        const std::pair<int, int> target =
            i < fixture.targets.size() ? fixture.targets[i] : std::make_pair(0, 0);
        targets += (i ? "," : "") + std::string("{\"target\":") + std::to_string(target.first) +
                   ",\"count\":" + std::to_string(target.second) + "}";
    }
    const std::string boards = boardObject(fixture.board) +
                               (fixture.second.empty() ? "" : "," + boardObject(fixture.second));
    return "{\"levels\":[{\"board\":[" + boards +
           "],\"movecount\":" + std::to_string(fixture.moves) +
           ",\"color\":" + std::to_string(fixture.colourMask) +
           ",\"scores\":[100000,200000,300000],\"mLevelCandySource\":0,\"targets\":" + targets +
           "],\"sourceRows\":\"\",\"prob\":0}]}";
}

// The dump's grids for an expected picture: piece kinds (0 empty, -1 no square) and top
// covers.
inline void expectedGrids(const Picture& expected, std::vector<std::vector<int>>& pieces,
                          std::vector<std::vector<int>>& covers) {
    for (const auto& row : parsePicture(expected)) {
        pieces.emplace_back();
        covers.emplace_back();
        for (const Token& token : row) {
            const bool empty = token.cellCode != WALL && token.pieceCode == NO_CANDY;
            pieces.back().push_back(empty ? 0 : token.piece);
            covers.back().push_back(token.cover);
        }
    }
}

} // namespace picture

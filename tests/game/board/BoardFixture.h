// A fixture for the board tests: the piece fixture's stage and stand-in art, plus levels
// read from the JSON fixtures in tests/data/board/ and boards built from them.
#pragma once

#include "../pieces/PieceFixture.h"
#include "board/Board.h"
#include "level/Level.h"
#include "level/LevelManager.h"

#include <memory>
#include <string>
#include <vector>

class BoardFixture : public PieceFixture {
protected:
    // Level `index` (0-based) of tests/data/board/`file`; the fixture keeps every level
    // it loads until the end of the test, after every board built on them is gone.
    Level* loadLevel(const std::string& file, int index) {
        LevelManager levels;
        EXPECT_TRUE(levels.loadFile(std::string(TAVRONA_TEST_DATA) + "/board/" + file)) << file;
        mLevels.push_back(levels.getLevel(index));
        EXPECT_NE(mLevels.back(), nullptr) << file << " level " << index;
        return mLevels.back().get();
    }

    // Board `boardIndex` of level `index` of `file`, in the running scene.
    Board* buildBoard(const std::string& file, int index, int boardIndex = 0) {
        Level* level = loadLevel(file, index);
        Board* board = Board::create();
        board->initWithLevel(level, boardIndex);
        mLevel = level;
        mScene->addChild(board);
        return board;
    }

    void TearDown() override {
        // The levels outlive the boards, which go with the scene.
        PieceFixture::TearDown();
        mLevel = nullptr;
        mLevels.clear();
    }

    Level* mLevel = nullptr; // the level of the last board built
    std::vector<std::unique_ptr<Level>> mLevels;
};

// A fixture for moves with special pieces: the board's pieces watched through a move, so
// that a test can tell which of them went and on which frame.
#pragma once

#include "MoveFixture.h"

#include <cstdlib>
#include <map>
#include <set>
#include <utility>

using CellSet = std::set<std::pair<int, int>>;

class SpecialFixture : public MoveFixture {
protected:
    void SetUp() override {
        MoveFixture::SetUp();
        std::srand(3);
    }

    // Every piece on the board, by the cell it stood on before the move.
    std::map<std::pair<int, int>, CandySprite*> snapshot() const {
        std::map<std::pair<int, int>, CandySprite*> pieces;
        for (int row = 0; row < mBoard->mRows; ++row) {
            for (int col = 0; col < mBoard->mCols; ++col) {
                if (CandySprite* piece = mBoard->getCandy(row, col)) {
                    piece->retain();
                    pieces[{row, col}] = piece;
                }
            }
        }
        return pieces;
    }

    static void drop(std::map<std::pair<int, int>, CandySprite*>& pieces) {
        for (auto& entry : pieces) {
            entry.second->release();
        }
        pieces.clear();
    }

    // Taps (row, col) and plays the move to rest; the frame on which each piece of
    // `pieces` died (absent: it lived).
    std::map<std::pair<int, int>, int>
    playMove(int row, int col, const std::map<std::pair<int, int>, CandySprite*>& pieces) {
        std::map<std::pair<int, int>, int> deaths;
        tap(row, col);
        for (int frame = 0; frame < 600 && !(frame > 10 && isSettled()); ++frame) {
            step();
            for (const auto& entry : pieces) {
                if (entry.second->dead && !deaths.count(entry.first)) {
                    deaths[entry.first] = frame;
                }
            }
        }
        EXPECT_TRUE(settle());
        return deaths;
    }

    static CellSet cellsOf(const std::map<std::pair<int, int>, int>& deaths) {
        CellSet cells;
        for (const auto& entry : deaths) {
            cells.insert(entry.first);
        }
        return cells;
    }
};

// A fixture for playing moves on a real board: a level of tests/data/board/moves.json on
// the stage with its target bar, handed to the player, and touches sent through the
// engine's input router exactly as a host sends them.
#pragma once

#include "BoardFixture.h"
#include "board/CandyList.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/StencilClip.h"
#include "meta/GameState.h"
#include "play/TargetBar.h"

#include <map>
#include <set>
#include <string>

class MoveFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        GameState::clearLevelFlags();
    }

    void TearDown() override {
        GameState::clearLevelFlags();
        BoardFixture::TearDown();
    }

    // Level `index` of `file` (in tests/data/board), ready for the player, with its
    // target bar.
    Board* play(int index, const std::string& file = "moves.json") {
        GameState::clearLevelFlags();
        Board* board = buildBoard(file, index);
        mBar = TargetBar::create();
        mBar->initWithLevel(mLevel);
        mScene->addChild(mBar);
        board->mState = Board::BOARD_READY;
        mBoard = board;
        return board;
    }

    // Where the centre of (row, col) is on the screen.
    Vec2 screenPoint(int row, int col) const {
        return mBoard->mPieceLayer->convertToWorldSpace(mBoard->getCellCenter(row, col));
    }

    void touch(TouchPhase phase, const Vec2& point) {
        Stage::getInstance().getInputRouter().queueTouch(phase, point);
        step();
    }

    void tap(int row, int col) {
        touch(TouchPhase::Began, screenPoint(row, col));
        touch(TouchPhase::Ended, screenPoint(row, col));
    }

    // Frames until the board rests and waits for the player (at most `frames`); true
    // when it got there.
    bool settle(int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            step();
            if (isSettled()) {
                // The first idle frame prepares the turn and may start a shuffle.
                step();
                if (isSettled()) {
                    return true;
                }
            }
        }
        return false;
    }

    bool isSettled() const {
        return mBoard->getWholeCandyState() == 0 && mBoard->mPendingGroups.isEmpty() &&
               mBoard->mState == Board::BOARD_READY && mBoard->mCooldown <= 0.0f &&
               !mBoard->mShuffling && !hasFallingPiece();
    }

    bool hasFallingPiece() const {
        for (Node* child : mBoard->mClipNode->getChildren()) {
            auto* piece = dynamic_cast<CandySprite*>(child);
            if (piece && !CandySprite::isCover(piece->type) &&
                piece->getNumberOfRunningActions() > 0) {
                return true;
            }
        }
        return false;
    }

    CandyAndTargetID kindAt(int row, int col) const {
        const CandySprite* piece = mBoard->getCandy(row, col);
        return piece ? piece->type : PIECE_NONE;
    }

    // The grid and the cells agree, every piece stands on one cell at its centre, and
    // every piece under the clip node that is not a cover is on the grid.
    void expectConsistent() const {
        std::map<const CandySprite*, int> seen;
        for (int row = 0; row < mBoard->mRows; ++row) {
            for (int col = 0; col < mBoard->mCols; ++col) {
                const Cell* cell = mBoard->getCell(row, col);
                const CandySprite* piece = mBoard->mCandies[row][col];
                SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
                EXPECT_EQ(cell->mCandy, piece);
                if (!piece) {
                    continue;
                }
                EXPECT_FALSE(cell->mIsBlank);
                EXPECT_FALSE(piece->dead);
                EXPECT_EQ(piece->cell, cell);
                EXPECT_NEAR(piece->getPositionX(), mBoard->getCellCenter(row, col).x, 0.01);
                EXPECT_NEAR(piece->getPositionY(), mBoard->getCellCenter(row, col).y, 0.01);
                EXPECT_EQ(++seen[piece], 1) << "a piece in two cells";
            }
        }
        for (Node* child : mBoard->mClipNode->getChildren()) {
            auto* piece = dynamic_cast<CandySprite*>(child);
            if (piece && !CandySprite::isCover(piece->type)) {
                EXPECT_EQ(seen.count(piece), 1u)
                    << "a piece of kind " << piece->type << " is on no cell";
            }
        }
    }

    int pieceCount() const {
        int count = 0;
        for (int row = 0; row < mBoard->mRows; ++row) {
            for (int col = 0; col < mBoard->mCols; ++col) {
                count += mBoard->mCandies[row][col] ? 1 : 0;
            }
        }
        return count;
    }

    Board* mBoard = nullptr;
    TargetBar* mBar = nullptr;
};

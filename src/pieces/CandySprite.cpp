#include "pieces/CandySprite.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/action/CallFunc.h"
#include "engine/action/JumpBy.h"
#include "engine/action/Sequence.h"
#include "engine/core/Stage.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/CandyTables.h"
#include "pieces/CandyFactory.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The ticker target of every pending hand-back: never paused and never a node, so the
// timers outlive the board and the scene the pieces came from.
const char _releaseTimers = 0;

bool endsWith(const char* text, const char* suffix) {
    const size_t length = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

// Shorter names are no path (the tables hold "" where a kind has no picture).
constexpr size_t MIN_PICTURE_NAME = 5;

constexpr float HOP_SECONDS = 0.2f;
constexpr float HOP_HEIGHT = 15.0f;

} // namespace

CandySprite::CandySprite() = default;

CandySprite::~CandySprite() = default;

bool CandySprite::init() {
    if (!Sprite::init()) {
        return false;
    }
    hintSprite = Sprite::create();
    return true;
}

bool CandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    board = owner;
    type = id;
    updateImage(false);
    return true;
}

void CandySprite::setType(CandyAndTargetID id) {
    type = id;
    updateImage(false);
}

bool CandySprite::explode(ExplosionReason, CandyAndTargetID) {
    if (exploding) {
        return true;
    }
    exploding = true;
    explodeSelf(false, false);
    return true;
}

void CandySprite::explodeSelf(bool keepCell, bool flag) {
    playExplosionAnimation([this, keepCell, flag] { onDeath(keepCell, flag); });
}

bool CandySprite::onNeighborExplosion(CandySprite*, ExplosionReason reason) {
    if (isExplodableByNeighbor() && reason == REASON_MATCH) {
        return explode(REASON_NEIGHBOR, PIECE_NONE);
    }
    return isExplodableByNeighbor();
}

void CandySprite::playExplosionAnimation(std::function<void()> done) {
    if (done) {
        done();
    }
}

void CandySprite::notifyTargetBar() {
    leaveBoard();
}

void CandySprite::onDeath(bool keepCell, bool) {
    if (!keepCell && !isCover(type)) {
        if (type == CUP) {
            clearTwoByTwoCells();
        } else {
            clearOwnCell();
        }
    }
    dead = true;
    leaveBoard();
}

void CandySprite::convert(CandyAndTargetID id) {
    if (!board) {
        return;
    }
    CandySprite* successor = CandyFactory::spawnCandySprite(id, board);
    if (!successor) {
        return;
    }
    successor->setPosition(getPosition());
    successor->setScale(board->mScale);
    if (cell) {
        successor->setLocalZOrder(board->getCandyZOrder(cell->mRow));
    }
    board->addChildCandy(successor);
    if (cell) {
        board->bindCandy(cell, successor);
    }
    if (isColoredCandy(type)) {
        // It may still fly to a target; the cell already belongs to its successor.
        onDeath(true, false);
    } else {
        leaveBoard();
    }
}

void CandySprite::resetForMove() {
    path.reset();
}

void CandySprite::updateImage(bool) {
    if (type == PIECE_NONE) {
        return;
    }
    const char* name = getCandySpriteName(type);
    if (std::strlen(name) >= MIN_PICTURE_NAME) {
        if (endsWith(name, ".png")) {
            if (getChildrenCount() > 0) {
                removeAllChildrenWithCleanup(true);
                mPictureNode.reset();
            }
            setSpriteFrame(name);
            setAnchorPoint(Vec2(0.5f, FRAME_ANCHOR_Y));
            if (type == FROZEN_1) {
                setOpacity(LAST_ICE_OPACITY);
            }
        } else if (endsWith(name, ".csb")) {
            setSpriteFrame(getCandySpriteName(PIECE_NONE));
            Node* picture = addPictureLayout(name);
            Timeline* timeline = runLayoutTimeline(picture, name);
            timeline->play(0, true);
        }
    }
    if (type >= CANDY_RED && type <= CANDY_ORANGE && hintSprite->getParent() != this) {
        hintSprite->setPosition(OVERLAY_X, OVERLAY_Y);
        addChild(hintSprite.get());
    }
}

void CandySprite::setHintType(CandyHintType hint) {
    hintType = hint;
    if (hint < HINT_NONE || hint > HINT_COLOR) {
        return;
    }
    const char* face = getCandyHintName(type + 10 * static_cast<int>(hint));
    if (*face) {
        hintSprite->setSpriteFrame(face);
    }
}

bool CandySprite::startMove() {
    if (!path || !board) {
        return false;
    }
    moveState = MOVE_MOVING;
    std::vector<FiniteTimeAction*> actions;
    path->makeAction(actions, board->mCellSize);
    moveSteps += static_cast<int32_t>(actions.size());
    actions.push_back(CallFunc::create([this] { endMove(); }));
    runAction(Sequence::create(actions));
    path.reset();
    return true;
}

void CandySprite::endMove() {
    if (path) {
        startMove();
        return;
    }
    moveState = MOVE_REST;
    if (cell && board && board->mRows > 0) {
        // Pieces that land high hop most (row 0 is the top row).
        const float rise =
            static_cast<float>(board->mRows - cell->mRow) / static_cast<float>(board->mRows);
        runAction(JumpBy::create(rise * HOP_SECONDS, Vec2(0.0f, 0.0f), rise * HOP_HEIGHT, 1));
    }
    moveSteps = 0;
}

void CandySprite::releaseFactoryReferenceLater() {
    if (!mHoldsFactoryReference) {
        return;
    }
    mHoldsFactoryReference = false;
    // While the timer waits the piece is alive, so its address names it uniquely.
    const std::string key = "piece-release-" + std::to_string(reinterpret_cast<uintptr_t>(this));
    Stage::getInstance().getTicker().scheduleOnce(&_releaseTimers, key, RELEASE_DELAY,
                                                  [this](float) { release(); });
}

void CandySprite::releaseFactoryReference() {
    if (!mHoldsFactoryReference) {
        return;
    }
    mHoldsFactoryReference = false;
    release();
}

Node* CandySprite::addPictureLayout(const std::string& file) {
    if (mPictureNode && mPictureNode->getParent() == this) {
        mPictureNode->removeFromParentAndCleanup(true);
    }
    Node* picture = LayoutLoader::load(file);
    const Size& size = getContentSize();
    picture->setPosition(size.width / 2.0f, size.height / 2.0f);
    addChild(picture);
    mPictureNode = picture;
    return picture;
}

Timeline* CandySprite::runLayoutTimeline(Node* node, const std::string& file) {
    Timeline* timeline = LayoutLoader::loadTimeline(file);
    node->runAction(timeline);
    return timeline;
}

void CandySprite::clearOwnCell() {
    if (board && cell) {
        board->unbindCandy(cell, this);
    }
}

void CandySprite::clearTwoByTwoCells() {
    if (!board || !cell) {
        return;
    }
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            Cell* covered = board->getCell(cell->mRow + dr, cell->mCol + dc);
            if (covered) {
                board->unbindCandy(covered, this);
            }
        }
    }
}

void CandySprite::leaveBoard() {
    // The parent may hold the last reference of a piece that has already handed back
    // the factory's.
    RefPtr<CandySprite> keep(this);
    removeFromParentAndCleanup(true);
    releaseFactoryReferenceLater();
}

// Board pieces: every object that stands on a board cell, and the factory that makes them.
//
// What the subsystem does:
// - CandySprite is the base of every piece: the record the board reads (cell, kind, flags,
//   moveState), the seven yes/no predicates that tell the board how a kind behaves, its
//   picture and hint face, and the base behaviour (explosion, death, conversion, fall).
// - One subclass per kind of obstacle, collectable or special piece (HVCandySprite,
//   FrozenCandySprite, GoldBoxCandySprite, ...) overrides only where that kind differs.
// - CandyFactory::spawnCandySprite is the one place that turns an identifier into a piece
//   of the right class.
//
// Decisions a reader must know:
// - Kinds are told apart by their CandyAndTargetID (ranges, level/CandyAndTargetID.h),
//   never by class: the class only carries behaviour. The board asks the predicates.
// - The piece's record fields keep the plain names the rest of the game uses for them
//   (cell, type, dead, moveState, ...), without the m prefix.
// - Lifetime: a piece from the factory carries one extra reference of the factory's, on
//   top of its parent's. When the piece leaves the board at the end of its life, it is
//   removed from its parent and the extra reference is handed back 2 s later by a timer
//   of the ticker (not an action: a removed node's actions are stopped), so an effect or a
//   callback that still names the piece in that frame or the next never meets freed
//   memory. A board that goes away hands back the references of the pieces still on it.
// - Pieces are not pooled: every spawn builds a new object.
// - Special sweeps walk the grid cell by cell, and a two-by-two piece is on all four of
//   its cells: every sweep gathers its hits first (SweepHit), so such a piece is hit
//   through whichever of its cells the sweep crosses, and once per sweep.
//
// Usage:
//   CandySprite* piece = CandyFactory::spawnCandySprite(CANDY_RED, board);
//   board->addNewCandy(row, col, CANDY_RED, 0); // does the above, places and binds it
#pragma once

#include "board/CandyPath.h"
#include "board/DropTrail.h"
#include "board/List.h"
#include "engine/core/RefCounted.h"
#include "engine/scene/Sprite.h"
#include "level/CandyAndTargetID.h"
#include "level/CandyHintType.h"
#include "level/ExplosionAnimType.h"
#include "level/ExplosionReason.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class Board;
class Cell;
class EffectNode;
class Timeline;

// CandySprite: a piece on the board, and the plain coloured piece itself.
//
// Ownership: the piece's parent layer owns it, and the factory's extra reference keeps
// it alive until 2 s after it has left the board (see the subsystem notes above). It
// owns `path` and `hintSprite`; `cell` and `board` are plain pointers to what the board
// owns.
//
// Bad input: a kind whose table entry is empty shows nothing; a missing sprite frame or
// layout file shows nothing (after the engine's warning). Operations that need the board
// do nothing on a piece that has none.
class CandySprite : public Sprite {
public:
    // What the piece is doing; the board is at rest only while every piece is at MOVE_REST.
    enum MoveState : int32_t {
        MOVE_REST = 0,
        MOVE_FORMING = 2, // flying into a special piece being formed
        MOVE_TOUCHED = 3, // the touched piece of a released group
        MOVE_MOVING = 4,  // falling along a path or carried by a conveyor
        MOVE_WAITING = 5, // waiting for a delayed special explosion
    };

    // The factory's extra reference is handed back this long after the piece left the board.
    static constexpr float RELEASE_DELAY = 2.0f;
    // Where plain pieces show their hint face and chameleons their overlay.
    static constexpr float OVERLAY_X = 35.0f;
    static constexpr float OVERLAY_Y = 35.0f;
    // The anchor of pieces drawn from a single frame: the art sits a little high in its cell.
    static constexpr float FRAME_ANCHOR_Y = 0.4f;
    // What an explosion scores, and so does every hit that takes part of a blocker (a
    // layer, a bar, a book, a key) without exploding it.
    static constexpr int HIT_POINTS = 50;
    // One layer of ice left is drawn see-through.
    static constexpr uint8_t LAST_ICE_OPACITY = 150;

    // Covers lie over another piece and lose a layer per hit: bubble, wire cage, ice.
    static constexpr bool isCover(CandyAndTargetID id) {
        return id == BUBBLE || id == WIRED_1 || id == WIRED_2 || (id >= FROZEN_1 && id <= FROZEN_3);
    }
    // These fill a 2 × 2 block whose top-left cell is theirs.
    static constexpr bool isTwoByTwo(CandyAndTargetID id) {
        return id == CUP || id == GOLD_BOX || id == BOOK_SHELF ||
               (id >= COLOR_BOOK_RED && id <= COLOR_BOOK_PURPLE);
    }

    bool init() override;

    // --- Virtual operations ----------------------------------------------------------
    // Keeps `owner` and `id` and draws the piece; true.
    virtual bool initWithType(CandyAndTargetID id, Board* owner);
    // Becomes kind `id` and redraws; blockers step down a layer with it.
    virtual void setType(CandyAndTargetID id);
    // The standard explosion: once (a second call while exploding is ignored), then the
    // effect and death. True when the piece took the hit.
    virtual bool explode(ExplosionReason reason, CandyAndTargetID by);
    // The effect, then onDeath(keepCell, flag).
    virtual void explodeSelf(bool keepCell, bool flag);
    // When the piece breaks from neighbours and the reason is a cleared group, explodes
    // it; returns whether it breaks from neighbours.
    virtual bool onNeighborExplosion(CandySprite* neighbor, ExplosionReason reason);
    // Shows the explosion effect and calls `done` at once; the effect plays on by itself.
    virtual void playExplosionAnimation(std::function<void()> done);
    // The piece has reached the target bar: it leaves for good.
    virtual void notifyTargetBar();
    // Frees the cell (unless `keepCell`, or the piece is a cover), marks the piece dead,
    // takes it off the board and hands back the factory's reference 2 s later. `flag` is
    // free for subclasses.
    virtual void onDeath(bool keepCell, bool flag);
    // Replaces this piece in place by a new piece of kind `id` bound to the same cell.
    virtual void convert(CandyAndTargetID id);
    // Boosters applied to this piece. Line: every piece of its row and column explodes,
    // the farther the later. Bomb: the diamond of 13 cells around it, colour pieces
    // spared. Colour: every coloured piece of its colour, after the sweep's lightning.
    virtual void explodeByBoosterHV();
    virtual void explodeByBoosterBomb();
    virtual void explodeByBoosterRubic();

    // --- The seven predicates (what the board may do with this kind) ------------------
    // A neighbouring group or colour-sweep explosion breaks it.
    virtual bool isExplodableByNeighbor() const { return false; }
    // A neighbouring coloured piece of its own colour exploding that way breaks it.
    virtual bool isExplodableByNeighborColorCandy() const { return false; }
    // The player may tap it to clear a group.
    virtual bool isExplodableByMatch() const { return true; }
    // Line, bomb and colour sweeps and the boosters hit it.
    virtual bool isExplodableBySpecialItem() const { return true; }
    // It falls and slides.
    virtual bool isMovable() const { return true; }
    // Its own explosion for a cleared group or a colour sweep notifies its neighbours.
    virtual bool isEffectiveToNeighbors() const { return true; }
    // A cover that holds the piece under it in place (no rule of the game asks).
    virtual bool isFixed() const { return false; }

    // Drops the fall path waiting to be played.
    virtual void resetForMove();
    // Draws the picture of `type`: a frame, or an animated layout on a transparent frame,
    // plus the hint overlay of a plain piece. The flag is free for subclasses.
    virtual void updateImage(bool flag);

    // --- Non-virtual ----------------------------------------------------------------------
    // Shows hint face `hint` (0..3) on a plain piece; any other value is only stored.
    void setHintType(CandyHintType hint);
    // Plays `path` (then clears it): moveState 4 until the fall ends. False without a path.
    bool startMove();
    // The fall ended: plays a newer path if one came meanwhile, else lands with a hop.
    void endMove();

    // Whether the factory's extra reference is still held.
    bool holdsFactoryReference() const { return mHoldsFactoryReference; }
    // Hands the factory's reference back RELEASE_DELAY seconds from now; later calls, or
    // calls on a piece that holds none, do nothing.
    void releaseFactoryReferenceLater();
    // Hands it back at once (the board does, for pieces it still holds when it goes).
    void releaseFactoryReference();

    // Where the piece is, in world space.
    Vec2 getWorldPosition() const;

    // The animated layout this piece shows on its transparent frame, or null.
    Node* getPictureNode() const { return mPictureNode.get(); }

    // --- For the special pieces' sweeps and departures --------------------------------
    // Whether a line or bomb sweep hits `piece` on `cell`: what special items break, and
    // drop items only through their cover.
    static bool isHitBySweep(const CandySprite* piece, const Cell* cell);
    // Holds `piece` (moveState 5) and explodes it for `reason` after `delay`.
    void explodeLater(CandySprite* piece, float delay, ExplosionReason reason);
    // The same on `owner`'s board, for callers that may be gone by then.
    static void explodeLaterOn(Board* owner, CandySprite* piece, float delay,
                               ExplosionReason reason);
    // A special piece that went off on its own leaves the board: it flies to every target
    // that takes it, or goes.
    void departAlone();
    // A merged member of a combination leaves at once: every target that takes it counts
    // it without a flight, or it goes.
    void departMerged();
    // Whether a special piece's sweep may hit `piece` on `cell` now: an existing cell, a
    // piece not yet taken, and one that special items break (a drop item only through
    // its cover).
    static bool isSweepTarget(const CandySprite* piece, const Cell* cell);
    static constexpr bool isColourPiece(CandyAndTargetID id) {
        return id >= COLOR_PIECE_RED && id <= COLOR_PIECE_ORANGE;
    }
    // The gold box takes a hit from every sweep of a turn, so sweeps never claim it.
    static void claimForSweep(CandySprite* piece) { piece->claimed = piece->type != GOLD_BOX; }
    // Adds `points` to the move's score on the target bar.
    static void addScore(int points);
    // The members of a merged group wait for their departure (moveState 5); with `claim`
    // no sweep of the combination takes them too.
    static void holdGroup(List<CandySprite*>& group, bool claim);
    // One piece a sweep hits, and after how long. A sweep visits cells, and a two-by-two
    // piece stands on four of them: it is hit once, through whichever of its cells the
    // sweep crosses, at the earliest of their delays.
    struct SweepHit {
        CandySprite* piece;
        float delay;
    };
    // Adds `piece` to `hits`, or, when it is there already, keeps the earlier delay.
    static void addSweepHit(std::vector<SweepHit>& hits, CandySprite* piece, float delay);
    // Explodes every hit for `reason` after its delay on `owner`'s board, claiming each for
    // the sweep first when `claim`; true when a coloured piece is among them.
    static bool fireSweep(Board* owner, const std::vector<SweepHit>& hits, ExplosionReason reason,
                          bool claim);
    // A member of a colour combination, or a bomb lifted by the line booster, leaves: it
    // flies to every target that takes it (with the pick-up sound when `sound`), or goes.
    void departLifted(bool sound);
    // Hides every member of `group` and runs departMerged on each `delay` seconds later.
    static void departMergedLater(List<CandySprite*>& group, float delay);
    // The line sweeps' heads (children `heads` of `effect`'s layout) shed their sparks
    // ("Particle_1") in their own space, so the sparks race along with the head instead
    // of hanging where they were shed. Missing nodes are skipped.
    static void makeSweepSparksFollow(EffectNode* effect, std::initializer_list<const char*> heads);

    // --- The record -----------------------------------------------------------------------
    Cell* cell = nullptr; // the cell it stands on (a two-by-two piece: its top-left cell)
    CandyAndTargetID type = PIECE_NONE;
    Board* board = nullptr;
    // Which explosion effect to show; the board sets EXPLODE_ANIM_NONE to vanish quietly.
    int32_t explosionAnimType = EXPLODE_ANIM_PIECE;
    // The fall waiting to be played; taken by startMove.
    std::unique_ptr<CandyPath> path;
    // The cells the drop planner has taken it out of, so it never carries it round.
    DropTrail dropTrail;
    int32_t targetIndex = -1; // the target-bar slot it flies to
    bool dead = false;        // the board never explodes a dead piece again
    bool exploding = false;   // cleared by the board at every turn start
    bool claimed = false;     // taken by a group or sweep this turn
    int32_t moveState = MOVE_REST;
    CandyHintType hintType = HINT_NONE;
    RefPtr<Sprite> hintSprite; // the hint face overlay of plain pieces
    int32_t moveSteps = 0;     // move actions queued by startMove

    // Public for the create pattern; pieces die by release().
    CandySprite();

protected:
    ~CandySprite() override;

    // A combination handler of a special piece: `handler` runs it on `group`.
    using CombinationHandler = void (*)(CandySprite& handler, List<CandySprite*>& group);
    // Runs `combination` with this piece as the group's only member: a booster applied to
    // a special piece fires that piece's side of the combination alone.
    void runCombinationAlone(CombinationHandler combination);

    // The start every special piece's own explosion shares: marks the piece exploding,
    // taken and waiting for its delayed blast. False when there is nothing more to do: it
    // was already exploding, or it is off the board.
    bool startSpecialExplosion();

    // A hit on a layered blocker: `sound` on every hit; on its last layer `lastLayer` it
    // explodes as any piece does; above that it scores as an explosion, sheds its break
    // particles and steps down one layer (the picture with it) without exploding, so a
    // second hit in the same turn takes the next layer. Always true.
    bool explodeOneLayer(ExplosionReason reason, CandyAndTargetID by, CandyAndTargetID lastLayer,
                         int sound);
    // The break particles of this piece's kind at its place on the board.
    void showBreakParticles();

    // Loads layout `file` as this piece's animated picture, centred on its own frame, and
    // adds it as a child; the previous animated picture, if any, goes. Never null.
    Node* addPictureLayout(const std::string& file);
    // A fresh timeline of `file`, run on `node`. Never null.
    static Timeline* runLayoutTimeline(Node* node, const std::string& file);
    // Frees every cell a two-by-two piece covers, as far as they still point at it.
    void clearTwoByTwoCells();
    // Frees this piece's own cell (and grid entry), as far as it still points at it.
    void clearOwnCell();
    // Takes the piece off the board for good: out of its parent, reference back later.
    void leaveBoard();
    // A collected piece that sends a token instead of flying itself: it leaves its cell
    // and the board, and `frame` flies from its place (at its own scale when `ownScale`)
    // to the first target that takes its kind, with `sound` on the way out; false (and
    // nothing sent) when no target takes it.
    bool sendTokenForSelf(const char* frame, bool ownScale, bool sound);
    // A dead piece that some target of the bar still needs flies there (the level's
    // count drops now, the bar's on arrival); false when no target takes it. With
    // `everyTarget` a special piece counts once for every target that takes it, and the
    // one flight tells each of them on arrival; `lifted` flies the special pieces' lifted
    // flight (shrunk, 1 s, eased out) instead of the collected piece's.
    bool flyToTarget(bool everyTarget = false, bool sound = true, bool lifted = false);

private:
    friend class CandyFactory;

    RefPtr<Node> mPictureNode; // a child while it shows
    bool mHoldsFactoryReference = false;
};

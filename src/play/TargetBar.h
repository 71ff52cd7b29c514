// TargetBar: the top strip of the play screen, and where an attempt keeps its score.
//
// It shows the level number, the moves left, the score on a radial gauge with three star
// marks, and one TargetNode per level target with the count still to collect. Everything
// that scores adds to mScore and calls updateScore(), which awards the stars (raising the
// Level's mStarCount) and moves the gauge; a spent move comes through
// notifyMovesStateChanged(), bought moves through addMoveCount(), and a collected piece
// that reaches the bar through notifyTargetStateChanged(i).
//
// Decisions a reader must know:
// - Two counts per target: the Level's mCurTargets drop when a piece starts flying to the
//   bar, the bar's mTargetCounts (and the node's mCount) when it arrives, and never below
//   0. Pieces choose their target by the bar's counts.
// - _instance is the newest bar (the constructor sets it); a bar that dies while it is the
//   newest clears it, so getInstance() never hands out a dead bar. getInstance() makes an
//   autoreleased bar without a level when there is none: it counts and scores harmlessly
//   and goes away at the end of the frame.
// - initWithLevel can run again on the same bar (a replay): it throws the previous layout
//   away and starts the attempt over, score, stars and all.
// - Star thresholds are the Level's mScores, used as they are. A third-star score of 0 (or
//   less) has no gauge scale: every score has reached it, so the gauge stands at the
//   three-star mark (80.5 %) and the star marks are spread evenly along their arc; the
//   stars themselves are awarded by the usual rule (a score of 0 reaches a threshold of 0).
//
// Fields are public: the pieces, the board, the play scene and the level dialogs read
// them directly (mTargetCount, mTargetNodes, mMoves, mScore, mStarState, mStepLabel).
//
// Ownership: the bar owns its layout (its child); the node fields point into it and are
// null when the layout lacks them. mLevel is not owned and must outlive the bar's use.
//
// Bad input: a null level leaves the bar empty (one warning); a layout node that is
// missing is skipped (one warning from LayoutChild), except that target nodes always
// exist for every active target; a target index outside the active targets and a star
// outside 0..2 are ignored with a warning.
#pragma once

#include "engine/core/Vec2.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RadialProgress.h"
#include "engine/scene/TextLabel.h"
#include "level/Level.h"
#include "play/TargetNode.h"

class TargetBar : public Layer {
public:
    static constexpr int MAX_TARGETS = Level::MAX_TARGETS;
    static constexpr int STAR_COUNT = Level::STAR_COUNT;
    static constexpr const char* LAYOUT_FILE = "dialog/TargetBar.csb";
    static constexpr const char* GAUGE_FRAME = "images/plist/UI/UI_play_move-gauge_box1.png";
    static constexpr const char* STAR_SPARKLE_FILE = "effect/efx_score_star_small.csb";
    // The gauge at score 0 and at the third-star score, in percent.
    static constexpr float GAUGE_START = 45.5f;
    static constexpr float GAUGE_THREE_STARS = 80.5f;
    // Moves added by one continue.
    static constexpr int EXTRA_MOVES = 5;

    static TargetBar* create();
    static TargetBar* getInstance();
    static TargetBar* _instance;

    // Builds the bar for `level`; false for a null level.
    bool initWithLevel(Level* level);

    // One piece of target `index` has arrived.
    void notifyTargetStateChanged(int index);
    // One move has been spent.
    void notifyMovesStateChanged();
    // A continue: EXTRA_MOVES more moves.
    void addMoveCount();
    // After any change of mScore: the label, the stars reached, the gauge.
    void updateScore();
    // The earned star `star` (0..2) pops, flies to its mark and sparkles.
    void showStarGainAnim(int star);

    Level* mLevel = nullptr;
    Node* mTable = nullptr;
    Vec2 mTablePos;
    TargetNode* mTargetNodes[MAX_TARGETS] = {};
    int mTargetCounts[MAX_TARGETS] = {};
    int mTargetCount = 0;
    int mMoves = 0;
    BitmapLabel* mMoveLabel = nullptr;
    int mScore = 0;
    int mStarState = 0;
    int mStarScores[STAR_COUNT] = {};
    RadialProgress* mProgress = nullptr;
    Node* mStarUndone[STAR_COUNT] = {};
    Node* mStarDone[STAR_COUNT] = {};
    TextLabel* mScoreLabel = nullptr;
    TextLabel* mLevelLabel = nullptr;
    TextLabel* mStepLabel = nullptr;

    TargetBar();

protected:
    ~TargetBar() override;

private:
    // Back to an empty bar with no layout.
    void clear();
    void buildGauge(Node* layout);
    void buildTargets(Node* layout);
    void buildStars(Node* layout);
    // Where star mark k (0..2) sits on the arc around the gauge.
    Vec2 starMarkPosition(int star) const;
    float gaugePercentage() const;
    void setMoveLabel();
};

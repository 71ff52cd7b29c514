/*
 * Builds the top bar of a level from its layout and keeps the running score, moves and target
 * counts in step with what it shows. initWithLevel wipes the previous attempt, loads the layout,
 * then builds gauge, targets and stars before the first updateScore, which needs all of their
 * data. During play, the notify methods and addMoveCount change a count and refresh its label or
 * node, while updateScore compares mScore with the level's thresholds, awards stars and turns the
 * gauge. The score thresholds also place the star marks, so marks and gauge share the third-star
 * score as their scale.
 */
#include "play/TargetBar.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "play/LayoutChild.h"
#include "play/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The gauge's centre in the layout and the arc its star marks lie on: the arc spans 118°
// from 257° (first star at score 0) and ends at the third star.
constexpr double STAR_ARC_CENTRE_X = 59.4;
constexpr double STAR_ARC_CENTRE_Y = 1204.95;
constexpr double STAR_ARC_RADIUS = 128.5;
constexpr float STAR_ARC_START = 257.0f;
constexpr float STAR_ARC_SPAN = 118.0f;
// The gauge's 35 points between score 0 and the third-star score.
constexpr float GAUGE_SPAN = TargetBar::GAUGE_THREE_STARS - TargetBar::GAUGE_START;
// The row of target nodes is centred on its box, this far apart.
constexpr float TARGET_SPACING = 72.0f;

// Local z orders rank nodes under the same parent. An earned star at 101 is drawn over an empty
// mark at 100 when the two are siblings.
constexpr int MOVE_LABEL_Z = 3;
constexpr int SCORE_LABEL_Z = 5;
constexpr int STAR_UNDONE_Z = 100;
constexpr int STAR_DONE_Z = 101;
constexpr float SPARKLE_LIFE = 0.5f;

} // namespace

TargetBar* TargetBar::_instance = nullptr;

TargetBar::TargetBar() {
    _instance = this;
}

TargetBar::~TargetBar() {
    // A newer bar may already have replaced this one. Without the test, the older bar's death
    // would wipe the pointer to the newer one.
    if (_instance == this) {
        _instance = nullptr;
    }
}

TargetBar* TargetBar::create() {
    return createAutoreleased<TargetBar>();
}

TargetBar* TargetBar::getInstance() {
    if (!_instance) {
        // The result is not needed: the constructor has already stored the new bar in _instance.
        create();
    }
    return _instance;
}

void TargetBar::clear() {
    // Removing the children can destroy the layout, and most fields below point into it. They are
    // all set to null so that the null tests elsewhere keep working; a pointer field added to the
    // class needs the same reset.
    removeAllChildrenWithCleanup(true);
    mLevel = nullptr;
    mTable = nullptr;
    mTablePos = Vec2();
    std::fill(std::begin(mTargetNodes), std::end(mTargetNodes), nullptr);
    std::fill(std::begin(mTargetCounts), std::end(mTargetCounts), 0);
    mTargetCount = 0;
    mMoves = 0;
    mMoveLabel = nullptr;
    mScore = 0;
    mStarState = 0;
    std::fill(std::begin(mStarScores), std::end(mStarScores), 0);
    mProgress = nullptr;
    std::fill(std::begin(mStarUndone), std::end(mStarUndone), nullptr);
    std::fill(std::begin(mStarDone), std::end(mStarDone), nullptr);
    mScoreLabel = nullptr;
    mLevelLabel = nullptr;
    mStepLabel = nullptr;
}

bool TargetBar::initWithLevel(Level* level) {
    if (!level) {
        LOG_WARNING("play", "target bar built without a level; left empty");
        return false;
    }
    clear();
    if (!Layer::init()) {
        return false;
    }
    // Set after clear(), which nulls it, and before the build steps, which read targets, scores
    // and level id through it.
    mLevel = level;

    Node* layout = LayoutLoader::load(LAYOUT_FILE);
    addChild(layout);
    mTable = LayoutChild::find<Node>(layout, LAYOUT_FILE, "ui_table");
    mMoveLabel = LayoutChild::find<BitmapLabel>(layout, LAYOUT_FILE, "lbl_moveCount");
    if (mMoveLabel) {
        mMoveLabel->setLocalZOrder(MOVE_LABEL_Z);
    }
    // Bounds each per-target array in this class, so a level with more targets than MAX_TARGETS
    // shows only the first ones and a negative count shows none.
    mTargetCount = std::clamp(level->mTargetCount, 0, MAX_TARGETS);
    if (mTable) {
        mTablePos = mTable->getPosition();
    }

    buildGauge(layout);
    mScore = 0;

    mScoreLabel = LayoutChild::find<TextLabel>(layout, LAYOUT_FILE, "lbl_score");
    if (mScoreLabel) {
        mScoreLabel->setLocalZOrder(SCORE_LABEL_Z);
    }

    buildTargets(layout);

    mMoves = level->mMoveCount;
    setMoveLabel();

    // The order matters: clear() left the thresholds at 0, so an updateScore before buildStars
    // would find score 0 >= 0 three times and award all three stars at once.
    buildStars(layout);
    updateScore();

    mLevelLabel = LayoutChild::find<TextLabel>(layout, LAYOUT_FILE, "lbl_level");
    if (mLevelLabel) {
        mLevelLabel->setString("LEVEL " + std::to_string(level->mLevelId));
    }
    mStepLabel = LayoutChild::find<TextLabel>(layout, LAYOUT_FILE, "lb_step");
    if (mStepLabel) {
        mStepLabel->setVisible(false);
    }
    return true;
}

void TargetBar::buildGauge(Node* layout) {
    // The layout only marks where the ring goes. The ring made here takes over the placeholder's
    // position, scale, parent and z order; without a placeholder it is added to the layout root at
    // z order 0.
    Node* placeholder = LayoutChild::find<Node>(layout, LAYOUT_FILE, "progressBar");
    mProgress = RadialProgress::create(Sprite::createFromFrameName(GAUGE_FRAME));
    mProgress->setMidpoint(Vec2(0.5f, 0.5f));
    mProgress->setReverseDirection(true);
    mProgress->setPercentage(GAUGE_START);
    if (placeholder) {
        // The placeholder's scale sizes the ring to the arc of the star marks.
        mProgress->setPosition(placeholder->getPosition());
        mProgress->setScale(placeholder->getScaleX(), placeholder->getScaleY());
        placeholder->setVisible(false);
    }
    Node* parent = placeholder && placeholder->getParent() ? placeholder->getParent() : layout;
    parent->addChild(mProgress, placeholder ? placeholder->getLocalZOrder() : 0);
}

void TargetBar::buildTargets(Node* layout) {
    Node* box = LayoutChild::find<Node>(layout, LAYOUT_FILE, "TargetNodeBox");
    Node* placeholders[MAX_TARGETS] = {};
    for (int i = 0; i < MAX_TARGETS; ++i) {
        const std::string name = "Target" + std::to_string(i + 1);
        placeholders[i] = box ? LayoutChild::find<Node>(box, LAYOUT_FILE, name.c_str()) : nullptr;
        if (placeholders[i]) {
            // All placeholders are hidden, including those beyond the level's target count, since
            // the nodes made below take their place.
            placeholders[i]->setVisible(false);
        }
    }
    // The pieces fly to these nodes, so every active target gets one even when the
    // layout lacks its box.
    Node* row = box ? box : layout;
    const int n = mTargetCount;
    for (int i = 0; i < n; ++i) {
        const LevelTarget& target = mLevel->mCurTargets[i];
        TargetNode* node = TargetNode::create();
        node->mTargetId = target.id;
        node->mCount = target.count;
        node->mFailed = false;
        mTargetCounts[i] = target.count;
        // The fields were set directly instead of through setCount, so the node has to be
        // refreshed by hand.
        node->updateState();
        if (placeholders[i]) {
            node->setScale(placeholders[i]->getScaleX(), placeholders[i]->getScaleY());
        }
        // Node i sits at i * 72 + (1 - n) * 36, which keeps the row centred on 0. Three targets
        // land at -72, 0 and 72, two at -36 and 36.
        node->setPosition(static_cast<float>(i) * TARGET_SPACING +
                              static_cast<float>(1 - n) * 0.5f * TARGET_SPACING,
                          0.0f);
        row->addChild(node);
        mTargetNodes[i] = node;
    }
}

void TargetBar::buildStars(Node* layout) {
    // Copied first because starMarkPosition, called further down, reads the thresholds, including
    // the last one for every mark.
    for (int k = 0; k < STAR_COUNT; ++k) {
        mStarScores[k] = mLevel->mScores[k];
    }
    if (mStarScores[STAR_COUNT - 1] <= 0) {
        LOG_WARNING("play",
                    "level %d: third-star score %d is not above 0; the gauge stands at the "
                    "three-star mark",
                    mLevel->mLevelId, mStarScores[STAR_COUNT - 1]);
    }
    for (int k = 0; k < STAR_COUNT; ++k) {
        const std::string done = "star_done" + std::to_string(k + 1);
        const std::string undone = "star_undone" + std::to_string(k + 1);
        mStarDone[k] = LayoutChild::find<Node>(layout, LAYOUT_FILE, done.c_str());
        mStarUndone[k] = LayoutChild::find<Node>(layout, LAYOUT_FILE, undone.c_str());
        if (mStarDone[k]) {
            // The earned star stays hidden at its layout position, from where showStarGainAnim
            // starts its flight; only the empty mark is moved onto the arc.
            mStarDone[k]->setVisible(false);
            mStarDone[k]->setLocalZOrder(STAR_DONE_Z);
        }
        if (mStarUndone[k]) {
            mStarUndone[k]->setLocalZOrder(STAR_UNDONE_Z);
            mStarUndone[k]->setPosition(starMarkPosition(k));
        }
    }
}

Vec2 TargetBar::starMarkPosition(int star) const {
    const int third = mStarScores[STAR_COUNT - 1];
    // Degrees along the arc, in proportion to the threshold. With a third-star score of 10000, a
    // star at 5000 gets 59 and so stands at 257 + 59 = 316 degrees. The third star gets the full
    // 118, which is 375 degrees, or 15 past a full turn. With no usable third score the marks get
    // about 39.3, 78.7 and 118.
    const float ratio =
        third > 0
            ? static_cast<float>(mStarScores[star]) * STAR_ARC_SPAN / static_cast<float>(third)
            : static_cast<float>(star + 1) * STAR_ARC_SPAN / static_cast<float>(STAR_COUNT);
    const float angle = (ratio + STAR_ARC_START) / 180.0f * 3.14f;
    return Vec2(static_cast<float>(std::cos(static_cast<double>(angle)) * STAR_ARC_RADIUS +
                                   STAR_ARC_CENTRE_X),
                static_cast<float>(std::sin(static_cast<double>(angle)) * STAR_ARC_RADIUS +
                                   STAR_ARC_CENTRE_Y));
}

float TargetBar::gaugePercentage() const {
    const int third = mStarScores[STAR_COUNT - 1];
    if (third <= 0) {
        return GAUGE_THREE_STARS;
    }
    // Linear from 45.5 at score 0 to 80.5 at the third-star score. With a third score of 10000, a
    // score of 5000 gives 5000 * 35 / 10000 + 45.5 = 63.
    return static_cast<float>(mScore) * GAUGE_SPAN / static_cast<float>(third) + GAUGE_START;
}

void TargetBar::setMoveLabel() {
    if (mMoveLabel) {
        mMoveLabel->setString(std::to_string(mMoves));
    }
}

void TargetBar::updateScore() {
    if (mScoreLabel) {
        mScoreLabel->setString(std::to_string(mScore));
    }
    // One call may pass several thresholds; each star still comes in its turn. A bar
    // without a level has no thresholds to reach.
    for (int star = 0; star < STAR_COUNT && mLevel; ++star) {
        // The equality lets a star be awarded once, and only after the one before it. With
        // thresholds 100, 200 and 300 and a score of 250, the state goes from 0 to 1 to 2 in one
        // call, and the third test fails.
        if (mStarState == star && mScore >= mStarScores[star]) {
            mStarState = star + 1;
            showStarGainAnim(star);
            mLevel->mStarCount = mStarState;
        }
    }
    if (mProgress) {
        mProgress->setPercentage(gaugePercentage());
    }
}

void TargetBar::showStarGainAnim(int star) {
    if (star < 0 || star >= STAR_COUNT) {
        LOG_WARNING("play", "no star %d to show", star);
        return;
    }
    // Played before the node test, so a layout without this star still gives the sound.
    SoundManager::playEffectSound(SoundManager::SOUND_SHOW_STAR);
    Node* done = mStarDone[star];
    Node* mark = mStarUndone[star];
    if (!done) {
        return;
    }
    done->setVisible(true);
    Vec2 markPosition = done->getPosition();
    if (mark && mark->getParent() && done->getParent()) {
        // The star and its mark may have different parents, so the mark's position goes through
        // world space into the star's parent space, where MoveTo works. If either has no parent,
        // the star stays where it is.
        markPosition = done->getParent()->convertToNodeSpace(
            mark->getParent()->convertToWorldSpace(mark->getPosition()));
    }
    FiniteTimeAction* sparkle = nullptr;
    if (mark) {
        // The callback runs about two seconds later. The counted reference keeps the mark alive
        // until then, even if the layout is thrown away meanwhile.
        RefPtr<Node> sparkleParent = mark;
        sparkle = CallFunc::create([sparkleParent] {
            Node* effect = LayoutLoader::load(TargetBar::STAR_SPARKLE_FILE);
            Timeline* timeline = LayoutLoader::loadTimeline(TargetBar::STAR_SPARKLE_FILE);
            const Size& size = sparkleParent->getContentSize();
            effect->setPosition(size.width * 0.5f, size.height * 0.5f);
            sparkleParent->addChild(effect);
            timeline->play(0, false);
            effect->runAction(timeline);
            effect->runAction(
                Sequence::create({DelayTime::create(SPARKLE_LIFE), RemoveSelf::create()}));
        });
    }
    // The steps run one after another: 0.2 + 0.7 + 0.5 + 0.2 + 0.2 + 0.2 = 2.0 seconds before the
    // sparkle. The two turns of 30 and -30 degrees cancel out, and the star ends at scale 0.7.
    done->runAction(Sequence::create({
        ScaleTo::create(0.2f, 2.0f),
        ScaleTo::create(0.7f, 1.0f),
        Spawn::create({MoveTo::create(0.5f, markPosition), ScaleTo::create(0.5f, 1.0f)}),
        Spawn::create({RotateBy::create(0.2f, 30.0f), ScaleTo::create(0.2f, 1.1f)}),
        Spawn::create({RotateBy::create(0.2f, -30.0f), ScaleTo::create(0.2f, 1.0f)}),
        ScaleTo::create(0.2f, 0.7f),
        sparkle,
    }));
}

void TargetBar::notifyMovesStateChanged() {
    if (mLevel) {
        mLevel->mCurMoveCount -= 1;
    }
    // A call at 0 leaves the shown number at 0.
    mMoves = mMoves > 0 ? mMoves - 1 : 0;
    setMoveLabel();
}

void TargetBar::addMoveCount() {
    if (mLevel) {
        mLevel->mCurMoveCount += EXTRA_MOVES;
    }
    mMoves += EXTRA_MOVES;
    setMoveLabel();
}

void TargetBar::notifyTargetStateChanged(int index) {
    // Without a level mTargetCount is 0, so every index is turned away here.
    if (index < 0 || index >= mTargetCount) {
        LOG_WARNING("play", "a piece arrived for target %d of %d; ignored", index, mTargetCount);
        return;
    }
    // Held at 0 when more pieces arrive than were asked for; at 0 the node shows its done mark.
    mTargetCounts[index] = std::max(0, mTargetCounts[index] - 1);
    if (mTargetNodes[index]) {
        mTargetNodes[index]->setCount(mTargetCounts[index]);
    }
}

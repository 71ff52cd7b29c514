// LevelSelectScene: the level map. An endless road of level buttons scrolls upwards from
// the start piece; the marker stands on the highest unlocked level; over the road sit the
// coin bar (into the shop), the settings, the chapter overview with the star counter,
// the rate prompt, the free video gift and the daily bonus, the last two with their
// timers. A level button makes its level current and opens the level's dialog, whose
// play button starts the level.
//
// Decisions a reader must know:
// - The road is made of five layout segments: the start piece "seg0" (h0 high, no
//   levels) and four segments that repeat upwards for ever, N levels and H points a
//   cycle. Only the four are ever on the road; as the view scrolls, the segment that
//   fell below is put on top of the highest (and back), given the levels that belong
//   there, so any catalogue, 2,000 levels or more, costs four segments. Where a level
//   lies follows from the pattern alone (getOffsetForLevel): level L and L + N are one
//   cycle apart, at the same x. The recycling's bookkeeping (mRecycleBase) starts at
//   -H / 3 and recycles a segment once the view has passed a third of a cycle beyond it.
// - The map is written for the 720 x 1280 design and keeps its shape on other screens:
//   segments and the marker are scaled back to square (SCALE_FIT) and every position
//   takes the scale into account, so the road stays whole and the marker on its level
//   whatever the window's shape.
// - The road reaches to the end of the player's current block of 15 levels and a little
//   beyond; a cloud bank with a padlock ("maplock") closes it there. It dims when the
//   view is pulled past the end. The road cannot be pulled below its start.
// - Segments wholly outside the view are hidden, so a frame draws and visits at most the
//   two or three pieces a screen shows. Everything the map draws is on one texture page, its
//   numbers included, so the road and its buttons are one draw call.
// - Each time the map is entered it offers the daily bonus (once a calendar day begins
//   and the player is past level 5), else, from level 11, the rate prompt when it is due,
//   else the Java side's pop-up window (not at the first start of the app).
// - Coming back from a level shows the road where the player left it when that level's
//   button (and, after a win, the new top level) is still on screen there; otherwise the
//   map scrolls that level a third of the way up.
// - A win that unlocked a level (_topLevelSuccesed, set by the play scene) makes the next
//   map move the marker from the level below to the new top level in 1.5 s, once.
//
// A layout without usable segments (missing, no level slots, too short to cover a screen
// as the recycling needs) is replaced by plain built-in segments with one warning naming
// the file, so the map always shows a whole road.
//
// Ownership: the map owns its BgSegments (plain objects over its tree) and the nodes it
// added; _instance points at the newest map while it lives (cleared by its destructor).
#pragma once

#include "app/ScaledLayer.h"
#include "board/List.h"
#include "engine/core/RefCounted.h"
#include "engine/event/InputRouter.h"
#include "engine/ui/ScrollViewDelegate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BgSegment;
class BitmapLabel;
class Button;
class Control;
class LevelButton;
class Scene;
class ScrollView;
class Timeline;
struct Vec2;

class LevelSelectScene : public pro::ScaledLayer, public ScrollViewDelegate {
public:
    static constexpr const char* SCENE_NAME = "map";
    static constexpr const char* SCENE_LAYOUT = "dialog/LevelSelectScene.csb";
    static constexpr const char* BUTTONS_LAYOUT = "dialog/LevelSelect.csb";
    static constexpr const char* GIFT_TIMELINE = "dialog/GiftBox.csb";
    static constexpr const char* DAILY_TIMELINE = "dialog/DailyBtn.csb";
    static constexpr const char* SHOW_EFFECT = "showEffect";
    static constexpr int SEGMENT_COUNT = 4;
    static constexpr int BUTTONS_Z_ORDER = 16;
    static constexpr int MARKER_Z_ORDER = 5;
    static constexpr int LEVELS_PER_BLOCK = 15;
    static constexpr float VIEW_WIDTH = 720.0f;
    static constexpr float VIEW_HEIGHT = 1280.0f;
    // How far up the view gotoLevel puts a level, and how far the road goes on past the
    // last level it reaches: a third and two thirds of the view's height.
    static constexpr float THIRD_OF_VIEW = 426.66666f;
    static constexpr float ROAD_BEYOND = 853.3333f;
    static constexpr float MARKER_MOVE_TIME = 1.5f;
    static constexpr int LOCK_DIM_OPACITY = 125;
    static constexpr float LOCK_DIM_TIME = 0.3f;
    static constexpr int LOCK_ACTION_TAG = 0x4C4F434B;
    static constexpr int MARKER_ACTION_TAG = 0x4D41524B;
    static constexpr int GIFT_Z_ORDER = 16;
    static constexpr float FLY_DELAY_STEP = 0.3f;
    static constexpr float FLY_TIME = 0.5f;
    static constexpr float GIFT_ICON_WAIT = 0.5f;

    static LevelSelectScene* _instance;
    // Set by the play scene when a win unlocked a new top level; the next map moves its
    // marker up to it once and clears it.
    static bool _topLevelSuccesed;
    // Where the road was scrolled when the player last picked a level, so that the map
    // after the level can show the road as the player left it.
    static std::optional<float> _leftAtScroll;

    // A new scene (named SCENE_NAME) holding a new map.
    static Scene* createScene();
    static LevelSelectScene* create();
    bool init() override;

    // Rewrites the counters, sets the road's length, scrolls to the current level (else
    // the top level) and rewrites every segment (`force`: even those that show the levels
    // they should).
    void refresh(bool force);
    // Scrolls, at once, so that `level` is a third of the way up the view.
    void gotoLevel(int level);
    // Where `level`'s button lies on the road: its centre's y from the road's bottom;
    // `slot` gets the list position of the segment that shows it (as the segments lie
    // when the road starts), `x` the button's x.
    float getOffsetForLevel(int level, int* slot = nullptr, float* x = nullptr) const;
    // A level button was clicked: its level becomes current and its dialog opens.
    void onSelectLevel(Control* sender);
    // The coin balance and the star counter ("%d/%d" of the stars and three a level).
    void initChilds();

    void showSettingDialog();
    void showGetCoinDialog();
    void showMapNavDialog();
    void showDailyBonusDialog();

    // The gift button: available (its dot and its loop) or counting down to the next
    // free video reward.
    void setVideoAdsButton();
    void refreshVideoAdsTime();
    void updateVideoAdsTime(float dt);

    void scrollViewDidScroll(ScrollView* view) override;
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // --- What tools and tests read ------------------------------------------------------
    ScrollView* getScrollView() const { return mScrollView; }
    // How far the road is scrolled: 0 at its start, growing upwards.
    float getScrollY() const;
    // The level the marker stands on (or moves to).
    int getMarkerLevel() const { return mMarkerLevel; }
    bool isMarkerMoving() const;
    Node* getMarker() const { return mMarker; }
    // The highest level the map reaches before the lock, and the road's length.
    int getRoadEnd() const { return mRoadEnd; }
    float getContentHeight() const { return mContentHeight; }
    float getStartHeight() const { return mStartHeight; }
    float getCycleHeight() const { return mCycleHeight; }
    int getLevelsPerCycle() const { return mLevelsPerCycle; }
    const List<BgSegment*>& getSegments() const { return mSegments; }
    BgSegment* getStartSegment() const { return mStartSegment; }
    Node* getMapLock() const { return mMapLock; }
    // The level slot showing `level` on the road now (a locked one too), null when no
    // segment shows it.
    LevelButton* findLevelButton(int level) const;
    // The levels whose buttons are on screen (their centre inside the view), bottom to top.
    std::vector<int> getLevelsOnScreen() const;
    // What breaks the road, "" when it is whole: segments that overlap or leave a gap, a
    // level shown twice or out of order, the view not covered, the marker off its level.
    std::string findRoadFault() const;
    // A node of the buttons layout moved onto the map ("btn_option", "btnGift", ...).
    Node* getMapButton(const std::string& name) const;

    LevelSelectScene() = default;

protected:
    ~LevelSelectScene() override;

private:
    void buildButtons();
    void buildRoad();
    bool acceptRoad(std::string& why) const;
    void useBuiltInRoad();
    void placeSegments();
    void buildMarker();
    void moveMarkerTo(int level);
    // Hides the segments outside the view.
    void cullSegments();
    // The star total of levels 1..top level, stored for the counter.
    void storeStarTotal();
    // The bonus of the daily dialog collected: its coins or boosters fly to the coin bar.
    void flyRewards(int coins, int boosterType, int count);
    void flyPicture(const std::string& frame, const Vec2& from, float delay);
    Vec2 getCoinBarPoint() const;
    void decideOffers();
    void updateDailyButton();
    Node* takeMapButton(Node* ui, const char* name, bool scaled);

    ScrollView* mScrollView = nullptr;
    BgSegment* mStartSegment = nullptr;
    List<BgSegment*> mSegments;
    float mStartHeight = 0.0f;
    float mCycleHeight = 0.0f;
    int mLevelsPerCycle = 0;
    float mRecycleBase = 0.0f;
    float mContentHeight = 0.0f;
    int mRoadEnd = 1;
    Node* mMapLock = nullptr;
    Node* mMarker = nullptr;
    int mMarkerLevel = 1;
    bool mBuilt = false;

    std::vector<Node*> mMapButtons;
    Button* mCoinButton = nullptr;
    BitmapLabel* mCoinLabel = nullptr;
    BitmapLabel* mStarLabel = nullptr;
    Button* mRateButton = nullptr;
    Node* mGift = nullptr;
    Button* mGiftButton = nullptr;
    BitmapLabel* mGiftTimer = nullptr;
    Node* mGiftDot = nullptr;
    RefPtr<Timeline> mGiftTimeline;
    Button* mDailyButton = nullptr;
    BitmapLabel* mDailyTimer = nullptr;
    RefPtr<Timeline> mDailyTimeline;
    std::string mDailyText;

    int64_t mLastDailyRewardTime = 0;
    RefPtr<KeyListener> mKeyListener;
};

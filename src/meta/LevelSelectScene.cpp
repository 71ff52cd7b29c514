/*
 * Runs the scrolling level map: a road of stacked segments that move from one end to the other as
 * the view scrolls, so a few nodes serve a long road. init builds buttons, road and marker, then
 * refresh sets the road's length and gotoLevel places the view. From there scrollViewDidScroll
 * recycles segments, keeping mSegments sorted from bottom to top and mRecycleBase in step with
 * their positions, while getOffsetForLevel computes places from the same cycle data. A picked
 * level goes through onSelectLevel to a dialog, and the scroll stored there serves the next map.
 */
#include "meta/LevelSelectScene.h"

#include "app/Math.h"
#include "bridge/GGBridge.h"
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Timeline.h"
#include "level/AnimationSpriteType.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/BalanceWatchers.h"
#include "meta/BgSegment.h"
#include "meta/DailyBonusDialog.h"
#include "meta/GameData.h"
#include "meta/GetCoinDialog.h"
#include "meta/LevelButton.h"
#include "meta/MapDialog.h"
#include "meta/OpenLevelDialog.h"
#include "meta/RateDialog.h"
#include "meta/RewardedDialog.h"
#include "meta/SettingDialog.h"
#include "meta/ShopTables.h"
#include "play/SoundManager.h"
#include "play/SpawnManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char* const TAG = "map";
const char* const COIN_PICTURE = "images/plist/UI/lobby_img_coin.png";
const char* const BUILT_IN_OPEN = "images/plist/map/level_open.png";
const char* const BUILT_IN_LOCKED = "images/plist/map/level_locked.png";
const char* const BUILT_IN_STAR = "images/plist/map/level_star.png";
const char* const BUILT_IN_FONT = "images/plist/map_font.fnt";
const char* const BUILT_IN_FIELD = "images/plist/map/fill.png";
constexpr float BUILT_IN_HEIGHT = 1280.0f;
constexpr int BUILT_IN_SLOTS = 10;
constexpr float BUILT_IN_BUTTON = 96.0f;
// A level counts as on screen, for coming back to where the player left the road, when
// its button lies this far inside the view's bottom and top (clear of the buttons over
// the map).
constexpr float CLEAR_BOTTOM = 220.0f;
constexpr float CLEAR_TOP = 1060.0f;
// Road positions are compared with this slack (floating point).
constexpr float ROAD_SLACK = 0.5f;

// Falls back to an empty sprite when the frame gives none, so callers place and name the result
// without a null check.
Sprite* makePicture(const std::string& frame) {
    Sprite* sprite = Sprite::createFromFrameName(frame);
    return sprite ? sprite : Sprite::create();
}

// Equal text is skipped, which matters because updateDailyButton comes through here each frame. A
// label the layout lacks arrives as null and is passed over.
void setText(BitmapLabel* label, const std::string& text) {
    if (label && label->getString() != text) {
        label->setString(text);
    }
}

// A plain segment the map uses when its layout gives none it can recycle: a field and ten
// slots zigzagging up the middle.
Node* makeBuiltInSegment(int pattern) {
    Node* segment = Node::create();
    segment->setContentSize(Size(LevelSelectScene::VIEW_WIDTH, BUILT_IN_HEIGHT));
    segment->setAnchorPoint(Vec2(0.5f, 0.5f));
    Sprite* field = makePicture(BUILT_IN_FIELD);
    const Size fieldSize = field->getContentSize();
    // A picture without a size would make the divisions below divide by zero, so the field then
    // keeps its own scale.
    if (fieldSize.width > 0.0f && fieldSize.height > 0.0f) {
        field->setScale(LevelSelectScene::VIEW_WIDTH / fieldSize.width,
                        BUILT_IN_HEIGHT / fieldSize.height);
    }
    field->setPosition(LevelSelectScene::VIEW_WIDTH * 0.5f, BUILT_IN_HEIGHT * 0.5f);
    field->setColor(pattern % 2 ? Color3B(134, 216, 88) : Color3B(120, 204, 80));
    segment->addChild(field, -1);
    Node* level = Node::create();
    // The names given from here on are the ones the slot code searches for: LevelButton finds
    // "btn", "lbl_level" and "star1" to "star3" by name, and a part renamed here would be skipped
    // there.
    level->setName("level");
    segment->addChild(level);
    for (int i = 0; i < BUILT_IN_SLOTS; ++i) {
        Node* slot = Node::create();
        // The height of the button's centre; the slot itself goes half a button lower. Slot 0
        // gives 0.5 * 1280 / 10 = 64, so its node lies at 16, and slot 9 gives 1216. The next
        // segment's first centre is then 1280 + 64 = 1344, which keeps the step of 128 across the
        // joint.
        const float y = (i + 0.5f) * BUILT_IN_HEIGHT / BUILT_IN_SLOTS;
        // The even slot count lets the zigzag run on across segments: slot 9 is on the right and
        // the next segment's slot 0 on the left.
        slot->setPosition(i % 2 ? 460.0f : 260.0f, y - BUILT_IN_BUTTON * 0.5f);
        Button* button = Button::create(BUILT_IN_OPEN, "", BUILT_IN_LOCKED);
        button->setName("btn");
        // Without its picture the button still takes a finger.
        if (button->getContentSize().width <= 0.0f) {
            button->setContentSize(Size(BUILT_IN_BUTTON, BUILT_IN_BUTTON));
        }
        button->setPosition(0.0f, BUILT_IN_BUTTON * 0.5f);
        slot->addChild(button);
        BitmapLabel* label = BitmapLabel::create("", BUILT_IN_FONT);
        label->setName("lbl_level");
        label->setPosition(0.0f, BUILT_IN_BUTTON * 0.5f);
        slot->addChild(label);
        for (int k = 1; k <= 3; ++k) {
            Sprite* star = makePicture(BUILT_IN_STAR);
            star->setName("star" + std::to_string(k));
            star->setPosition((k - 2) * 30.0f, BUILT_IN_BUTTON + (k == 2 ? 12.0f : 2.0f));
            slot->addChild(star);
        }
        level->addChild(slot);
    }
    return segment;
}

} // namespace

LevelSelectScene* LevelSelectScene::_instance = nullptr;
bool LevelSelectScene::_topLevelSuccesed = false;
// Static, so the scroll stored by one map object in onSelectLevel can be read and emptied in the
// init of the next.
std::optional<float> LevelSelectScene::_leftAtScroll;

Scene* LevelSelectScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName(SCENE_NAME);
    if (LevelSelectScene* map = create()) {
        scene->addChild(map);
    }
    return scene;
}

LevelSelectScene* LevelSelectScene::create() {
    return createAutoreleased<LevelSelectScene>();
}

LevelSelectScene::~LevelSelectScene() {
    // The watcher's callback captures this map, and the scroll view holds it as its delegate. Both
    // links are cut before anything is deleted, so that neither can call into a half-destroyed
    // map.
    BalanceWatchers::remove(this);
    if (mScrollView) {
        mScrollView->setDelegate(nullptr);
    }
    delete mStartSegment;
    for (BgSegment* segment : mSegments) {
        delete segment;
    }
    // Another map may have put itself into _instance by now, and its entry must survive the end of
    // this one.
    if (_instance == this) {
        _instance = nullptr;
    }
}

bool LevelSelectScene::init() {
    if (!pro::ScaledLayer::init()) {
        return false;
    }
    _instance = this;

    mScrollView = ScrollView::create(Size(VIEW_WIDTH, VIEW_HEIGHT));
    mScrollView->setDirection(ScrollDirection::Vertical);
    addChild(mScrollView);
    buildButtons();
    // Has to follow buildButtons, which finds the gift's timer, dot and timeline that this call
    // sets.
    setVideoAdsButton();
    buildRoad();
    // Has to follow buildRoad: the marker is placed by getOffsetForLevel, which needs the segments
    // and the cycle counts from placeSegments.
    buildMarker();

    SoundManager::playBgMusic(SoundManager::MUSIC_MAP);
    // Comes before the first initChilds, which reads the stored total for the star label.
    storeStarTotal();
    BalanceWatchers::add(this, [this] { initChilds(); });
    // gotoLevel and scrollViewDidScroll return at once while mBuilt is false, so it must be set
    // before the refresh below, or the view would stay where it was created.
    mBuilt = true;
    mScrollView->setDelegate(this);
    refresh(false);

    // Back from a level: the road as the player left it, when the level played (and the
    // new top level the marker walks to) shows there.
    if (_leftAtScroll) {
        const float scroll = *_leftAtScroll;
        // Emptied whether or not the scroll is used below, so a stored place counts for one map
        // only.
        _leftAtScroll.reset();
        const Level* current = LevelManager::getInstance()->getCurrentLevel();
        // Tells whether a level's button would be clear at the stored scroll. With a scroll of
        // 3000, a level at 3500 lies at 500 and passes; one at 3150 lies at 150, under
        // CLEAR_BOTTOM, and fails.
        auto clear = [&](int level) {
            const float y = getOffsetForLevel(level) - scroll;
            return y >= CLEAR_BOTTOM && y <= CLEAR_TOP;
        };
        const float highest = std::max(0.0f, mContentHeight - VIEW_HEIGHT);
        // The stored scroll replaces the place refresh chose only if the current level is clear
        // there, a walking marker's goal is clear too, and the scroll still fits the road's
        // present length. Otherwise the view stays where gotoLevel put it.
        if (current && clear(current->mLevelId) && (!isMarkerMoving() || clear(mMarkerLevel)) &&
            scroll >= 0.0f && scroll <= highest) {
            mScrollView->setContentOffset(Vec2(0.0f, -scroll));
        }
    }
    scheduleUpdate();
    return true;
}

// --- Building ---------------------------------------------------------------------------

Node* LevelSelectScene::takeMapButton(Node* ui, const char* name, bool scaled) {
    Node* node = ui ? Node::findByName(ui, name) : nullptr;
    if (!node) {
        return nullptr;
    }
    // The node keeps its place on the screen: its position in the layout is a position
    // on the design screen, as the map layer's is.
    const Vec2 at = ui->convertToWorldSpace(node->getPosition());
    // Removal drops the parent's hold on the node, so this reference keeps it alive until addChild
    // takes it over.
    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    node->setPosition(convertToNodeSpace(at));
    addChild(node, BUTTONS_Z_ORDER);
    // Callers pass false for a group whose parts are not to be scaled as one; the gift and daily
    // groups have just their inner button scaled in buildButtons.
    if (scaled) {
        adjustNodeScale(node, pro::SCALE_FIT);
    }
    mMapButtons.push_back(node);
    return node;
}

// Knows only the nodes taken over by takeMapButton, and gives null for other names, including
// those the layout lacked.
Node* LevelSelectScene::getMapButton(const std::string& name) const {
    for (Node* node : mMapButtons) {
        if (node->getName() == name) {
            return node;
        }
    }
    return nullptr;
}

void LevelSelectScene::buildButtons() {
    Node* root = LayoutLoader::load(BUTTONS_LAYOUT);
    addChild(root);
    Node* ui = root->getChildByName("ui");
    if (!ui) {
        LOG_WARNING(TAG, "%s: no \"ui\": the map shows no buttons over the road", BUTTONS_LAYOUT);
    }
    // Puts the click sound in front of the action and returns the button, or null when the node is
    // missing or not a Button. Null can be passed straight in, since a dynamic_cast of null gives
    // null; that is why the results of takeMapButton need no check first.
    auto wire = [](Node* node, std::function<void()> action) {
        if (auto* button = dynamic_cast<Button*>(node)) {
            button->setClickCallback([action](Control*) {
                SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON);
                action();
            });
            return button;
        }
        return static_cast<Button*>(nullptr);
    };

    if (Node* coinBar = takeMapButton(ui, "coin_bar", false)) {
        mCoinButton = wire(coinBar->getChildByName("button"), [this] { showGetCoinDialog(); });
        mCoinLabel = dynamic_cast<BitmapLabel*>(Node::findByName(coinBar, "lbl_coin"));
        if (Node* plus = Node::findByName(coinBar, "btn_plus")) {
            plus->runAction(RepeatForever::create(
                Sequence::create({ScaleTo::create(1.0f, 0.9f), ScaleTo::create(1.0f, 0.8f)})));
        }
    }
    wire(takeMapButton(ui, "btn_option", true), [this] { showSettingDialog(); });
    if (Node* map = takeMapButton(ui, "btn_map", true)) {
        wire(map, [this] { showMapNavDialog(); });
        mStarLabel = dynamic_cast<BitmapLabel*>(Node::findByName(map, "count"));
    }
    mRateButton = wire(takeMapButton(ui, "btn_rate", true), [this] {
        if (RateDialog* rate = RateDialog::create()) {
            rate->show(this, Popup::DIALOG_Z_ORDER, nullptr, false);
        }
        // The day and level are stored on a click as well, so decideOffers counts from here and
        // does not soon ask again by itself.
        GameData* data = GameData::getInstance();
        data->setRateAbsDays();
        data->setRateLevelId(data->getTopLevel());
    });
    if (mRateButton) {
        mRateButton->setVisible(false);
    }
    if (Node* promotion = takeMapButton(ui, "image_bp", true)) {
        // No promotion runs in this game: the frame stays hidden.
        promotion->setVisible(false);
    }
    if ((mGift = takeMapButton(ui, "btnGift", false))) {
        mGift->setVisible(false);
        mGiftButton = wire(mGift->getChildByName("btn"), [this] {
            RewardedDialog* gift = RewardedDialog::create();
            if (!gift) {
                return;
            }
            // The reward changes the countdown, so the gift is set up anew first; the picture then
            // waits GIFT_ICON_WAIT before it flies.
            gift->setRewardCallback([this](int type) {
                setVideoAdsButton();
                flyPicture(ShopTables::getBoosterRewardIcon(type), Vec2(360.0f, 640.0f),
                           GIFT_ICON_WAIT);
            });
            gift->show(this, GIFT_Z_ORDER, nullptr, false);
        });
        if (mGiftButton) {
            adjustNodeScale(mGiftButton, pro::SCALE_FIT);
            mGiftTimeline = LayoutLoader::loadTimeline(GIFT_TIMELINE);
            mGiftButton->runAction(mGiftTimeline.get());
        }
        mGiftTimer = dynamic_cast<BitmapLabel*>(Node::findByName(mGift, "timer"));
        mGiftDot = Node::findByName(mGift, "img_cir");
    }
    if (Node* daily = takeMapButton(ui, "btnDaily", false)) {
        mDailyButton =
            wire(daily->getChildByName("_btn_daily"), [this] { showDailyBonusDialog(); });
        if (mDailyButton) {
            adjustNodeScale(mDailyButton, pro::SCALE_FIT);
            mDailyTimeline = LayoutLoader::loadTimeline(DAILY_TIMELINE);
            // Rests on the first frame until updateDailyButton finds the bonus ready and starts
            // the loop.
            mDailyTimeline->pauseAt(0);
            mDailyButton->runAction(mDailyTimeline.get());
        }
        mDailyTimer = dynamic_cast<BitmapLabel*>(Node::findByName(daily, "lbtime"));
    }
    // What is left of the layout (its empty frame) goes.
    root->removeFromParent();
}

void LevelSelectScene::buildRoad() {
    Node* layout = LayoutLoader::load(SCENE_LAYOUT);
    const auto listener = [this](Control* sender) { onSelectLevel(sender); };
    Node* container = mScrollView->getContainer();
    // Moves a layout node into the scroll container. It has to run before the BgSegment is used
    // for measuring, because getScaledHeight must see the scale set here.
    auto adopt = [&](Node* node) {
        RefPtr<Node> keep(node);
        node->removeFromParentAndCleanup(false);
        // Squares stay square on screens of other shapes.
        adjustNodeScale(node, pro::SCALE_FIT);
        container->addChild(node);
    };

    if (Node* start = layout->getChildByName("seg0")) {
        adopt(start);
        mStartSegment = new BgSegment(start, 0, listener);
        mStartHeight = mStartSegment->getScaledHeight();
        // The anchor's share of the height is added so that the piece's bottom edge lies at 0,
        // whatever its anchor is.
        start->setPosition(VIEW_WIDTH * 0.5f, mStartHeight * start->getAnchorPoint().y);
    } else {
        LOG_WARNING(TAG, "%s: no \"seg0\": the road starts without its start piece", SCENE_LAYOUT);
    }
    for (int i = 1; i <= SEGMENT_COUNT; ++i) {
        if (Node* node = layout->getChildByName("seg" + std::to_string(i))) {
            adopt(node);
            // The index is the segment's fixed place in the pattern. It stays the same when the
            // list is rotated, and getOffsetForLevel relies on it to find where the pattern
            // begins.
            mSegments.add(new BgSegment(node, i - 1, listener));
        }
    }
    std::string why;
    // The check comes before placeSegments, so a road that fails it never reaches the recycling.
    if (!acceptRoad(why)) {
        LOG_WARNING(TAG, "%s: %s; the map shows plain built-in segments instead", SCENE_LAYOUT,
                    why.c_str());
        useBuiltInRoad();
    }
    placeSegments();

    if ((mMapLock = layout->getChildByName("maplock"))) {
        RefPtr<Node> keep(mMapLock);
        mMapLock->removeFromParentAndCleanup(false);
        adjustNodeScale(mMapLock, pro::SCALE_FIT);
        // Lets the opacity that scrollViewDidScroll sets on the lock reach its child nodes.
        mMapLock->setCascadeOpacityEnabled(true);
        container->addChild(mMapLock, 1);
    }
}

// Checks the loaded segments against what the recycling and getOffsetForLevel need, and fills why
// only when it refuses them. mStartHeight must already be set.
bool LevelSelectScene::acceptRoad(std::string& why) const {
    if (mSegments.getCount() != SEGMENT_COUNT) {
        why = "it has " + std::to_string(mSegments.getCount()) + " of the segments \"seg1\".." +
              "\"seg4\"";
        return false;
    }
    float cycle = 0.0f;
    float tallest = 0.0f;
    for (const BgSegment* segment : mSegments) {
        const float height = segment->getScaledHeight();
        // Written as a negated comparison so that a height that is not a number is refused as
        // well. An empty segment is refused because getOffsetForLevel and findRoadFault index its
        // buttons without looking.
        if (!(height > 0.0f) || segment->getLevelCount() == 0) {
            why = "segment \"seg" + std::to_string(segment->index + 1) +
                  "\" has no height or no level slots";
            return false;
        }
        cycle += height;
        tallest = std::max(tallest, height);
    }
    // The recycling keeps the view covered only when a third of a cycle spans a screen,
    // the start piece is below a third of a cycle, and a segment recycled one way is never
    // at once due to go back the other way.
    if (cycle / 3.0f < VIEW_HEIGHT || mStartHeight >= cycle / 3.0f ||
        2.0f * mStartHeight + tallest >= cycle * 2.0f / 3.0f) {
        why = "its segments are too short to keep a screen covered (" +
              std::to_string(static_cast<int>(cycle)) + " points a cycle)";
        return false;
    }
    return true;
}

void LevelSelectScene::useBuiltInRoad() {
    // The node leaves the container before its wrapper goes, as the pointer to it is held in the
    // wrapper.
    for (BgSegment* segment : mSegments) {
        segment->node->removeFromParent();
        delete segment;
    }
    mSegments.clear();
    const auto listener = [this](Control* sender) { onSelectLevel(sender); };
    for (int i = 0; i < SEGMENT_COUNT; ++i) {
        Node* node = makeBuiltInSegment(i);
        adjustNodeScale(node, pro::SCALE_FIT);
        mScrollView->getContainer()->addChild(node);
        mSegments.add(new BgSegment(node, i, listener));
    }
    // A start piece too tall for the built-in cycle would break it as well.
    if (mStartSegment && mStartSegment->getScaledHeight() >= BUILT_IN_HEIGHT) {
        mStartSegment->node->removeFromParent();
        delete mStartSegment;
        mStartSegment = nullptr;
        // placeSegments stacks the road from this height, so it has to fall to 0 with the piece,
        // or the road would start above a gap.
        mStartHeight = 0.0f;
    }
}

// Lays the pattern out from the start piece upwards and derives the cycle figures. Four segments
// of 1280 with ten slots each and no start piece get bottoms 0, 1280, 2560 and 3840, first levels
// 1, 11, 21 and 31, a cycle of 5120 and 40 levels per cycle.
void LevelSelectScene::placeSegments() {
    float top = mStartHeight;
    mCycleHeight = 0.0f;
    mLevelsPerCycle = 0;
    for (BgSegment* segment : mSegments) {
        const float height = segment->getScaledHeight();
        segment->firstLevel = mLevelsPerCycle + 1;
        segment->node->setPosition(VIEW_WIDTH * 0.5f,
                                   top + height * segment->node->getAnchorPoint().y);
        top += height;
        mCycleHeight += height;
        mLevelsPerCycle += segment->getLevelCount();
    }
    // From here on this equals minus a third of a cycle, minus the distance from the start piece's
    // top to the lowest segment's bottom. Whatever moves segments has to change it by the same
    // amount, as gotoLevel and scrollViewDidScroll do.
    mRecycleBase = -mCycleHeight / 3.0f;
}

void LevelSelectScene::buildMarker() {
    GameData* data = GameData::getInstance();
    const int count = LevelManager::getInstance()->getLevelCount();
    // Kept between 1 and the catalogue's size, and at 1 when the catalogue is empty, so the marker
    // has a level to stand on even once the top level runs past the last one.
    mMarkerLevel = std::max(1, std::min(data->getTopLevel(), std::max(count, 1)));
    mMarker = SpawnManager::getInstance()->createAnimationSprite(ANIM_TOP_MARK);
    if (!mMarker) {
        mMarker = Node::create();
    }
    adjustNodeScale(mMarker, pro::SCALE_FIT);
    mScrollView->getContainer()->addChild(mMarker, MARKER_Z_ORDER);
    // Stays at the middle if the road has no segments, since getOffsetForLevel then returns
    // without writing x.
    float x = VIEW_WIDTH * 0.5f;
    const float y = getOffsetForLevel(mMarkerLevel, nullptr, &x);
    mMarker->setPosition(x, y);
    // A win that unlocked the top level: the marker walks there from the level below.
    if (_topLevelSuccesed && mMarkerLevel >= 2) {
        float fromX = x;
        const float fromY = getOffsetForLevel(mMarkerLevel - 1, nullptr, &fromX);
        mMarker->setPosition(fromX, fromY);
        Action* walk = MoveTo::create(MARKER_MOVE_TIME, Vec2(x, y));
        // The tag is how isMarkerMoving recognises the walk; init and findRoadFault both ask it.
        walk->setTag(MARKER_ACTION_TAG);
        mMarker->runAction(walk);
    }
    // Cleared even when no walk began, so an old win cannot start one on a later map.
    _topLevelSuccesed = false;
}

void LevelSelectScene::storeStarTotal() {
    GameData* data = GameData::getInstance();
    int total = 0;
    // Adds up the levels up to the top one anew each time, so the stored total cannot drift from
    // the stars of the single levels.
    for (int level = 1; level <= data->getTopLevel(); ++level) {
        total += data->getLevelStar(level);
    }
    data->setTotalStar(total);
}

// --- The road ---------------------------------------------------------------------------

float LevelSelectScene::getOffsetForLevel(int level, int* slot, float* x) const {
    const int n = mLevelsPerCycle;
    if (n <= 0 || mSegments.isEmpty()) {
        return mStartHeight;
    }
    const int l = std::max(level, 1);
    // Whole cycles below the level, then its place within one. With 40 levels a cycle, level 65
    // gives 1 and rest 25; level 40 gives 1 and rest 0, which the branch below takes as the last
    // slot of the cycle beneath.
    const int cycles = l / n;
    int rest = l % n;
    float y = static_cast<float>(cycles) * mCycleHeight;
    // The segments as they lie in the pattern (the list is rotated as they recycle).
    int first = 0;
    for (int32_t i = 0; i < mSegments.getCount(); ++i) {
        if (mSegments[i]->index == 0) {
            first = i;
        }
    }
    const int32_t count = mSegments.getCount();
    int position = first;
    int buttonIndex = 0;
    // Level 40 in a cycle of 5120 with a last segment of 1280 starts from 5120 - 1280 = 3840, the
    // bottom of that segment, and takes its last button.
    if (rest == 0) {
        // The last slot of the last segment of the cycle below.
        position = (first + count - 1) % count;
        y -= mSegments[position]->getScaledHeight();
        buttonIndex = mSegments[position]->getLevelCount() - 1;
    } else {
        // Climbs the pattern until the rest falls within a segment. Rest 25 with ten slots each
        // passes two segments, adding their heights, and ends with rest 5, button index 4. The
        // loop ends because rest is less than the sum of all slots.
        while (rest > mSegments[position]->getLevelCount()) {
            y += mSegments[position]->getScaledHeight();
            rest -= mSegments[position]->getLevelCount();
            position = (position + 1) % count;
        }
        buttonIndex = rest - 1;
    }
    const BgSegment* segment = mSegments[position];
    const LevelButton* button = segment->buttons[buttonIndex];
    const Node* node = segment->node;
    // Slot positions are in the segment's own space, which the map may scale.
    y += button->getHolderY() * node->getScaleY() + button->getHalfHeight() * node->getScaleY();
    // Only x is read from the node itself, since recycling moves segments up and down but not
    // sideways. The height comes from the sums above, so it also holds for a level whose segment
    // is elsewhere at the moment.
    if (x) {
        *x = node->getPositionX() +
             (button->getHolderX() - node->getContentSize().width * node->getAnchorPoint().x) *
                 node->getScaleX();
    }
    if (slot) {
        *slot = position;
    }
    return y + mStartHeight;
}

float LevelSelectScene::getScrollY() const {
    // The content offset goes negative as the view moves up the road; this turns it into a height
    // above the road's start.
    return mScrollView ? -mScrollView->getContentOffset().y : 0.0f;
}

void LevelSelectScene::refresh(bool force) {
    initChilds();
    if (mStartSegment) {
        mStartSegment->refresh(force);
    }
    const int count = LevelManager::getInstance()->getLevelCount();
    const int top = std::max(1, GameData::getInstance()->getTopLevel());
    // Rounds the top level up to the end of its block and caps that at the catalogue. If a block
    // had 20 levels, top level 20 would give (19 / 20 + 1) * 20 = 20, and top level 21 would give
    // 40.
    mRoadEnd = std::max(1, std::min(count, ((top - 1) / LEVELS_PER_BLOCK + 1) * LEVELS_PER_BLOCK));
    // Never shorter than the view, so the road rests at its start.
    mContentHeight =
        std::max(VIEW_HEIGHT, std::trunc(getOffsetForLevel(mRoadEnd) + mStartHeight) + ROAD_BEYOND);
    // The new length must be in place before gotoLevel below, which clamps the view to it.
    mScrollView->setInnerSize(Size(VIEW_WIDTH, mContentHeight));
    if (mMapLock) {
        mMapLock->setPosition(VIEW_WIDTH * 0.5f,
                              mContentHeight -
                                  mMapLock->getContentSize().height * mMapLock->getScaleY() * 0.5f +
                                  100.0f);
    }
    const Level* current = LevelManager::getInstance()->getCurrentLevel();
    // Prefers the level last chosen over the top level, which is why the map dialog sets the
    // current level before it calls refresh.
    gotoLevel(current ? current->mLevelId : top);
    for (BgSegment* segment : mSegments) {
        segment->refresh(force);
    }
    cullSegments();
}

void LevelSelectScene::gotoLevel(int level) {
    if (!mBuilt || mSegments.isEmpty()) {
        return;
    }
    // t is the view's bottom plus the start piece's height, as the recycling counts it.
    float t = getOffsetForLevel(level) + mStartHeight - THIRD_OF_VIEW;
    // The outer max matters when the content is just as high as the view: the upper limit is then
    // 0 and the view rests at the start.
    t = std::max(0.0f, std::min(t, mContentHeight - VIEW_HEIGHT));
    if (mRecycleBase + t > mCycleHeight) {
        // Far up the road: whole cycles move at once, the rest as the view scrolls.
        const int cycles = static_cast<int>((mRecycleBase + t) / mCycleHeight);
        for (BgSegment* segment : mSegments) {
            segment->node->setPositionY(segment->node->getPositionY() + cycles * mCycleHeight);
            segment->firstLevel += cycles * mLevelsPerCycle;
        }
        mRecycleBase -= cycles * mCycleHeight;
    }
    // Below the road's start the offset is set back to it (scrollViewDidScroll).
    mScrollView->setContentOffset(Vec2(0.0f, mStartHeight - t));
    // A t smaller than the start piece's height gives a positive offset, which would show space
    // below the road.
    if (mScrollView->getContentOffset().y > 0.0f) {
        mScrollView->setContentOffset(Vec2(0.0f, 0.0f));
    }
    for (BgSegment* segment : mSegments) {
        segment->refresh(false);
    }
    cullSegments();
}

void LevelSelectScene::scrollViewDidScroll(ScrollView* view) {
    // mBuilt keeps out calls made while init is still putting the road together.
    if (!mBuilt || view != mScrollView || mSegments.isEmpty()) {
        return;
    }
    // The road cannot be pulled above its start.
    if (view->getContentOffset().y > 0.0f) {
        view->setContentOffset(Vec2(0.0f, 0.0f));
    }
    const float offset = view->getContentOffset().y;
    if (mMapLock) {
        // A fade begun by an earlier scroll would go on changing the opacity, so it is stopped
        // before either branch sets its own.
        mMapLock->stopAllActionsByTag(LOCK_ACTION_TAG);
        if (-offset <= mContentHeight - VIEW_HEIGHT) {
            mMapLock->setOpacity(255);
        } else {
            Action* dim = FadeTo::create(LOCK_DIM_TIME, LOCK_DIM_OPACITY);
            dim->setTag(LOCK_ACTION_TAG);
            mMapLock->runAction(dim);
        }
    }
    // How far the view has gone past the middle range of the segments. It starts at minus a third
    // of a cycle and grows by one for each point scrolled up.
    float d = mRecycleBase - offset;
    // With a cycle of 5120 and no start piece this is 1706.67, so the first segment moves up at a
    // scroll of 3413.33, long after its top at 1280 has left the view.
    const float threshold = mCycleHeight / 3.0f - mStartHeight;
    const int32_t count = mSegments.getCount();
    if (d >= threshold) {
        while (d >= threshold) {
            BgSegment* lowest = mSegments[0];
            const BgSegment* highest = mSegments[count - 1];
            const float height = lowest->getScaledHeight();
            // Placed from the highest segment's top edge, not from a computed height, so the two
            // edges meet.
            lowest->node->setPositionY(highest->getTop() +
                                       height * lowest->node->getAnchorPoint().y);
            lowest->firstLevel =
                highest->getLevelCount() > 0 ? highest->firstLevel + highest->getLevelCount() : 1;
            // Must follow the change of firstLevel, from which the slots get their levels.
            lowest->refresh(false);
            // Rotates the list so that index 0 remains the lowest segment; the next turn of the
            // loop and the checks in findRoadFault depend on that order.
            for (int32_t i = 0; i + 1 < count; ++i) {
                mSegments[i] = mSegments[i + 1];
            }
            mSegments[count - 1] = lowest;
            // Moving a segment counts as scroll already dealt with. In the example d falls from
            // 1706.67 to 426.67, below the threshold, and the loop ends.
            d -= height;
            mRecycleBase -= height;
        }
    } else if (d < 0.0f) {
        // Mirrors the loop above and becomes due when the view's bottom comes down to the lowest
        // segment's bottom. In the example, after one move up, that is at a scroll of 1280. It
        // stops at level 1, as the start piece lies below it.
        while (-d >= threshold && mSegments[0]->firstLevel != 1) {
            BgSegment* highest = mSegments[count - 1];
            const BgSegment* lowest = mSegments[0];
            const float height = highest->getScaledHeight();
            // The node's position is its anchor point, so the part of the height above the anchor
            // is taken off to bring the segment's top to the lowest one's bottom.
            highest->node->setPositionY(lowest->getBottom() -
                                        height * (1.0f - highest->node->getAnchorPoint().y));
            highest->firstLevel = lowest->firstLevel - highest->getLevelCount();
            highest->refresh(false);
            for (int32_t i = count - 1; i > 0; --i) {
                mSegments[i] = mSegments[i - 1];
            }
            mSegments[0] = highest;
            d += height;
            mRecycleBase += height;
        }
    }
    cullSegments();
}

void LevelSelectScene::cullSegments() {
    const float bottom = getScrollY();
    const float top = bottom + VIEW_HEIGHT;
    auto cull = [&](BgSegment* segment) {
        if (segment && segment->node) {
            // Visible when any part lies inside the view; edges that only touch do not count.
            // getLevelsOnScreen relies on this flag, so culling has to follow each move.
            segment->node->setVisible(segment->getTop() > bottom && segment->getBottom() < top);
        }
    };
    cull(mStartSegment);
    for (BgSegment* segment : mSegments) {
        cull(segment);
    }
}

// Finds a level among the segments as they lie now, and gives null when none of them holds it. The
// button found may be locked or hidden, since getShownLevel reports those levels as well.
LevelButton* LevelSelectScene::findLevelButton(int level) const {
    for (const BgSegment* segment : mSegments) {
        const int index = level - segment->firstLevel;
        if (index >= 0 && index < segment->getLevelCount() &&
            segment->buttons[index]->getShownLevel() == level) {
            return segment->buttons[index];
        }
    }
    return nullptr;
}

std::vector<int> LevelSelectScene::getLevelsOnScreen() const {
    std::vector<std::pair<float, int>> shown;
    const float bottom = getScrollY();
    for (const BgSegment* segment : mSegments) {
        if (!segment->node->isVisible()) {
            continue;
        }
        for (const LevelButton* button : segment->buttons) {
            if (!button->getSlot()->isVisible()) {
                continue;
            }
            // The height of the button's centre above the view's bottom, so a button cut by the
            // edge counts only if its centre is inside.
            const float y =
                segment->getBottom() +
                (button->getHolderY() + button->getHalfHeight()) * segment->node->getScaleY() -
                bottom;
            if (y >= 0.0f && y <= VIEW_HEIGHT) {
                shown.emplace_back(y, button->getShownLevel());
            }
        }
    }
    // Pairs compare by height first, which gives the levels from bottom to top even when the
    // segments were visited in another order.
    std::sort(shown.begin(), shown.end());
    std::vector<int> levels;
    for (const auto& entry : shown) {
        levels.push_back(entry.second);
    }
    return levels;
}

// Compares the road as it lies with what the level arithmetic says and describes the first
// mismatch it meets. It changes nothing, and expects segments that have slots.
std::string LevelSelectScene::findRoadFault() const {
    if (mSegments.isEmpty()) {
        return "the road has no segments";
    }
    const float startTop = mStartHeight;
    const BgSegment* lowest = mSegments[0];
    if (lowest->firstLevel == 1 && std::fabs(lowest->getBottom() - startTop) > ROAD_SLACK) {
        return "the segment of level 1 lies at " + std::to_string(lowest->getBottom()) +
               ", not on the start piece's top " + std::to_string(startTop);
    }
    if (lowest->firstLevel < 1) {
        return "the lowest segment starts at level " + std::to_string(lowest->firstLevel);
    }
    for (int32_t i = 0; i < mSegments.getCount(); ++i) {
        const BgSegment* segment = mSegments[i];
        // Each segment is where its first level belongs.
        const float expected =
            getOffsetForLevel(segment->firstLevel) -
            (segment->buttons[0]->getHolderY() + segment->buttons[0]->getHalfHeight()) *
                segment->node->getScaleY();
        // Takes the first button's centre offset back out of its computed height, which leaves the
        // segment's bottom. The tolerance here is 0.5 * 4 = 2 points, against 0.5 between
        // neighbours.
        if (std::fabs(expected - segment->getBottom()) > ROAD_SLACK * 4.0f) {
            return "the segment of levels from " + std::to_string(segment->firstLevel) +
                   " lies at " + std::to_string(segment->getBottom()) + " instead of " +
                   std::to_string(expected);
        }
        for (int32_t k = 0; k < segment->getLevelCount(); ++k) {
            if (segment->buttons[k]->getShownLevel() != segment->firstLevel + k) {
                return "a slot of the segment from level " + std::to_string(segment->firstLevel) +
                       " shows level " + std::to_string(segment->buttons[k]->getShownLevel()) +
                       " instead of " + std::to_string(segment->firstLevel + k);
            }
        }
        if (i == 0) {
            continue;
        }
        const BgSegment* below = mSegments[i - 1];
        if (std::fabs(below->getTop() - segment->getBottom()) > ROAD_SLACK) {
            return "a " + std::string(below->getTop() < segment->getBottom() ? "gap" : "overlap") +
                   " between the segments of levels from " + std::to_string(below->firstLevel) +
                   " and " + std::to_string(segment->firstLevel);
        }
        if (segment->firstLevel != below->firstLevel + below->getLevelCount()) {
            return "the segment above levels from " + std::to_string(below->firstLevel) +
                   " starts at level " + std::to_string(segment->firstLevel);
        }
    }
    const float bottom = getScrollY();
    const float top = bottom + VIEW_HEIGHT;
    const float covered = mSegments[mSegments.getCount() - 1]->getTop();
    // With level 1 in the lowest segment the start piece fills the space below it, so cover counts
    // from 0.
    const float from = mSegments[0]->firstLevel == 1 ? 0.0f : mSegments[0]->getBottom();
    // Past the road's end (pulled beyond the lock) the view may see beyond the segments.
    if (bottom >= 0.0f &&
        (from > bottom + ROAD_SLACK || (covered < top - ROAD_SLACK && top <= mContentHeight))) {
        return "the segments (" + std::to_string(from) + " to " + std::to_string(covered) +
               ") leave the view (" + std::to_string(bottom) + " to " + std::to_string(top) +
               ") uncovered";
    }
    // A walking marker is between two levels by design, so its place is checked only once it
    // stands.
    if (mMarker && !isMarkerMoving()) {
        float x = 0.0f;
        const float y = getOffsetForLevel(mMarkerLevel, nullptr, &x);
        if (mMarker->getPosition().distance(Vec2(x, y)) > ROAD_SLACK) {
            return "the marker stands off level " + std::to_string(mMarkerLevel);
        }
    }
    return "";
}

bool LevelSelectScene::isMarkerMoving() const {
    return mMarker && mMarker->getActionByTag(MARKER_ACTION_TAG);
}

// --- Buttons ----------------------------------------------------------------------------

void LevelSelectScene::onSelectLevel(Control* sender) {
    if (!sender) {
        return;
    }
    LevelManager* levels = LevelManager::getInstance();
    const int level = sender->getTag();
    // A tag of 0, which a locked button carries, ends here. setCurrentLevel comes last in the
    // test, so it is not called for a level outside the player's progress.
    if (level < 1 || level > GameData::getInstance()->getTopLevel() ||
        !levels->setCurrentLevel(level)) {
        return;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON);
    // Where the road lay when the player picked the level: the map after it shows it so.
    _leftAtScroll = getScrollY();
    if (OpenLevelDialog* dialog = OpenLevelDialog::createWithLevel(levels->getCurrentLevel())) {
        dialog->show(this, Popup::DIALOG_Z_ORDER, nullptr, false);
    }
}

// Serves both refresh and the balance watcher, so the labels follow a change of coins without the
// road being touched.
void LevelSelectScene::initChilds() {
    GameData* data = GameData::getInstance();
    setText(mCoinLabel, std::to_string(data->getTotalGold()));
    char stars[32];
    // Shows stars won over stars possible, three a level: 12 stars in a catalogue of 100 levels
    // reads "12/300". Two full-length ints and the slash fit the buffer.
    std::snprintf(stars, sizeof stars, "%d/%d", data->getTotalStar(),
                  3 * LevelManager::getInstance()->getLevelCount());
    setText(mStarLabel, stars);
}

void LevelSelectScene::showSettingDialog() {
    if (SettingDialog* dialog = SettingDialog::create()) {
        dialog->show(this, Popup::DIALOG_Z_ORDER, nullptr, false);
    }
}

void LevelSelectScene::showGetCoinDialog() {
    if (GetCoinDialog* shop = GetCoinDialog::create(false)) {
        shop->show(this, Popup::DIALOG_Z_ORDER, nullptr, false);
    }
}

void LevelSelectScene::showMapNavDialog() {
    MapDialog* dialog = MapDialog::create();
    if (!dialog) {
        return;
    }
    dialog->setShowCallback([] {});
    dialog->setCloseCallback([] {});
    dialog->setPickCallback([this](int firstLevel) {
        // refresh scrolls to the current level, so the pick has to be stored first; if it is
        // refused, the road stays as it is.
        if (LevelManager::getInstance()->setCurrentLevel(firstLevel)) {
            refresh(true);
        }
    });
    dialog->show(this, Popup::DIALOG_Z_ORDER, nullptr, false);
}

void LevelSelectScene::showDailyBonusDialog() {
    DailyBonusDialog* daily = DailyBonusDialog::create();
    if (!daily) {
        return;
    }
    daily->setCollectCallback([this](int coins, int type, int count) {
        mLastDailyRewardTime = GameData::getInstance()->getLastDailyRewardTime();
        flyRewards(coins, type, count);
    });
    daily->show(this, Popup::DIALOG_Z_ORDER, nullptr, false);
}

void LevelSelectScene::flyRewards(int coins, int boosterType, int count) {
    int pictures = 0;
    std::string frame;
    // Coins win when a reward brings both: three coin pictures fly whatever the amount. Boosters
    // send one picture for each piece.
    if (coins > 0) {
        pictures = 3;
        frame = COIN_PICTURE;
    } else if (count > 0) {
        pictures = count;
        frame = ShopTables::getBoosterRewardIcon(boosterType);
    }
    for (int i = 0; i < pictures; ++i) {
        const Vec2 from(360.0f + Math::random(-20, 21), 640.0f + Math::random(-50, 51));
        // Each picture waits one step longer than the one before, so they leave in a row.
        flyPicture(frame, from, i * FLY_DELAY_STEP);
    }
}

void LevelSelectScene::flyPicture(const std::string& frame, const Vec2& from, float delay) {
    // A reward type without a picture flies nothing.
    if (frame.empty()) {
        return;
    }
    Sprite* picture = makePicture(frame);
    picture->setPosition(from);
    addChild(picture, Popup::DIALOG_Z_ORDER);
    // The goal is worked out once, now, and the picture does not follow the coin bar if that
    // moves. RemoveSelf takes the picture off the map at the end of its flight.
    picture->runAction(
        Sequence::create({DelayTime::create(delay), MoveTo::create(FLY_TIME, getCoinBarPoint()),
                          RemoveSelf::create()}));
}

Vec2 LevelSelectScene::getCoinBarPoint() const {
    if (!mCoinButton) {
        return Vec2(VIEW_WIDTH * 0.25f, VIEW_HEIGHT - 60.0f);
    }
    const Size& size = mCoinButton->getContentSize();
    // Goes from the button's own space through world space to this layer's, because the flying
    // pictures are children of this layer.
    return convertToNodeSpace(
        mCoinButton->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
}

// --- The gift -----------------------------------------------------------------------------

void LevelSelectScene::setVideoAdsButton() {
    GameData::getInstance()->calVideoAds();
    // Dropped before either branch, so that a repeated call cannot leave a second timer or one
    // that outlives the countdown.
    unschedule("videoAds");
    if (GameData::getInstance()->getVideoAdsCountdown() <= 0) {
        if (mGiftTimer) {
            mGiftTimer->setVisible(false);
        }
        if (mGiftDot) {
            mGiftDot->setVisible(true);
        }
        if (mGiftTimeline) {
            mGiftTimeline->playAnimation(SHOW_EFFECT, true);
        }
        return;
    }
    // The waiting look undoes each part of the ready look above: dot hidden, loop stopped on its
    // first frame, timer shown.
    if (mGiftDot) {
        mGiftDot->setVisible(false);
    }
    if (mGiftTimeline) {
        mGiftTimeline->pauseAt(0);
    }
    if (mGiftTimer) {
        mGiftTimer->setVisible(true);
    }
    refreshVideoAdsTime();
    schedule([this](float dt) { updateVideoAdsTime(dt); }, 1.0f, "videoAds");
}

void LevelSelectScene::refreshVideoAdsTime() {
    // A countdown already past zero is held at 0, so the label shows no minus sign.
    const int64_t left = std::max<int64_t>(0, GameData::getInstance()->getVideoAdsCountdown());
    char text[16];
    // Minutes and seconds only: 125 seconds reads "02:05". The casts are needed because %d expects
    // an int, not a 64-bit value.
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(left % 3600 / 60),
                  static_cast<int>(left % 60));
    setText(mGiftTimer, text);
}

void LevelSelectScene::updateVideoAdsTime(float) {
    // The countdown is the store's: recounted from the time of the last reward, so the
    // label never drifts from the dialog's, and a clock moved on shows at once.
    GameData::getInstance()->calVideoAds();
    refreshVideoAdsTime();
    if (GameData::getInstance()->getVideoAdsCountdown() <= 0) {
        // At zero the timer ends itself, and setVideoAdsButton switches the gift to its ready
        // look.
        unschedule("videoAds");
        setVideoAdsButton();
    }
}

// --- Every frame, and the map becoming visible ---------------------------------------------

void LevelSelectScene::update(float) {
    updateDailyButton();
}

void LevelSelectScene::updateDailyButton() {
    const int64_t wait = GameData::getInstance()->getDailyBonusWait();
    if (wait > 0) {
        char text[24];
        // For 3725 seconds this gives 3725 / 3600 = 1, 125 / 60 = 2 and 3725 % 60 = 5, so
        // "01:02:05".
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(wait / 3600),
                      static_cast<int>(wait % 3600 / 60), static_cast<int>(wait % 60));
        setText(mDailyTimer, text);
        // Runs each frame, so the timeline is touched only if it still plays or the text has
        // changed since the last frame.
        if (mDailyTimeline && (mDailyTimeline->isPlaying() || mDailyText != text)) {
            mDailyTimeline->pauseAt(0);
        }
        mDailyText = text;
        return;
    }
    setText(mDailyTimer, "Claim");
    // Asking isPlaying first keeps the loop from being started again on each frame.
    if (mDailyTimeline && !mDailyTimeline->isPlaying()) {
        mDailyTimeline->playAnimation(SHOW_EFFECT, true);
    }
    mDailyText = "Claim";
}

void LevelSelectScene::onEnter() {
    pro::ScaledLayer::onEnter();
    GameData* data = GameData::getInstance();
    mLastDailyRewardTime = data->getLastDailyRewardTime();
    // Needs top level 6 or more. The dialog opens here, before the transition ends, so
    // decideOffers can see it later and hold back.
    if (data->canCollectDailyBonus() && data->getTopLevel() > 5) {
        showDailyBonusDialog();
    }
    GGBridge::hideBanner();
}

void LevelSelectScene::onEnterTransitionDidFinish() {
    pro::ScaledLayer::onEnterTransitionDidFinish();
    // Registered once for each time on stage; onExit removes the listener and sets it to null, so
    // coming back registers a new one.
    if (!mKeyListener) {
        mKeyListener = KeyListener::create();
        mKeyListener->onKeyReleased = [](int keyCode, InputEvent* event) {
            if (keyCode == KEY_BACK || keyCode == KEY_BACKSPACE) {
                GGBridge::exitCP();
                event->stopPropagation();
            }
        };
        Stage::getInstance().getInputRouter().addKeyListener(mKeyListener.get(), this);
    }
    decideOffers();
    const int top = GameData::getInstance()->getTopLevel();
    if (mGift) {
        // The gift appears from top level 11 and the rate button from 10; buildButtons hid both
        // until this point.
        mGift->setVisible(top > 10);
    }
    if (mRateButton) {
        mRateButton->setVisible(top > 9);
    }
}

void LevelSelectScene::decideOffers() {
    const DailyBonusDialog* daily = DailyBonusDialog::_instance;
    // One dialog at a time: with the daily bonus up, neither the rating nor the pop window is
    // offered, and the rating's day and level stay as they were.
    if (daily && daily->isShown()) {
        return;
    }
    GameData* data = GameData::getInstance();
    const int top = data->getTopLevel();
    const int days = data->getLastRateAbsDays();
    const int levels = top - data->getLastRateLevelId();
    // At top level 40, last asked at level 20 and 8 days ago, the 20 levels and 8 days miss the
    // first two limits; the 7-day rule then asks only a player whose isRateClickOk is false.
    if (top > 10 && (levels >= 25 || days >= 14 || (days >= 7 && !data->isRateClickOk()))) {
        if (RateDialog* rate = RateDialog::create()) {
            rate->show(this, Popup::DIALOG_Z_ORDER, nullptr, false);
        }
        // Both counts start anew even if the dialog could not be created, so the next request
        // waits for a limit again.
        data->setRateAbsDays();
        data->setRateLevelId(top);
    } else if (data->getRunningTotal() > 0) {
        GGBridge::showPopWindow();
    }
}

void LevelSelectScene::onExit() {
    if (mKeyListener) {
        // The router was given a raw pointer to the listener, so it is told to let go before the
        // reference here is dropped.
        Stage::getInstance().getInputRouter().removeKeyListener(mKeyListener.get());
        mKeyListener = nullptr;
    }
    pro::ScaledLayer::onExit();
}

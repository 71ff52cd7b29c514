/*
 * Fills a scroll list with one row per chapter, the first at the bottom, and lets the player
 * choose a chapter. Everything is built once in init(), so locks and star sums show the player's
 * progress at that moment. A click on an open chapter plays the press animation and then runs
 * pick(), which closes the dialog and passes the chapter's first level to the callback. The dialog
 * waits one window width to the right and slides in and out by that same distance.
 */
#include "meta/MapDialog.h"

#include "engine/action/Actions.h"
#include "engine/core/Stage.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollList.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/PressAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char* const SLICE = "images/plist/mapnav/slide_scene_slice.png";
const char* const SEPARATOR = "images/plist/mapnav/map_line.png";
const char* const BADGE = "images/plist/mapnav/map_level.png";
const char* const BADGE_FONT = "Font/fnt_common.fnt";
// The slices that tile the background, for each chapter: a row's height in slices.
constexpr float SLICES_PER_CHAPTER = 1.7741935f;
constexpr float SEPARATOR_STRETCH = 1.7f;

float windowWidth() {
    return Stage::getInstance().getVisibleSize().width;
}

// Falls back to an empty sprite when the frame gives none, so callers can position and add the
// result without a check.
Sprite* picture(const std::string& frame) {
    Sprite* sprite = Sprite::createFromFrameName(frame);
    return sprite ? sprite : Sprite::create();
}

} // namespace

MapDialog* MapDialog::create() {
    return createAutoreleased<MapDialog>();
}

bool MapDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE);
    wireSilentButton("btn_close", [this](Button* button) {
        PressAnimation::play(button, [this] { close(nullptr); });
    });
    mList = child<ScrollList>("scroll");
    buildChapters();
    return true;
}

void MapDialog::buildChapters() {
    if (!mList) {
        return;
    }
    const int count = std::max(0, LevelManager::getInstance()->getLevelCount());
    // Rounds up, so a partly filled last chapter still gets a row: with 20 levels a chapter, 45
    // levels give (45 + 19) / 20 = 3.
    mChapters = (count + LEVELS_PER_CHAPTER - 1) / LEVELS_PER_CHAPTER;
    // One row more than there are chapters, because the last chapter's separator and badge sit on
    // its upper edge and need room above it.
    const float height = (mChapters + 1) * ROW_HEIGHT;
    mList->setContentSize(Size(LIST_WIDTH, LIST_HEIGHT));
    mList->setInnerSize(Size(LIST_WIDTH, height));
    Node* content = Node::create();
    content->setContentSize(Size(LIST_WIDTH, height));
    content->setPosition(CONTENT_X, 0.0f);
    mList->addChild(content);

    // The division is done in float so that a part chapter counts: 45 levels at 20 a chapter give
    // 2.25 * 1.774 = 3.99, rounded up to 4, plus 3 that carry the background past the last row.
    const int slices = static_cast<int>(std::ceil(count / static_cast<float>(LEVELS_PER_CHAPTER) *
                                                  SLICES_PER_CHAPTER)) +
                       3;
    for (int i = 0; i < slices; ++i) {
        Sprite* slice = picture(SLICE);
        slice->setPosition(80.0f, i * SLICE_HEIGHT);
        content->addChild(slice);
    }

    GameData* data = GameData::getInstance();
    const int top = data->getTopLevel();
    for (int k = 0; k < mChapters; ++k) {
        const int first = LEVELS_PER_CHAPTER * k + 1;
        // The last chapter may be short: with 45 levels at 20 a chapter, k = 2 starts at 41 and
        // has min(20, 5) = 5 levels, so it ends at 45.
        const int width = std::min(LEVELS_PER_CHAPTER, count - first + 1);
        const int last = first + width - 1;
        // Reaching a chapter's first level is enough to open it.
        const bool locked = top < first;
        const float rowTop = (k + 1) * ROW_HEIGHT;

        Sprite* line = picture(SEPARATOR);
        line->setScaleX(SEPARATOR_STRETCH);
        line->setPosition(80.0f, rowTop);
        content->addChild(line);

        Node* node = LayoutLoader::load(NODE_FILE);
        node->setPosition(-10.0f, k * ROW_HEIGHT + ROW_HEIGHT * 0.5f);
        content->addChild(node, 1);
        if (auto* button = dynamic_cast<Button*>(Node::findByName(node, "btn_mapnav"))) {
            char frame[96];
            // Five landmark pictures take turns, so the sixth chapter (k = 5) shows number 1
            // again.
            std::snprintf(frame, sizeof frame, "images/plist/mapnav/BC_landmark_symbol_%d.png",
                          k % 5 + 1);
            button->setNormalImage(frame);
            button->setEnabled(!locked);
            // The button is renamed after the lookup, which gives each row's button its own name,
            // counted from 1.
            button->setName("btn_mapnav" + std::to_string(k + 1));
            if (!locked) {
                // The chapter's first level is captured by value, since the click comes long after
                // this loop has ended.
                button->setClickCallback([this, first](Control* control) {
                    if (isShown()) {
                        PressAnimation::play(control, [this, first] { pick(first); });
                    }
                });
            }
        }

        Sprite* badge = picture(BADGE);
        // Badges alternate between two x positions by odd and even row, in step with the a and b
        // road pictures below.
        badge->setPosition(k % 2 ? 250.0f : 170.0f, rowTop);
        content->addChild(badge, 1);
        BitmapLabel* number = BitmapLabel::create(std::to_string(last), BADGE_FONT);
        const Size& badgeSize = badge->getContentSize();
        number->setPosition(badgeSize.width * 0.5f, badgeSize.height * 0.5f);
        if (last > 99) {
            number->setScale(0.9f);
        }
        badge->addChild(number);

        char road[64];
        // The digit is 0 for a locked chapter and 1 for an open one, so the open second row (k =
        // 1) uses map_road_1b.png.
        std::snprintf(road, sizeof road, "images/plist/mapnav/map_road_%d%c.png", locked ? 0 : 1,
                      k % 2 ? 'b' : 'a');
        Sprite* piece = picture(road);
        // Anchored at its bottom edge, the piece starts exactly on the row's lower border.
        piece->setAnchorPoint(Vec2(0.5f, 0.0f));
        piece->setPosition(200.0f, k * ROW_HEIGHT);
        content->addChild(piece);

        int stars = 0;
        // For a locked chapter the loop ends at once and the sum stays 0. The maximum follows the
        // real width, so a last chapter of five levels counts out of 15.
        for (int level = first; !locked && level <= last; ++level) {
            stars += data->getLevelStar(level);
        }
        if (auto* label = dynamic_cast<TextLabel*>(
                Node::findByName(Node::findByName(node, "label_star"), "lbl_starnumber"))) {
            char text[32];
            std::snprintf(text, sizeof text, "%d / %d", stars, 3 * width);
            label->setString(text);
        }
    }

    // Without a current level the list opens at the chapter of the top level.
    const Level* current = LevelManager::getInstance()->getCurrentLevel();
    const int level = current ? current->mLevelId : top;
    // Gives the chapter's lower edge as a share of the content height. Level 45 at 20 a chapter
    // with 3 chapters is (3 - 1) / 4 = 0.5, so the list jumps to 50 percent; a level of the first
    // chapter gives 100, the bottom end.
    const float g =
        (std::ceil(level / static_cast<float>(LEVELS_PER_CHAPTER)) - 1.0f) / (mChapters + 1);
    mList->jumpToVerticalPercent(100.0f - 100.0f * g);
}

void MapDialog::pick(int firstLevel) {
    close(nullptr);
    if (mPickCallback) {
        // The callback is called through a local copy, so it stays valid even if the call replaces
        // the member or releases the dialog.
        PickCallback callback = mPickCallback;
        callback(firstLevel);
    }
}

void MapDialog::onBeforeShow() {
    // This offset must equal the distance of the show action, which brings x back to 0.
    setPosition(windowWidth(), 0.0f);
}

FiniteTimeAction* MapDialog::getDefaultShowAction() {
    return EaseBounceIn::create(MoveBy::create(SLIDE_TIME, Vec2(-windowWidth(), 0.0f)));
}

FiniteTimeAction* MapDialog::getDefaultCloseAction() {
    return EaseBounceOut::create(MoveBy::create(SLIDE_TIME, Vec2(windowWidth(), 0.0f)));
}

/*
 * Builds a scrolling grid of level buttons from GameData's top level and turns a tap into a change
 * to the play scene. The work is done once in init, so the grid shows the progress known at that
 * moment. Each button's callback carries its own level number to startLevel, which builds the next
 * scene before it commits to leaving. From then on mLeaving blocks further taps while this screen
 * fades out.
 */
#include "meta/MapPlaceholderScene.h"

#include "bridge/GGBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "play/LevelViewScene.h"
#include "play/SoundManager.h"

#include <algorithm>
#include <string>

namespace {

const char* const TAG = "map";
const char* const BACKGROUND = "images/loading/start_back.png";
const char* const LEVEL_DONE = "images/plist/map/level_done.png";
const char* const LEVEL_OPEN = "images/plist/map/level_open.png";
const Color4B OUTLINE(30, 46, 99, 255);
// The grid of level buttons: a scrolling view below the title.
const Vec2 GRID_AT(60.0f, 150.0f);
const Size GRID_SIZE(600.0f, 820.0f);
constexpr float CELL = 120.0f;

TextLabel* makeText(const std::string& text, float size, const Vec2& at) {
    TextLabel* label = TextLabel::create(text, Control::getDefaultFontName(), size);
    label->enableOutline(OUTLINE, 3);
    label->setHorizontalAlignment(TextHAlignment::Center);
    label->setPosition(at);
    return label;
}

} // namespace

Scene* MapPlaceholderScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName(SCENE_NAME);
    // If the layer cannot be made, the caller still gets a named scene, only an empty one.
    if (MapPlaceholderScene* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

MapPlaceholderScene* MapPlaceholderScene::create() {
    return createAutoreleased<MapPlaceholderScene>();
}

std::string MapPlaceholderScene::buttonName(int level) {
    return "btnLevel" + std::to_string(level);
}

bool MapPlaceholderScene::init() {
    if (!Layer::init()) {
        return false;
    }
    Sprite* background = Sprite::create(BACKGROUND);
    background->setPosition(360.0f, 640.0f);
    background->setScale(2.0f);
    addChild(background, -1);
    addChild(makeText("Level map", 56.0f, Vec2(360.0f, 1170.0f)));
    addChild(makeText("A stand-in: the real map is on its way.\nPick a level to play.", 28.0f,
                      Vec2(360.0f, 1065.0f)));

    const int top = GameData::getInstance()->getTopLevel();
    // Rounds up so that a part-filled last row counts: 10 levels give (10 + 4) / 5 = 2 rows, 11
    // levels give 3.
    const int rows = (top + COLUMNS - 1) / COLUMNS;
    ScrollView* grid = ScrollView::create(GRID_SIZE);
    grid->setPosition(GRID_AT);
    // The content is at least as tall as the view, so a short grid starts at the top. With 11
    // levels the 3 rows need only 360 and the height stays 820; with 40 levels the 8 rows need
    // 960.
    grid->setInnerSize(Size(GRID_SIZE.width, std::max(GRID_SIZE.height, rows * CELL)));
    const float innerHeight = grid->getInnerSize().height;
    for (int level = 1; level <= top; ++level) {
        // Levels count from 1 but cells from 0, hence the minus one: level 7 lands in row 1,
        // column 1.
        const int row = (level - 1) / COLUMNS;
        const int column = (level - 1) % COLUMNS;
        // Levels before the top one are done; the top one is the next to play.
        Button* button = Button::create(level < top ? LEVEL_DONE : LEVEL_OPEN);
        button->setName(buttonName(level));
        // Without its picture (a broken atlas) the button still takes a finger.
        if (button->getContentSize().width <= 0.0f) {
            // This must come before the label is added, because the label is placed by the
            // button's size.
            button->setContentSize(Size(CELL * 0.8f, CELL * 0.8f));
        }
        // The y axis points up, so rows are measured down from the inner height. The half cell
        // centres the button: at height 820, level 7 sits at x 180, y 640.
        button->setPosition(CELL * (column + 0.5f), innerHeight - CELL * (row + 0.5f));
        const Size& size = button->getContentSize();
        button->addChild(
            makeText(std::to_string(level), 36.0f, Vec2(size.width * 0.5f, size.height * 0.55f)));
        button->setClickCallback([this, level](Control*) { startLevel(level); });
        grid->addChild(button);
    }
    addChild(grid);
    addChild(
        makeText("Levels 1 to " + std::to_string(top) + " unlocked", 26.0f, Vec2(360.0f, 90.0f)));
    return true;
}

void MapPlaceholderScene::onEnter() {
    Layer::onEnter();
    GGBridge::hideBanner();
    SoundManager::playBgMusic(SoundManager::MUSIC_MAP);
}

// A failed create returns before mLeaving is set, so the player can still pick another level.
void MapPlaceholderScene::startLevel(int level) {
    if (mLeaving) {
        return;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON);
    GameState::clearLevelFlags();
    Scene* next = LevelViewScene::create(level);
    if (!next) {
        LOG_WARNING(TAG, "level %d cannot be played (see the catalogue's warning above)", level);
        return;
    }
    // The old scene stays on screen during the fade, and a second tap there would replace the
    // scene twice.
    mLeaving = true;
    SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
    Stage::getInstance().replaceScene(FadeTransition::create(FADE_DURATION, next));
}

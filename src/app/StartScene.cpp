/*
 * Builds the start screen from a layout, sets its looping animations going and leads a press of
 * the play button to the next scene. init loads the layout and its timeline, corrects the title's
 * shape and calls initChild, which finds or makes the button and wires it to onPlay. onPlay picks
 * the next scene by the player's top level, and mLeaving makes later presses return at once.
 */
#include "app/StartScene.h"

#include "app/ScaledLayer.h"
#include "bridge/GGBridge.h"
#include "bridge/StatsEvent.h"
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "meta/LevelSelectScene.h"
#include "play/GamePlayScene.h"
#include "play/SoundManager.h"

namespace {

const char* const TAG = "start";
const char* const PLAY_BUTTON = "btnPlay";
const char* const EMBED = "FileNode_1";
// Where the screen's own play button goes when the layout has none.
const Vec2 FALLBACK_BUTTON_AT(360.0f, 330.0f);
const Size FALLBACK_BUTTON_SIZE(340.0f, 136.0f);

} // namespace

Scene* StartScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName(SCENE_NAME);
    if (StartScene* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

StartScene* StartScene::create() {
    return createAutoreleased<StartScene>();
}

bool StartScene::init() {
    if (!Layer::init()) {
        return false;
    }
    LOG_DEBUG(TAG, "cc start");
    mRoot = LayoutLoader::load(LAYOUT_FILE);
    addChild(mRoot);
    Timeline* timeline = LayoutLoader::loadTimeline(LAYOUT_FILE);
    timeline->play(0, true);
    mRoot->runAction(timeline);
    LOG_DEBUG(TAG, "cc start1");

    // The title keeps its shape on any screen, like the button below.
    pro::ScaledLayer::initValues();
    // A layout without a logo is no problem here, since adjustNodeScale ignores null.
    pro::ScaledLayer::adjustNodeScale(mRoot->getChildByName("logo"), pro::SCALE_FIT);
    initChild();

    if (Node* embed = mRoot->getChildByName(EMBED)) {
        // Kept alive across the stop: the embed may be the only other owner.
        RefPtr<Action> action = embed->getActionByTag(embed->getTag());
        embed->stopAllActions();
        // The action was looked up under the embed's own tag before everything was stopped. If it
        // is not a timeline, the cast gives null and the embed stays still.
        if (auto* shine = dynamic_cast<Timeline*>(action.get())) {
            shine->play(0, true);
            embed->runAction(shine);
        }
    }
    LOG_DEBUG(TAG, "cc start3");
    GGBridge::sendStatsLogEvent(StatsEvent::ENTER_START, StatsEvent::NO_LABEL);
    return true;
}

void StartScene::initChild() {
    mPlayButton = dynamic_cast<Button*>(Node::findByName(mRoot, PLAY_BUTTON));
    if (!mPlayButton) {
        if (mRoot->getChildrenCount() > 0) {
            LOG_WARNING(TAG, "%s has no button \"%s\": the start screen shows a plain one",
                        LAYOUT_FILE, PLAY_BUTTON);
        }
        mPlayButton = Button::create("images/plist/UI/btn_green.png");
        mPlayButton->setContentSize(FALLBACK_BUTTON_SIZE);
        mPlayButton->setTitleText("PLAY");
        mPlayButton->setTitleFont(Control::getDefaultFontName(), 56.0f);
        mPlayButton->setName(PLAY_BUTTON);
        mPlayButton->setPosition(FALLBACK_BUTTON_AT);
        // The plain button is a child of this layer, beside mRoot and not inside it, so a search
        // that starts at mRoot does not find it.
        addChild(mPlayButton, 1);
    }
    // The correction has to come before the pulse starts, because the pulse works from the scale
    // the button has then: a corrected width scale of 1 swings between 1 and 1.1.
    pro::ScaledLayer::adjustNodeScale(mPlayButton, pro::SCALE_FIT);
    // Widened by a tenth of the corrected scale and back, the height left as corrected.
    ScaleBy* widen = ScaleBy::create(PULSE_DURATION, PULSE_WIDTH, 1.0f);
    Action* pulse = RepeatForever::create(Sequence::create({widen, widen->reverse()}));
    pulse->setTag(PULSE_TAG);
    mPlayButton->runAction(pulse);
    mPlayButton->setClickCallback([this](Control*) { onPlay(); });
}

void StartScene::onPlay() {
    if (mLeaving) {
        return;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON);
    GGBridge::sendStatsLogEvent(StatsEvent::START_PAGE_CLICKED, StatsEvent::NO_LABEL);
    Scene* next = nullptr;
    if (GameData::getInstance()->getTopLevel() == 1) {
        GameState::clearLevelFlags();
        next = GamePlayScene::createScene(1);
        // mLeaving is still false on this path, so the button keeps working and another press
        // tries level 1 again, with its sound and its analytics event.
        if (!next) {
            LOG_WARNING(TAG, "level 1 cannot be played (see the catalogue's warning above): the "
                             "start screen stays");
            return;
        }
    } else {
        next = LevelSelectScene::createScene();
    }
    mLeaving = true;
    Stage::getInstance().replaceScene(FadeTransition::create(FADE_DURATION, next));
}

/*
 * Runs two timelines on one layer: a repeating tick that moves a percentage, and a one-shot
 * sequence that reads in the atlases and then the sounds. They meet only in mLoaded, which the
 * sequence sets last and the tick reads to choose its step and to decide when to leave. The
 * layout's widgets are optional throughout, because the percentage lives in the scene object and
 * is merely painted onto them.
 */
#include "app/LoadingScene.h"

#include "app/StartScene.h"
#include "bridge/GGBridge.h"
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Stage.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ProgressBar.h"
#include "meta/GameData.h"
#include "play/SoundManager.h"

#include <algorithm>
#include <string>

namespace {

const char* const TAG = "loading";
const char* const UPDATE_KEY = "updateLoad";

// A null node fails both casts, so callers may pass a missing label without a check.
void setText(Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<TextLabel*>(node)) {
        label->setString(text);
    } else if (auto* bitmap = dynamic_cast<BitmapLabel*>(node)) {
        bitmap->setString(text);
    }
}

} // namespace

// The size is fixed here and in the header: with fewer than nine entries the rest would be null
// pointers handed to addAtlas.
const char* const LoadingScene::szAtlasFiles[9] = {
    "images/plist/img_atlas1.plist",  "images/plist/img_atlas2.plist",
    "images/plist/img_candy.plist",   "images/plist/img_UI.plist",
    "images/plist/img_tex_map.plist", "images/plist/img_mapnav.plist",
    "images/plist/img_effect.plist",  "images/plist/img_tile.plist",
    "images/plist/map.plist",
};

Scene* LoadingScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName(SCENE_NAME);
    if (LoadingScene* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

LoadingScene* LoadingScene::create() {
    return createAutoreleased<LoadingScene>();
}

bool LoadingScene::init() {
    if (!Layer::init()) {
        return false;
    }
    Node* root = LayoutLoader::load(LAYOUT_FILE);
    addChild(root);
    mBar = dynamic_cast<ProgressBar*>(Node::findByName(root, "loadingbar"));
    Node* text = Node::findByName(root, "txtprogress");
    mText = dynamic_cast<TextLabel*>(text) || dynamic_cast<BitmapLabel*>(text) ? text : nullptr;
    // An empty layout was warned about by the loader; a layout without these nodes is this
    // screen's own fault.
    if (root->getChildrenCount() > 0 && (!mBar || !mText)) {
        LOG_WARNING(TAG, "%s has no %s: the loading screen goes on without it", LAYOUT_FILE,
                    !mBar && !mText ? "progress bar \"loadingbar\" or text \"txtprogress\""
                    : !mBar         ? "progress bar \"loadingbar\""
                                    : "text \"txtprogress\"");
    }
    setText(mText, "0%");
    setPercent(0);
    mLoaded = false;

    // updateLoad stops this timer by the same key at the hand-over.
    schedule([this](float dt) { updateLoad(dt); }, TICK_INTERVAL, UPDATE_KEY);
    // The first frames show the empty bar before the loading stalls the app.
    runAction(Sequence::create({DelayTime::create(LOAD_DELAY), CallFunc::create([this] {
                                    // The sounds go last because preloadSound is what sets
                                    // mLoaded.
                                    loadPlistFiles();
                                    preloadSound();
                                })}));
    return true;
}

void LoadingScene::addAtlases() {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    for (const char* file : szAtlasFiles) {
        frames.addAtlas(file);
    }
}

void LoadingScene::loadPlistFiles() {
    addAtlases();
}

void LoadingScene::preloadSound() {
    SoundManager::preloadSounds();
    mLoaded = true;
}

void LoadingScene::updateLoad(float) {
    // updateLoad is public, so a direct call after the hand-over must not replace the scene a
    // second time.
    if (mHandedOver) {
        return;
    }
    // A tick either moves the bar or hands over, so 100% stays up until at least the next tick.
    // Creeping alone fills the bar in 34 ticks: 33 of them reach 99, and the next asks for 102,
    // which setPercent clamps to 100 before the text is built.
    if (mPercent < 100) {
        const int step =
            mLoaded ? Random::getInstance().nextInt(FILL_STEP_MIN, FILL_STEP_MAX) : CREEP_STEP;
        setPercent(mPercent + step);
        setText(mText, std::to_string(mPercent) + "%");
        return;
    }
    if (!mLoaded) {
        return;
    }
    mHandedOver = true;
    unschedule(UPDATE_KEY);
    // Strictly above: a top level of 30 gets no advert, 31 does.
    if (GameData::getInstance()->getTopLevel() > INTERSTITIAL_ABOVE_LEVEL) {
        GGBridge::delayShowInterstitialAd(0.0f, 0);
    }
    Stage::getInstance().replaceScene(
        FadeTransition::create(FADE_DURATION, StartScene::createScene()));
}

void LoadingScene::setPercent(int percent) {
    // The bar clamps itself; the copy here does the same, for a layout without a bar.
    mPercent = std::clamp(percent, 0, 100);
    if (mBar) {
        mBar->setPercent(static_cast<float>(mPercent));
    }
}

// enginedemo: a small sample of the engine in a window, apart from the game. It shows a
// sprite from an atlas (trimmed and rotated frames among them), a clipped node, a radial
// and a bar progress, and a fade between two scenes, looping.
//
//   enginedemo [--frames N] [--screenshot FILE.png] [--assets DIR]
//
// Its atlas is drawn at build time by enginedemo_art into the assets folder beside this
// program. Each scene is put together from a table of builders, one per engine feature,
// so a feature joins the sample by adding its builder to a table.
#include "DemoLabels.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/RadialProgress.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/StencilClip.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const kAtlas = "demo/demo.plist";
constexpr float kSceneTime = 4.0f; // seconds each scene shows before the fade
constexpr float kFadeTime = 1.0f;

Scene* createFirstScene();
Scene* createSecondScene();

// Runs `step(node, seconds since it started)` every frame while `node` is in a scene.
void animate(Node* node, const std::string& key, void (*step)(Node*, float)) {
    auto elapsed = std::make_shared<float>(0.0f);
    node->schedule(
        [node, elapsed, step](float dt) {
            *elapsed += dt;
            step(node, *elapsed);
        },
        0.0f, key);
}

// After kSceneTime, fades to the scene `next` makes.
void fadeLater(Scene* scene, Scene* (*next)()) {
    scene->scheduleOnce(
        [next](float) {
            Stage::getInstance().replaceScene(FadeTransition::create(kFadeTime, next()));
        },
        kSceneTime, "fade");
}

// --- The first scene ---------------------------------------------------------------------

void addBackdrop(Scene* scene) {
    scene->addChild(ColorLayer::create(Color4B(22, 30, 58, 255)), -10);
    ColorLayer* band = ColorLayer::create(Color4B(255, 255, 255, 24), 720, 300);
    band->setPosition(0, 900);
    scene->addChild(band, -9);
}

void addAtlasSprite(Scene* scene) {
    // The star is a trimmed frame: it turns about the centre of its untrimmed image.
    Sprite* star = Sprite::createFromFrameName("demo/star.png");
    star->setPosition(360, 1050);
    star->setScale(2.0f);
    scene->addChild(star);
    animate(star, "spin", [](Node* node, float t) {
        node->setRotation(t * 40.0f);
        node->setScale(2.0f + 0.15f * std::sin(t * 3.0f));
    });
}

void addClippedNode(Scene* scene) {
    // Stripes slide behind a round window: the disc's faint edge is cut by the threshold.
    Sprite* window = Sprite::createFromFrameName("demo/disc.png");
    StencilClip* clip = StencilClip::create(window);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(220, 640);
    Sprite* stripes = Sprite::createFromFrameName("demo/stripes.png");
    stripes->setScale(1.7f);
    clip->addChild(stripes);
    scene->addChild(clip);
    animate(stripes, "slide",
            [](Node* node, float t) { node->setPositionX(70.0f * std::sin(t * 1.5f)); });
}

void addProgressTimers(Scene* scene) {
    RadialProgress* radial = RadialProgress::create(Sprite::createFromFrameName("demo/ring.png"));
    radial->setPosition(520, 640);
    scene->addChild(radial);
    animate(radial, "fill", [](Node* node, float t) {
        static_cast<RadialProgress*>(node)->setPercentage(std::fmod(t * 30.0f, 100.0f));
    });

    RadialProgress* bar = RadialProgress::create(Sprite::createFromFrameName("demo/bar.png"));
    bar->setType(RadialProgress::Type::Bar);
    bar->setMidpoint(Vec2(0.5f, 0.0f));
    bar->setBarChangeRate(Vec2(0.0f, 1.0f));
    bar->setPosition(660, 300);
    scene->addChild(bar);
    animate(bar, "fill", [](Node* node, float t) {
        static_cast<RadialProgress*>(node)->setPercentage(50.0f + 50.0f * std::sin(t * 2.0f));
    });
}

using Builder = void (*)(Scene*);

// What the first scene shows, one builder per feature.
const Builder szFirstScene[] = {
    addBackdrop,          addAtlasSprite,       addClippedNode,         addProgressTimers,
    DemoLabels::addTitle, DemoLabels::addScore, DemoLabels::addFountain};

Scene* createFirstScene() {
    Scene* scene = Scene::create();
    for (Builder build : szFirstScene) {
        build(scene);
    }
    fadeLater(scene, createSecondScene);
    return scene;
}

// --- The second scene --------------------------------------------------------------------

void addSecondBackdrop(Scene* scene) {
    scene->addChild(ColorLayer::create(Color4B(70, 24, 40, 255)), -10);
}

void addGems(Scene* scene) {
    // One atlas, many sprites: a single draw call however many there are.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            Sprite* gem = Sprite::createFromFrameName("demo/gem.png");
            gem->setPosition(120.0f + column * 160.0f, 300.0f + row * 170.0f);
            gem->setFlipX(column % 2 == 1);
            gem->setOpacity(static_cast<uint8_t>(255 - row * 30));
            scene->addChild(gem);
        }
    }
    // The bar is stored turned in the atlas and shows upright.
    Sprite* bar = Sprite::createFromFrameName("demo/bar.png");
    bar->setPosition(360, 1150);
    bar->setRotation(90.0f);
    scene->addChild(bar);
}

const Builder szSecondScene[] = {addSecondBackdrop, addGems, DemoLabels::addCaption};

Scene* createSecondScene() {
    Scene* scene = Scene::create();
    for (Builder build : szSecondScene) {
        build(scene);
    }
    fadeLater(scene, createFirstScene);
    return scene;
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: enginedemo [--frames N] [--screenshot FILE.png] [--assets DIR]\n");
}

} // namespace

int main(int argc, char** argv) {
    DesktopHostOptions options;
    options.title = "Tavrona engine demo";
    std::string assets = Files::getExecutableDirectory() + "/assets";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--frames" || arg == "--screenshot" || arg == "--assets") && i + 1 >= argc) {
            std::fprintf(stderr, "enginedemo: %s needs a value\n", arg.c_str());
            return 2;
        }
        if (arg == "--frames") {
            char* end = nullptr;
            const long frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || frames < 0) {
                std::fprintf(stderr, "enginedemo: --frames needs a count\n");
                return 2;
            }
            options.frames = static_cast<uint64_t>(frames);
        } else if (arg == "--screenshot") {
            options.screenshotPath = argv[++i];
        } else if (arg == "--assets") {
            assets = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "enginedemo: unknown argument '%s'\n", arg.c_str());
            printUsage(stderr);
            return 2;
        }
    }

    Files::getInstance().setResourceRoot(assets);
    Stage& stage = Stage::getInstance();
    stage.setDesignResolutionSize(720.0f, 1280.0f);
    DesktopHost host;
    std::string error;
    if (!host.open(options, error)) {
        std::fprintf(stderr, "enginedemo: %s\n", error.c_str());
        return 1;
    }
    if (!SpriteFrameCache::getInstance().addAtlas(kAtlas)) {
        std::fprintf(stderr, "enginedemo: cannot load %s from %s\n", kAtlas, assets.c_str());
        return 1;
    }
    DemoLabels::startSound(host);
    stage.runWithScene(createFirstScene());
    const int status = host.run();
    stage.reset();
    DemoLabels::stopSound();
    SpriteFrameCache::getInstance().removeAll();
    return status;
}

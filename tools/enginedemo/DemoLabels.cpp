/*
 * Builds the engine sample's labels, running score and spark emitter, adding each node to the
 * scene it is given, and manages the shared Audio object they sound through. Most builders place
 * their nodes and are done; the score also schedules a callback that keeps counting and plays an
 * effect. startSound settles the backend first, then ties pausing to the host's callbacks and
 * starts the music, and stopSound takes the backend away again.
 */
#include "DemoLabels.h"

#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/core/Files.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextLabel.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const kFont = "demo-text/DejaVuSans.ttf";

} // namespace

void DemoLabels::addTitle(Scene* scene) {
    TextLabel* title = TextLabel::create("Tavrona engine", kFont, 60);
    title->setPosition(360, 1215);
    title->setTextColor(Color4B(255, 244, 214, 255));
    title->enableOutline(Color4B(16, 20, 44, 255), 3);
    title->enableShadow(Color4B(0, 0, 0, 150), Vec2(3, -4));
    scene->addChild(title);
}

void DemoLabels::addScore(Scene* scene) {
    TextLabel* caption = TextLabel::create("bitmap font", kFont, 26);
    caption->setPosition(250, 450);
    caption->setTextColor(Color4B(200, 210, 255, 255));
    scene->addChild(caption);

    BitmapLabel* score = BitmapLabel::create("x1 0", "demo-text/digits.fnt");
    score->setPosition(250, 380);
    scene->addChild(score);
    // On the heap because the callback runs long after this function has returned; copies of the
    // callback share the one total.
    auto points = std::make_shared<int>(0);
    score->schedule(
        [score, points](float) {
            *points += 125;
            // Whole thousands raise the multiplier: the seventh step shows "x1 875", the eighth
            // "x2 1000". Any new sign in this text must also be in the bitmap font, which holds
            // digits and a few signs.
            score->setString("x" + std::to_string(*points / 1000 + 1) + " " +
                             std::to_string(*points));
            Audio::getInstance().playEffect("demo-text/pop.wav", false, 1.0f, -0.3f, 0.8f);
        },
        1.0f, "score");
}

void DemoLabels::addFountain(Scene* scene) {
    ParticleEmitter* fountain = ParticleEmitter::create("demo-text/fountain.json");
    fountain->setPosition(250, 110);
    scene->addChild(fountain);
}

void DemoLabels::addCaption(Scene* scene) {
    TextLabel* caption = TextLabel::create(
        "Twenty sprites from one atlas: one draw call. Labels of one font and size share "
        "one glyph page the same way.",
        kFont, 30);
    caption->setMaxLineWidth(640);
    caption->setHorizontalAlignment(TextHAlignment::Center);
    caption->setPosition(360, 150);
    scene->addChild(caption);
}

void DemoLabels::startSound(DesktopHost& host) {
    Audio& audio = Audio::getInstance();
    // A host that opened the device itself keeps it; only the silent start is replaced.
    if (std::strcmp(audio.getBackend().getName(), "silent") == 0) {
        audio.setBackend(SdlMixerBackend::open());
    }
    // Both callbacks look Audio up when they run and capture nothing, so they hold no reference to
    // this function's locals.
    host.setBackgroundCallback([] { Audio::getInstance().pauseAll(); });
    host.setForegroundCallback([] { Audio::getInstance().resumeAll(); });
    // Comes after the backend is settled, so the effect is loaded for the one that will play it.
    audio.preloadEffect("demo-text/pop.wav");
    // The Ogg Vorbis loop is there when the build found oggenc.
    const char* music = Files::getInstance().isFileExist("demo-text/loop.ogg")
                            ? "demo-text/loop.ogg"
                            : "demo-text/loop.wav";
    audio.playMusic(music, true);
    audio.setMusicVolume(0.6f);
}

void DemoLabels::stopSound() {
    Audio::getInstance().setBackend(nullptr);
}

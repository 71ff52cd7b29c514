// DemoLabels: the engine sample's text, particles and sound, as scene builders.
//
// The files they use are made at build time by enginedemo_text (see DemoText.cpp) in the
// "demo-text/" folder of the sample's assets. The first scene gets a TrueType title with
// outline and shadow, a bitmap-font score that counts up with a pop every second and a
// spark fountain; the second a wrapped, centred caption. The music loop plays across
// both scenes.
#pragma once

class DesktopHost;
class Scene;

class DemoLabels {
public:
    static void addTitle(Scene* scene);
    static void addScore(Scene* scene);
    static void addFountain(Scene* scene);
    static void addCaption(Scene* scene);

    // Opens the sound device (silence, with one log line, when there is none), pauses
    // sound while the window is minimised, and starts the music.
    static void startSound(DesktopHost& host);
    // Closes the sound device; call before the host closes.
    static void stopSound();
};

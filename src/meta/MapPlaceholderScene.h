// MapPlaceholderScene: where the level map will be. Until the map exists, the start screen
// leads a returning player here: a plain screen that says it stands in for the map and
// offers a button for every unlocked level, 1 to the top level, which starts that level.
//
// The screen is a scene of kind "map" for tools, plays the map's music and hides the
// banner, as the map does; each button is named "btnLevelN" for scripts.
//
// Bad input: a top level beyond the catalogue is already bounded by GameData; a level
// that cannot be built keeps the player here with one warning.
#pragma once

#include "engine/scene/Layer.h"

class Scene;

class MapPlaceholderScene : public Layer {
public:
    static constexpr const char* SCENE_NAME = "map";
    static constexpr int COLUMNS = 5;
    static constexpr float FADE_DURATION = 0.5f;

    // A new scene (named SCENE_NAME) holding one MapPlaceholderScene.
    static Scene* createScene();
    static MapPlaceholderScene* create();
    bool init() override;
    void onEnter() override;

    // The name of level `level`'s button.
    static std::string buttonName(int level);

    MapPlaceholderScene() = default;

protected:
    ~MapPlaceholderScene() override = default;

private:
    void startLevel(int level);

    bool mLeaving = false;
};

// LevelViewScene: one level's board and target bar on a plain scene, with nothing to play
// yet. It is how a person or a screenshot looks at a level (tavrona --level N) while the
// play scene does not exist; the board and the bar are placed exactly where the play
// scene puts them, so what it shows is what the level will look like.
//
// Bad input: a level number outside the catalogue makes create() return null (the
// catalogue logs why); a level whose board cannot be built shows what could be built.
#pragma once

#include "engine/scene/Scene.h"

class LevelViewScene : public Scene {
public:
    // Loads the atlases every piece, tile and bar frame comes from; safe to call again.
    static void loadArt();

    static LevelViewScene* create(int levelNumber);
    bool init(int levelNumber);

    LevelViewScene() = default;

protected:
    ~LevelViewScene() override = default;
};

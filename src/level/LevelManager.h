// Level data: the identifiers of piece and target kinds, their tables, and the level
// catalogue with the level model.
//
// What the subsystem does:
// - CandyAndTargetID.h names every piece and target kind and states, once, which piece
//   counts toward which target; CandyTables.h holds the images and names indexed by
//   them; the enumeration headers fix the numbers the board and the pieces pass around.
// - LevelManager reads the level file once (one JSON document kept for the whole run) and
//   builds a fresh Level for the level about to be played; Level decodes one level and
//   carries the running state of an attempt.
//
// Decisions a reader must know:
// - The level file is outside input. Nothing in it can crash, hang or read out of
//   bounds: the parser does not recurse, so deep nesting cannot overflow the stack; every
//   member is type-checked and clamped (see Level.h); a missing or broken file leaves an
//   empty catalogue. Each fault is logged once, naming the file, the level and the key,
//   and the player just sees a level that cannot be opened or plays safely.
// - A Level replaced as current is not freed at once: the scene that fades out, and the
//   board a restart leaves behind, still read it. It lives on until two more levels have
//   been made current.
// - Every random choice goes through Math (app/Math.h), i.e. the C library generator.
//
// Usage:
//   LevelManager* levels = LevelManager::getInstance(); // reads level/levels.json
//   if (levels->setCurrentLevel(3)) {
//       Level* level = levels->getCurrentLevel();
//   }
#pragma once

#include "level/Level.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

class LevelManager {
public:
    // Where the catalogue lives in the resource tree.
    static constexpr const char* LEVEL_FILE = "level/levels.json";

    // The catalogue of the run, made and loaded on first use; never destroyed.
    static LevelManager* getInstance();

    // An empty catalogue; getInstance loads the game's own, tests load what they need.
    LevelManager() = default;
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Reads LEVEL_FILE through the engine's resource files.
    bool load();
    // Reads a level file named by a path of the file system (the --levels option).
    bool loadFile(const std::string& path);
    // Parses `text` as a level file; `fileName` names it in warnings. Returns whether it
    // held a "levels" array. On failure the catalogue is empty (the current level stays).
    bool loadFromString(const std::string& text, const std::string& fileName);

    int getLevelCount() const { return mLevelCount; }

    // A new Level for 0-based `index`, numbered index + 1; null outside 0..count-1.
    std::unique_ptr<Level> getLevel(int index) const;
    // Makes 1-based level number `level` current. False, with the current level kept,
    // when there is no such level.
    bool setCurrentLevel(int level);
    // The current level, or null before the first setCurrentLevel.
    Level* getCurrentLevel() const { return mCurrentLevel.get(); }

private:
    static LevelManager* _instance;

    // Empties the catalogue; always false, so that a failed load can end with it.
    bool clear(const std::string& fileName);

    std::unique_ptr<Level> mCurrentLevel;
    // Levels replaced as current that scenes may still read; the oldest goes first.
    std::unique_ptr<Level> mRetiredLevels[2];
    rapidjson::Document mDocument;
    std::string mFileName;
    int mLevelCount = 0;
};

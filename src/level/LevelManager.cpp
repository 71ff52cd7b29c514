/*
 * Keeps one parsed level file in memory and builds a new Level from it on request. load and
 * loadFile only differ in how they fetch the text: both end in loadFromString, or in clear when
 * there is nothing to parse, so a failed load leaves zero levels. getLevel decodes from the kept
 * document, and setCurrentLevel builds on getLevel and moves the ownership along.
 */
#include "level/LevelManager.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <rapidjson/error/en.h>

#include <fstream>
#include <iterator>

namespace {

const char* const TAG = "level";

} // namespace

LevelManager* LevelManager::_instance = nullptr;

// The result of load is ignored and the instance stays, so a failed load is not tried again by
// later calls.
LevelManager* LevelManager::getInstance() {
    if (!_instance) {
        _instance = new LevelManager();
        _instance->load();
    }
    return _instance;
}

bool LevelManager::load() {
    const Files& files = Files::getInstance();
    if (!files.isFileExist(LEVEL_FILE)) {
        LOG_WARNING(TAG, "%s: not found under the resource root \"%s\"; no level can be played",
                    LEVEL_FILE, files.getResourceRoot().c_str());
        return clear(LEVEL_FILE);
    }
    return loadFromString(files.getStringFromFile(LEVEL_FILE), LEVEL_FILE);
}

bool LevelManager::loadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LOG_WARNING(TAG, "%s: cannot be opened; no level can be played", path.c_str());
        return clear(path);
    }
    std::string text;
    char buffer[65536];
    // The last, shorter block makes read fail although bytes arrived, so gcount is asked as well.
    // A file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        if (text.size() > Files::MAX_READ_SIZE) {
            LOG_WARNING(TAG, "%s: larger than %zu bytes; no level can be played", path.c_str(),
                        Files::MAX_READ_SIZE);
            return clear(path);
        }
    }
    return loadFromString(text, path);
}

bool LevelManager::clear(const std::string& fileName) {
    mFileName = fileName;
    mLevelCount = 0;
    rapidjson::Document empty;
    // The swap hands the old values and their allocator to the local document, which frees them on
    // return.
    mDocument.Swap(empty);
    return false;
}

bool LevelManager::loadFromString(const std::string& text, const std::string& fileName) {
    // Clearing first and setting the count last means that each early return below leaves a count
    // of 0, so getLevel refuses the index before it touches the document.
    clear(fileName);
    // Iterative parsing builds the same document as the default recursive one, but a
    // deeply nested file cannot exhaust the stack.
    mDocument.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (mDocument.HasParseError()) {
        LOG_WARNING(TAG, "%s: not valid JSON (%s at byte %zu); no level can be played",
                    fileName.c_str(), rapidjson::GetParseError_En(mDocument.GetParseError()),
                    mDocument.GetErrorOffset());
        return false;
    }
    if (!mDocument.IsObject()) {
        LOG_WARNING(TAG, "%s: not a JSON object; no level can be played", fileName.c_str());
        return false;
    }
    const auto levels = mDocument.FindMember("levels");
    if (levels == mDocument.MemberEnd() || !levels->value.IsArray()) {
        LOG_WARNING(TAG, "%s: no \"levels\" array; no level can be played", fileName.c_str());
        return false;
    }
    mLevelCount = static_cast<int>(levels->value.Size());
    return true;
}

std::unique_ptr<Level> LevelManager::getLevel(int index) const {
    if (index < 0 || index >= mLevelCount) {
        // Widened before adding 1, because index + 1 would overflow for the largest int.
        LOG_WARNING(TAG, "%s: there is no level %lld (the file has %d)", mFileName.c_str(),
                    static_cast<long long>(index) + 1, mLevelCount);
        return nullptr;
    }
    auto level = std::make_unique<Level>();
    level->init(index + 1, mDocument["levels"][static_cast<rapidjson::SizeType>(index)], mFileName);
    return level;
}

bool LevelManager::setCurrentLevel(int level) {
    // Zero and negative numbers become index -1, which getLevel rejects; subtracting 1 from the
    // smallest int would overflow.
    std::unique_ptr<Level> next = getLevel(level > 0 ? level - 1 : -1);
    if (!next) {
        return false;
    }
    // The order matters: with A and B retired, C current and D next, A is freed, B and C are
    // retired and D is current.
    mRetiredLevels[0] = std::move(mRetiredLevels[1]);
    mRetiredLevels[1] = std::move(mCurrentLevel);
    mCurrentLevel = std::move(next);
    return true;
}

// The browser build's program: the same game as the desktop's, on the browser host.
//
// Start-up: the page loads the asset tree packed with the build (/assets), mounts the
// progress store's folder on IndexedDB (/store) and reads it back from there, which a
// browser does asynchronously; the game starts when that is done. The progress store then
// writes its file as everywhere (a temporary file, renamed), and after each write the host
// copies the folder to IndexedDB, so progress lasts across reloads.
//
// Sound: OpenAL on the page's Web Audio, woken by the player's first touch (a browser keeps
// a page silent until then). The effects of the web's asset tree are Ogg Vorbis under the
// names the game knows them by (this build has no MP3 decoder).
//
// The page's debug hook (WebDebug.cpp) reads the state the script driver's dump shows.
#include "app/TavronaApp.h"
#include "engine/audio/Audio.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/platform/web/WebHost.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "play/SoundManager.h"
#include "web/WebDebug.h"

#include <emscripten.h>

#include <cstdio>

// In WebMain.js.
extern "C" {
void tavronaReadStore();
void tavronaKeepStore();
bool tavronaStoreCopying();
void tavronaReportFailure(const char* message);
}

namespace {

const char* const kTag = "tavrona";
const char* const kStorePath = "/store/store.bin";

KeyValueStore* _store = nullptr;
TavronaApp* _app = nullptr;
WebHost* _host = nullptr;
OpenAlBackend* _audio = nullptr; // owned by Audio
uint64_t _writesCopied = 0;

// Copies the store's folder to IndexedDB once a write has changed it.
void keepProgress() {
    const uint64_t writes = KeyValueStore::getWriteCount();
    if (writes == _writesCopied) {
        return;
    }
    _writesCopied = writes;
    tavronaKeepStore();
}

} // namespace

// Runs once the store's folder has been read back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void tavronaStart() {
    Files::getInstance().setResourceRoot("/assets");
    _store = new KeyValueStore();
    _store->open(kStorePath);
    GameData::setStore(_store);
    SoundManager::setStore(_store);
    _app = new TavronaApp();
    _app->configure();
    GameData::getInstance()->setLevelCount(LevelManager::getInstance()->getLevelCount());

    _host = new WebHost();
    std::string error;
    if (!_host->open(error)) {
        LOG_ERROR(kTag, "%s", error.c_str());
        tavronaReportFailure(error.c_str());
        return;
    }
    std::unique_ptr<AudioBackend> backend = OpenAlBackend::open();
    _audio = dynamic_cast<OpenAlBackend*>(backend.get());
    Audio::getInstance().setBackend(std::move(backend));
    _host->setFirstInputCallback([] { OpenAlBackend::resume(); });
    _host->setBackgroundCallback([] {
        TavronaApp::getInstance()->onBackground();
        keepProgress();
    });
    _host->setForegroundCallback([] { TavronaApp::getInstance()->onForeground(); });
    _host->setFrameCallback([] {
        if (_audio) {
            _audio->update();
        }
        keepProgress();
    });
    WebDebug::attach(_host, [] {
        return KeyValueStore::getWriteCount() == _writesCopied && !tavronaStoreCopying();
    });
    _app->runFirstScene();
    _host->run();
}

int main() {
    // IndexedDB answers later: the game starts in its callback, and main returns at once
    // (the page keeps the program alive).
    tavronaReadStore();
    return 0;
}

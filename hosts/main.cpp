// tavrona: the game's program. For now it runs the headless host: an empty scene for a
// number of frames, then a summary of what the frame loop did.
//
//   tavrona [--headless] [--frames N]
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: tavrona [--headless] [--frames N]\n");
}

} // namespace

int main(int argc, char** argv) {
    long frames = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            continue;
        }
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || frames < 0 || frames > 100000000) {
                std::fprintf(stderr, "tavrona: --frames needs a count from 0 to 100000000\n");
                return 2;
            }
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            printUsage();
            return 0;
        }
        std::fprintf(stderr, "tavrona: unknown argument '%s'\n", arg.c_str());
        printUsage();
        return 2;
    }

    Stage& stage = Stage::getInstance();
    stage.setDesignResolutionSize(720.0f, 1280.0f);
    stage.setAnimationInterval(1.0f / 60.0f);

    HeadlessHost host;
    Scene* scene = Scene::create();
    scene->addChild(Layer::create());
    stage.runWithScene(scene);

    const auto start = std::chrono::steady_clock::now();
    host.runFrames(static_cast<uint64_t>(frames));
    const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);

    std::printf("tavrona headless: %llu frames, %.3f s of game time in %.3f ms of wall time\n",
                static_cast<unsigned long long>(stage.getFrameCount()), stage.getTotalTime(),
                wall.count() * 1000.0);
    std::printf("last frame: %zu nodes visited, %zu draw commands, %zu draw calls\n",
                stage.getRenderer().getVisitCount(), stage.getRenderer().getCommands().size(),
                stage.getRenderer().getDrawCalls());
    stage.reset();
    return 0;
}

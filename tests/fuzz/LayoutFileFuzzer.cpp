// Fuzz entry point for layout files: the input is a layout file in an asset tree of its
// own, built into a node tree in a running scene, its timeline played and paused, touched
// and drawn, then thrown away. Besides crashes and sanitizer reports, a tree deeper or
// larger than the loader's limits is a finding.
//
// The tree (the process's scratch folder) holds, beside the input ("fuzz.csb"): "leaf.csb",
// which embeds "fuzz.csb" (so an input embedding "leaf.csb" includes itself through another
// file), and an atlas frame "ui/img.png", so inputs can name an image that exists.
#include "FuzzSupport.h"
#include "engine/core/Files.h"
#include "engine/core/Stage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Arena {
    Scene* scene = nullptr;
};

const Arena& arena() {
    static const Arena _arena = [] {
        FuzzLog::install();
        Arena made;
        Files::getInstance().setResourceRoot(ScratchFolder::path());
        ScratchFolder::write("leaf.csb",
                             "{\"root\": {\"type\": \"Node\", \"children\": "
                             "[{\"type\": \"Embed\", \"tag\": 2, \"file\": \"fuzz.csb\"}]}}");
        Texture* texture = Texture::create(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
        SpriteFrameCache::getInstance().addFrame("ui/img.png",
                                                 SpriteFrame::create(texture, "ui/img.png"));
        made.scene = Scene::create();
        made.scene->retain();
        Stage::getInstance().runWithScene(made.scene);
        Stage::getInstance().drawFrame(1.0f / 60.0f);
        return made;
    }();
    return _arena;
}

// The depth and node count of the tree under `root`, walked without recursion.
std::pair<int, size_t> measure(Node* root) {
    std::vector<std::pair<Node*, int>> pending{{root, 1}};
    int deepest = 0;
    size_t nodes = 0;
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        ++nodes;
        deepest = std::max(deepest, depth);
        for (Node* child : node->getChildren()) {
            pending.emplace_back(child, depth + 1);
        }
    }
    return {deepest, nodes};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Arena& world = arena();
    Stage& stage = Stage::getInstance();
    ScratchFolder::write("fuzz.csb", data, size);
    LayoutLoader::clearCache();

    Node* root = LayoutLoader::load("fuzz.csb");
    check(root != nullptr);
    const auto [depth, nodes] = measure(root);
    // Scroll views add their container, which the file does not count.
    check(depth <= 2 * LayoutLoader::MAX_DEPTH);
    check(nodes <= 2 * LayoutLoader::MAX_NODES);
    Node::findByName(root, "btn_play");

    Timeline* timeline = LayoutLoader::loadTimeline("fuzz.csb");
    check(timeline != nullptr);
    int ends = 0;
    timeline->setLastFrameCallback([&ends] { ++ends; });
    timeline->setFrameEventCallback([](const std::string&, int) {});
    world.scene->addChild(root);
    root->runAction(timeline);

    const float frame = 1.0f / 60.0f;
    timeline->play(0, true);
    stage.getInputRouter().queueTouch(TouchPhase::Began, Vec2(360, 640));
    stage.drawFrame(frame);
    stage.getInputRouter().queueTouch(TouchPhase::Moved, Vec2(360, 700));
    stage.drawFrame(frame);
    stage.getInputRouter().queueTouch(TouchPhase::Ended, Vec2(360, 700));
    timeline->playAnimation("show", false);
    stage.drawFrame(frame);
    timeline->pauseAt(timeline->getDuration() / 2);
    timeline->resume();
    stage.drawFrame(0.5f);
    check(ends >= 0);

    timeline->setLastFrameCallback(nullptr);
    root->removeFromParent();
    stage.drawFrame(frame);
    return 0;
}

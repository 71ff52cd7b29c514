// A running scene for the fuzz entry points whose input ends up on screen (fonts, atlases,
// particles, images, label text): the node made from the input is shown for a few
// frames, and every command the visit gives the renderer is held to what a GPU backend
// relies on. A quad that samples outside its texture, or a corner that is not a finite
// number, is a finding even when nothing crashes.
#pragma once

#include "FuzzSupport.h"
#include "engine/core/ReleasePool.h"
#include "engine/core/Stage.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureImage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <functional>

class FuzzStage {
public:
    static Scene* scene() {
        static Scene* const _scene = [] {
            Stage& stage = Stage::getInstance();
            stage.setDesignResolutionSize(720.0f, 1280.0f);
            Scene* made = Scene::create();
            made->retain();
            stage.runWithScene(made);
            stage.drawFrame(kFrame);
            return made;
        }();
        return _scene;
    }

    // Shows `node` for `frames` frames of 1/60 s, checking each frame's commands (and
    // calling `everyFrame`, when given, after each), then takes it away again: a node
    // nobody else retains is gone when this returns.
    static void show(Node* node, int frames = 2, const std::function<void()>& everyFrame = {}) {
        Scene* shown = scene();
        shown->addChild(node);
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
            checkCommands();
            if (everyFrame) {
                everyFrame();
            }
        }
        node->removeFromParent();
        Stage::getInstance().drawFrame(kFrame);
    }

    // The last frame's commands, as a backend would take them.
    static void checkCommands() {
        int depth = 0;
        for (const RenderCommand& command : Stage::getInstance().getRenderer().getCommands()) {
            for (const Vec2& corner : command.corners) {
                check(std::isfinite(corner.x) && std::isfinite(corner.y));
            }
            if (command.type == RenderCommandType::TexturedQuad) {
                check(command.texture != nullptr);
                check(command.texture->getWidth() > 0 && command.texture->getHeight() > 0);
                for (const Vec2& uv : command.uvs) {
                    check(uv.x >= -kUvSlack && uv.x <= 1.0f + kUvSlack);
                    check(uv.y >= -kUvSlack && uv.y <= 1.0f + kUvSlack);
                }
            }
            for (float channel :
                 {command.color.r, command.color.g, command.color.b, command.color.a}) {
                check(std::isfinite(channel));
            }
            if (command.type == RenderCommandType::StencilPush) {
                ++depth;
            } else if (command.type == RenderCommandType::StencilPop) {
                --depth;
                check(depth >= 0);
            }
        }
        check(depth == 0);
    }

    // Frees what the run made and nobody holds any more, so that a run frees what it
    // allocated: the fuzzer looks for leaks after any run that did not, which is slow.
    static void endRun() { ReleasePool::getInstance().drain(); }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    // Texture coordinates are computed in float from pixel edges.
    static constexpr float kUvSlack = 1e-4f;
};

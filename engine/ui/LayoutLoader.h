// The UI module: layout files, their animation timelines and the widgets they are made of.
//
// What it does: nearly every screen, dialog and effect of the game is a layout file (a
// `.csb` path whose content is our JSON format, docs/layout-format.md). LayoutLoader
// builds a node tree from one (sprites, colour layers, text, controls, scroll views,
// particle emitters and embedded layouts) and, separately, a fresh Timeline for it; the
// game then finds nodes by name (Node::findByName) and plays the timeline on the tree.
// The widgets are Control (touch handling shared by the others), Button, CheckBox,
// ProgressBar, ScrollView and ScrollList; text is the scene's TextLabel and BitmapLabel.
//
// Decisions a reader must know:
// - Layout files are outside input. Reading (LayoutParser) checks every value and turns
//   every fault into a default plus one warning naming the file and the place; nothing in
//   a file can crash, hang or recurse without bound. load() and loadTimeline() never
//   return null: a file that cannot be read gives an empty Node and an empty Timeline, so
//   the game's "a missing node is skipped" holds for missing files too.
// - A file is read and checked once and kept as a LayoutData; each load builds fresh
//   nodes from it. Effects are made from the same few files hundreds of times a level, and
//   a broken file warns once rather than on every explosion. clearCache() forgets
//   (tools and tests that rewrite files use it), the particle descriptors too.
// - Embedded layouts (EmbedNode) are built when the file that names them is loaded, with
//   a chain of files being built: an embed that names a file already on the chain (itself,
//   directly or through others) is refused, and so are chains longer than
//   MAX_EMBED_DEPTH. Depth and node count are limited across the embeds of one load.
// - Timeline lives here, not in engine/action: it is an Action, but what it animates is
//   named by a layout's tags and it needs the module's EmbedNode and image lookup, so
//   putting it beside the actions would make the action layer depend on the UI one.
//
// Configuration: Control::setDefaultFontName() sets the TrueType font of Text nodes and
// button titles that name none (Font/Comfortaa-Bold.ttf by default).
//
// Usage:
//   Node* dialog = LayoutLoader::load("dialog/PauseDlg.csb");
//   auto* music = dynamic_cast<CheckBox*>(Node::findByName(dialog, "chk_music"));
//   Timeline* timeline = LayoutLoader::loadTimeline("dialog/PauseDlg.csb");
//   timeline->play(0, true);
//   dialog->runAction(timeline);
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/LayoutData.h"
#include "engine/ui/Timeline.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Reads layout files and builds them. All static; main thread only.
//
// Ownership: load() and loadTimeline() return autoreleased objects (the create pattern);
// the cache keeps only the read files, never nodes.
//
// Bad input: see docs/layout-format.md for what each fault does; every fault is warned
// about once, naming the file and the place.
class LayoutLoader {
public:
    static constexpr size_t MAX_FILE_SIZE = 4u << 20;
    static constexpr int MAX_EMBED_DEPTH = 16;
    // Nesting and node count across one load, embeds included; the same limits hold
    // within each file.
    static constexpr int MAX_DEPTH = LayoutData::MAX_DEPTH;
    static constexpr size_t MAX_NODES = LayoutData::MAX_NODES;

    // The tree of `file`; never null.
    static Node* load(const std::string& file);
    // A fresh timeline of `file`, not playing, at frame 0; never null.
    static Timeline* loadTimeline(const std::string& file);
    // Forgets every file read so far (and which faults were reported).
    static void clearCache();

private:
    struct Build {
        std::vector<std::string> chain; // files being built, outermost first
        size_t nodes = 0;
        bool warnedNodeLimit = false;
    };

    static std::shared_ptr<const LayoutData> getData(const std::string& file);
    static std::shared_ptr<const LayoutData> readData(const std::string& file);
    static Node* buildNode(const NodeData& record, const LayoutData& layout, Build& build,
                           int depth);
    static Node* createNode(const NodeData& record, const LayoutData& layout, Build& build,
                            int depth);
    static Node* createEmbed(const NodeData& record, const LayoutData& layout, Build& build,
                             int depth);
    static void applyCommon(Node* node, const NodeData& record);
    // The image `name` for `what` of `record`, or null after one warning.
    static SpriteFrame* findImage(const std::string& name, const char* what, const NodeData& record,
                                  const LayoutData& layout);
    // Warns once per distinct message.
    static void warnOnce(const LayoutData& layout, const NodeData& record, const std::string& text);
};

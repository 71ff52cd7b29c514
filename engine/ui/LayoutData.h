// LayoutData: a layout file as read, before any node exists: a tree of NodeData records and the
// file's TimelineData.
//
// The reader (LayoutParser) fills these from the JSON and has already checked every value
// (kinds, ranges, limits), so the builder (LayoutLoader) trusts them. Records are kept in
// the loader's cache and built into fresh nodes each time the game loads the file.
//
// Image fields hold names; what each one is for depends on the kind:
//   Sprite      image = frame
//   Button      image = normal, imagePressed = pressed, imageDisabled = disabled
//   CheckBox    image = box, imageSelected = boxSelected, imageDisabled = boxDisabled,
//               mark = mark, markDisabled = markDisabled
//   ProgressBar image = image
// and the text fields serve Text, BitmapText and a Button's title alike.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/TextLayout.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TimelineData.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

enum class NodeKind {
    Node,
    Sprite,
    ColorLayer,
    Button,
    CheckBox,
    Text,
    BitmapText,
    ProgressBar,
    ScrollView,
    ScrollList,
    Particle,
    Embed,
};

struct NodeData {
    NodeKind kind = NodeKind::Node;
    // Where the node is in its file, for warnings: root/children[2] "btn_play".
    std::string place;

    // Every kind.
    std::string name;
    int tag = -1;
    Vec2 position;
    bool hasAnchor = false;
    Vec2 anchor;
    bool hasSize = false;
    Size size;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B colour;
    int z = 0;

    // Images (see the table above).
    std::string image;
    std::string imagePressed;
    std::string imageDisabled;
    std::string imageSelected;
    std::string mark;
    std::string markDisabled;
    bool flipX = false;
    bool flipY = false;
    BlendMode blend = BlendMode::Alpha;

    // Text, BitmapText, Button title.
    std::string text;
    std::string font;
    float fontSize = 24.0f;
    Color4B textColour;
    TextHAlignment align = TextHAlignment::Center;
    TextVAlignment verticalAlign = TextVAlignment::Top;
    Size dimensions;
    bool outline = false;
    Color4B outlineColour{0, 0, 0, 255};
    int outlineSize = 1;
    bool shadow = false;
    Color4B shadowColour{0, 0, 0, 128};
    Vec2 shadowOffset{2.0f, -2.0f};

    // Controls.
    float pressedScale = 1.0f;
    bool enabled = true;
    bool swallow = true;
    bool selected = false;

    // ProgressBar.
    float percent = 100.0f;
    ProgressDirection direction = ProgressDirection::LeftToRight;

    // ScrollView, ScrollList.
    bool hasInnerSize = false;
    Size innerSize;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    bool bounce = true;
    bool inertia = true;
    bool clipping = true;

    // Particle, Embed.
    std::string file;
    // Embed.
    bool autoPlay = true;
    bool loop = true;
    std::string animation;

    std::vector<NodeData> children;
};

struct LayoutData {
    // How deep nodes may nest and how many a file (or a load, embeds included) may hold.
    static constexpr int MAX_DEPTH = 64;
    static constexpr size_t MAX_NODES = 20000;

    std::string file;
    NodeData root;
    std::shared_ptr<const TimelineData> timeline;
};

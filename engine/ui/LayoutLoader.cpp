/*
 * Turns cached layout records into node trees by recursion: buildNode makes one node through
 * createNode, applies the shared fields, then builds and attaches the children, while an embed
 * re-enters buildNode with another file's record. One Build value travels through the whole
 * recursion, so the file chain and the node count span all embeds of a load. Both public loaders
 * fetch their record through getData, which reads the file on a miss. Unreadable files become an
 * ordinary empty record and take the same path as good ones.
 */
#include "engine/ui/LayoutLoader.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/ImageFinder.h"
#include "engine/ui/LayoutParser.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace {

const char* const kTag = "layout";

// Bounded for the same reason as every warn-once set: a stream of broken files must not
// grow it without end.
constexpr size_t kMaxRemembered = 4096;

// Records are shared pointers to const data, so a load holding one keeps it alive even if the
// cache is cleared meanwhile.
std::unordered_map<std::string, std::shared_ptr<const LayoutData>> _cache;
std::unordered_set<std::string> _reported;

// Files are cached by root and name: the same name under another resource root is
// another file.
std::string cacheKey(const std::string& file) {
    // The newline separates the two parts, so root "a" with file "bc" and root "ab" with file "c"
    // get different keys.
    return Files::getInstance().getResourceRoot() + '\n' + file;
}

// Goes through the parser like a real file, so the builder needs no special case for a record
// without a file behind it.
std::shared_ptr<const LayoutData> emptyData(const std::string& file) {
    return LayoutParser::parse(file, "{\"root\": {\"type\": \"Node\"}}");
}

// For a chain of a and b with last a, the text reads a -> b -> a, each name quoted.
std::string chainText(const std::vector<std::string>& chain, const std::string& last) {
    std::string text;
    for (const std::string& file : chain) {
        text += LayoutParser::quote(file) + " -> ";
    }
    return text + LayoutParser::quote(last);
}

} // namespace

Node* LayoutLoader::load(const std::string& file) {
    const std::shared_ptr<const LayoutData> record = getData(file);
    Build build;
    // The loaded file starts the chain, so an embed naming it again is found by the search in
    // createEmbed.
    build.chain.push_back(file);
    // The root counts as depth 1. The local shared pointer must outlive this call, because the
    // recursion passes references into the record.
    Node* root = buildNode(record->root, *record, build, 1);
    return root ? root : Node::create();
}

Timeline* LayoutLoader::loadTimeline(const std::string& file) {
    // Uses the same cached record as load(), so calling both for one file reads it once, in either
    // order.
    return Timeline::create(getData(file)->timeline);
}

void LayoutLoader::clearCache() {
    _cache.clear();
    _reported.clear();
    Timeline::forgetReports();
    ImageFinder::forgetReports();
    // Layouts name particle descriptors, which are cached the same way.
    ParticleEmitter::clearCache();
}

std::shared_ptr<const LayoutData> LayoutLoader::getData(const std::string& file) {
    const std::string key = cacheKey(file);
    auto it = _cache.find(key);
    if (it != _cache.end()) {
        return it->second;
    }
    std::shared_ptr<const LayoutData> record = readData(file);
    // Empty records are stored too: a missing file is not looked for again, and stays empty, until
    // clearCache().
    _cache.emplace(key, record);
    return record;
}

std::shared_ptr<const LayoutData> LayoutLoader::readData(const std::string& file) {
    Files& files = Files::getInstance();
    // Files warns itself about names it refuses (absolute, "..", NUL).
    const std::string path = files.fullPathForFilename(file);
    if (path.empty()) {
        LOG_WARNING(kTag, "layout %s: no such file: an empty layout",
                    LayoutParser::quote(file).c_str());
        return emptyData(file);
    }
    std::error_code error;
    // The overload with an error code does not throw when the file can't be examined. Checking the
    // size first means an oversized file is never read into memory; exactly 4194304 bytes still
    // passes.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > MAX_FILE_SIZE) {
        LOG_WARNING(kTag, "layout %s: %s: an empty layout", LayoutParser::quote(file).c_str(),
                    error ? "cannot be read" : "larger than 4 MiB");
        return emptyData(file);
    }
    return LayoutParser::parse(file, files.getStringFromFile(file));
}

Node* LayoutLoader::buildNode(const NodeData& record, const LayoutData& layout, Build& build,
                              int depth) {
    if (build.nodes >= MAX_NODES) {
        // The message contains the node's place, so warnOnce would treat each skipped node as a
        // new one. This flag keeps it to one warning per load.
        if (!build.warnedNodeLimit) {
            build.warnedNodeLimit = true;
            warnOnce(layout, record,
                     "more than " + std::to_string(MAX_NODES) +
                         " nodes in one load: the rest are skipped");
        }
        return nullptr;
    }
    if (depth > MAX_DEPTH) {
        warnOnce(layout, record,
                 "nested deeper than " + std::to_string(MAX_DEPTH) + " with its embeds: skipped");
        return nullptr;
    }
    // Counted before createNode, because an embed builds its whole inner tree inside that call and
    // must see this node in the total.
    ++build.nodes;
    Node* node = createNode(record, layout, build, depth);
    if (!node) {
        return nullptr;
    }
    // Comes after createNode, so an explicit size in the record replaces whatever size was set
    // during creation, such as the one an embed takes from its content root.
    applyCommon(node, record);
    // Matches ScrollList as well. Calling addChild through the ScrollView type makes name lookup
    // start in that class rather than in Node.
    auto* view = dynamic_cast<ScrollView*>(node);
    for (const NodeData& childData : record.children) {
        Node* child = buildNode(childData, layout, build, depth + 1);
        // A skipped child takes its subtree with it, but its siblings are still tried.
        if (!child) {
            continue;
        }
        if (view) {
            view->addChild(child, childData.z);
        } else {
            node->addChild(child, childData.z);
        }
    }
    return node;
}

Node* LayoutLoader::createNode(const NodeData& record, const LayoutData& layout, Build& build,
                               int depth) {
    switch (record.kind) {
    case NodeKind::Node:
        return Node::create();
    case NodeKind::Sprite: {
        Sprite* sprite = Sprite::create();
        if (SpriteFrame* frame = findImage(record.image, "frame", record, layout)) {
            sprite->setSpriteFrame(frame);
        }
        sprite->setFlipX(record.flipX);
        sprite->setFlipY(record.flipY);
        sprite->setBlendMode(record.blend);
        return sprite;
    }
    case NodeKind::ColorLayer: {
        // A layer without a size covers the whole design area.
        const Size size = record.hasSize ? record.size : Stage::getInstance().getDesignSize();
        return ColorLayer::create(Color4B(record.colour, record.opacity), size.width, size.height);
    }
    case NodeKind::Button: {
        Button* button = Button::create();
        button->setNormalImage(findImage(record.image, "normal", record, layout));
        button->setPressedImage(findImage(record.imagePressed, "pressed", record, layout));
        button->setDisabledImage(findImage(record.imageDisabled, "disabled", record, layout));
        button->setTitleFont(record.font, record.fontSize);
        button->setTitleColor(record.textColour);
        button->setTitleText(record.text);
        button->setPressedScale(record.pressedScale);
        button->setEnabled(record.enabled);
        button->setSwallowTouches(record.swallow);
        return button;
    }
    case NodeKind::CheckBox: {
        CheckBox* box = CheckBox::create();
        box->setBoxImage(findImage(record.image, "box", record, layout));
        box->setBoxSelectedImage(findImage(record.imageSelected, "boxSelected", record, layout));
        box->setBoxDisabledImage(findImage(record.imageDisabled, "boxDisabled", record, layout));
        box->setMarkImage(findImage(record.mark, "mark", record, layout));
        box->setMarkDisabledImage(findImage(record.markDisabled, "markDisabled", record, layout));
        box->setSelected(record.selected);
        box->setEnabled(record.enabled);
        box->setSwallowTouches(record.swallow);
        return box;
    }
    case NodeKind::Text: {
        const std::string& font = record.font.empty() ? Control::getDefaultFontName() : record.font;
        // A missing font only causes a warning; the label is still attempted, and if that yields
        // null a plain Node stands in, so the record's name, tag and children survive.
        if (!Files::getInstance().isFileExist(font)) {
            warnOnce(layout, record,
                     "no font " + LayoutParser::quote(font) + ": the text draws nothing");
        }
        TextLabel* label = TextLabel::create(record.text, font, record.fontSize);
        if (!label) {
            return Node::create();
        }
        label->setTextColor(record.textColour);
        label->setHorizontalAlignment(record.align);
        label->setVerticalAlignment(record.verticalAlign);
        label->setDimensions(record.dimensions.width, record.dimensions.height);
        if (record.outline) {
            label->enableOutline(record.outlineColour, record.outlineSize);
        }
        if (record.shadow) {
            label->enableShadow(record.shadowColour, record.shadowOffset);
        }
        return label;
    }
    case NodeKind::BitmapText: {
        if (record.font.empty() || !Files::getInstance().isFileExist(record.font)) {
            warnOnce(layout, record,
                     "no bitmap font " + LayoutParser::quote(record.font) +
                         ": the text draws nothing");
        }
        BitmapLabel* label = BitmapLabel::create(record.text, record.font);
        if (!label) {
            return Node::create();
        }
        label->setHorizontalAlignment(record.align);
        return label;
    }
    case NodeKind::ProgressBar: {
        ProgressBar* bar = ProgressBar::create();
        bar->setImage(findImage(record.image, "image", record, layout));
        bar->setDirection(record.direction);
        bar->setPercent(record.percent);
        return bar;
    }
    case NodeKind::ScrollView:
    case NodeKind::ScrollList: {
        ScrollView* view =
            record.kind == NodeKind::ScrollList ? ScrollList::create() : ScrollView::create();
        view->setDirection(record.scrollDirection);
        view->setBounceEnabled(record.bounce);
        view->setInertiaEnabled(record.inertia);
        view->setClippingEnabled(record.clipping);
        view->setSwallowTouches(record.swallow);
        // The view's size is set here, ahead of the inner size, and applyCommon leaves it alone
        // for both scroll kinds. Without an inner size of its own, the inner area equals the view.
        view->setContentSize(record.size);
        view->setInnerSize(record.hasInnerSize ? record.innerSize : record.size);
        return view;
    }
    case NodeKind::Particle:
        if (record.file.empty() || !Files::getInstance().isFileExist(record.file)) {
            warnOnce(layout, record,
                     "no particle descriptor " + LayoutParser::quote(record.file) +
                         ": the emitter emits nothing");
        }
        return ParticleEmitter::create(record.file);
    case NodeKind::Embed:
        return createEmbed(record, layout, build, depth);
    }
    // Each case above returns, so only a value outside the listed kinds gets here.
    return Node::create();
}

Node* LayoutLoader::createEmbed(const NodeData& record, const LayoutData& layout, Build& build,
                                int depth) {
    EmbedNode* embed = EmbedNode::create(record.file);
    std::shared_ptr<const TimelineData> timelineData;
    // Names are compared as written. Only files still being built are on the chain, so one file
    // may be embedded many times side by side.
    const bool included =
        std::find(build.chain.begin(), build.chain.end(), record.file) != build.chain.end();
    if (record.file.empty()) {
        // The parser has said so.
    } else if (included) {
        warnOnce(layout, record,
                 "embed refused: " + chainText(build.chain, record.file) + " includes itself");
    } else if (static_cast<int>(build.chain.size()) > MAX_EMBED_DEPTH) {
        warnOnce(layout, record,
                 "embeds nested deeper than " + std::to_string(MAX_EMBED_DEPTH) +
                     " files: left empty");
    } else {
        const std::shared_ptr<const LayoutData> inner = getData(record.file);
        build.chain.push_back(record.file);
        // Depth carries on across files: for an embed at depth 10 the inner root is at 11, so
        // inner nodes are kept down to their own level 54 and skipped from 55. A null result is
        // ignored by setContentRoot.
        embed->setContentRoot(buildNode(inner->root, *inner, build, depth + 1));
        // Must match the push above, or a later sibling embedding the same file would be refused
        // as a cycle.
        build.chain.pop_back();
        timelineData = inner->timeline;
        if (embed->getContentRoot()) {
            embed->setContentSize(embed->getContentRoot()->getContentSize());
        }
    }

    // Refused embeds arrive here with null timeline data, yet still get a timeline, tag and action
    // like the others.
    Timeline* timeline = Timeline::create(timelineData);
    timeline->setTag(record.tag);
    embed->setTimeline(timeline);
    if (!record.autoPlay) {
        // Without autoplay the timeline is held at frame 0 but still run as an action below, so it
        // can be found by tag.
        timeline->pauseAt(0);
    } else if (record.animation.empty() ||
               !timeline->playAnimation(record.animation, record.loop)) {
        // Also the fallback when the named animation can't be played: the timeline plays from
        // frame 0 instead.
        timeline->play(0, record.loop);
    }
    embed->runAction(timeline);
    return embed;
}

void LayoutLoader::applyCommon(Node* node, const NodeData& record) {
    node->setName(record.name);
    node->setTag(record.tag);
    if (record.hasSize && record.kind != NodeKind::ScrollView &&
        record.kind != NodeKind::ScrollList) {
        node->setContentSize(record.size);
    }
    // Without an anchor in the record, the one the node was created with stays.
    if (record.hasAnchor) {
        node->setAnchorPoint(record.anchor);
    }
    node->setPosition(record.position);
    node->setScale(record.scaleX, record.scaleY);
    node->setRotation(record.rotation);
    node->setVisible(record.visible);
    node->setOpacity(record.opacity);
    node->setColor(record.colour);
}

SpriteFrame* LayoutLoader::findImage(const std::string& name, const char* what,
                                     const NodeData& record, const LayoutData& layout) {
    // An empty name means the image was not given, which is no fault, so nothing is reported.
    if (name.empty()) {
        return nullptr;
    }
    // The silent lookup is used because the warning here can name the file, the node and the
    // image's role.
    SpriteFrame* frame = ImageFinder::find(name);
    if (!frame) {
        warnOnce(layout, record,
                 "no image " + LayoutParser::quote(name) + " for \"" + what +
                     "\" (neither a frame of a loaded atlas nor a PNG): left out");
    }
    return frame;
}

void LayoutLoader::warnOnce(const LayoutData& layout, const NodeData& record,
                            const std::string& text) {
    const std::string message =
        "layout " + LayoutParser::quote(layout.file) + ": " + record.place + ": " + text;
    // Once 4096 messages are remembered, the size test fails first: nothing more is inserted and
    // every later message is logged, repeats included.
    if (_reported.size() < kMaxRemembered && !_reported.insert(message).second) {
        return;
    }
    LOG_WARNING(kTag, "%s", message.c_str());
}

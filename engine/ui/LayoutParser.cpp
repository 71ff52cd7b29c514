/*
 * Turns the JSON text of one layout into a tree of node records and a timeline. Faults do not stop
 * it: each one is counted and warned about, the faulty part is skipped or keeps its default, and
 * the caller still gets a complete record. Control runs from parse through parseDocument to
 * parseNode, which recurses over the children, and then to parseTimeline, which comes second
 * because it copies the tag of the finished root. The read helpers share one contract: false
 * without a warning when the key is absent, false with a warning when the value is unfit, and the
 * output written only on success. The node and warning counters belong to the parser object, and
 * so to one call of parse.
 */
#include "engine/ui/LayoutParser.h"

#include "engine/core/Log.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

const char* const kTag = "layout";

// These two are the range for integers the format leaves unrestricted, such as "tag" and "z". The
// range test in readInt still matters there: 3000000000 is a valid JSON number but does not fit an
// int, so it is refused.
constexpr int kMinInt = std::numeric_limits<int>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();
// Used negated as the lower bound where a value may be negative, as in positions, anchors and
// shadow offsets. Sizes use 0 as their lower bound.
constexpr float kMaxCoordinate = 100000.0f;
constexpr float kMaxScale = 10000.0f;
constexpr float kMaxRotation = 1000000.0f;
constexpr float kMaxFontSize = 256.0f;
constexpr int kMaxOutline = 16;
// Longest piece of a name or key a warning quotes.
constexpr size_t kMaxQuoted = 64;

struct KindName {
    const char* name;
    NodeKind kind;
};

// Names are matched exactly, including case, so "sprite" is not "Sprite". An unmatched name leaves
// the kind of the NodeData as it was constructed.
const KindName szKindNames[] = {
    {"Node", NodeKind::Node},
    {"Sprite", NodeKind::Sprite},
    {"ColorLayer", NodeKind::ColorLayer},
    {"Button", NodeKind::Button},
    {"CheckBox", NodeKind::CheckBox},
    {"Text", NodeKind::Text},
    {"BitmapText", NodeKind::BitmapText},
    {"ProgressBar", NodeKind::ProgressBar},
    {"ScrollView", NodeKind::ScrollView},
    {"ScrollList", NodeKind::ScrollList},
    {"Particle", NodeKind::Particle},
    {"Embed", NodeKind::Embed},
};

// Keys accepted on every kind of node. This list only decides what checkKeys reports; the reading
// is done in parseCommon and parseNode, so a new common key has to be added in both places.
const char* const szCommonKeys[] = {"type",   "name",  "tag",      "position", "anchor",
                                    "size",   "scale", "rotation", "visible",  "opacity",
                                    "colour", "z",     "children"};

// Ties a kind to the keys it takes beyond the common ones.
struct KindKeys {
    NodeKind kind;
    std::initializer_list<const char*> keys;
};

// Each kind that szKindNames can yield needs a row here, even an empty one, because checkKeys uses
// the row it looks up without testing for the end of the table. The keys must also match what
// parseKind reads: a key read there but absent here would take effect and still be reported as
// ignored.
const KindKeys szKindKeys[] = {
    {NodeKind::Node, {}},
    {NodeKind::Sprite, {"frame", "flipX", "flipY", "blend"}},
    {NodeKind::ColorLayer, {}},
    {NodeKind::Button,
     {"normal", "pressed", "disabled", "title", "titleFont", "titleSize", "titleColour",
      "pressedScale", "enabled", "swallow"}},
    {NodeKind::CheckBox,
     {"box", "boxSelected", "boxDisabled", "mark", "markDisabled", "selected", "enabled",
      "swallow"}},
    {NodeKind::Text,
     {"text", "font", "fontSize", "textColour", "align", "verticalAlign", "dimensions", "outline",
      "shadow"}},
    {NodeKind::BitmapText, {"text", "font", "align"}},
    {NodeKind::ProgressBar, {"image", "percent", "direction"}},
    {NodeKind::ScrollView, {"innerSize", "direction", "bounce", "inertia", "clipping", "swallow"}},
    {NodeKind::ScrollList, {"innerSize", "direction", "bounce", "inertia", "clipping", "swallow"}},
    {NodeKind::Particle, {"file"}},
    {NodeKind::Embed, {"file", "autoPlay", "loop", "animation"}},
};

struct PropertyName {
    const char* name;
    TimelineProperty property;
};

// Decides which values a track's "property" may have. The property found here then selects, in
// parseKey, the form each key's "value" must take.
const PropertyName szPropertyNames[] = {
    {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
    {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
    {"colour", TimelineProperty::Colour},     {"visible", TimelineProperty::Visible},
    {"frame", TimelineProperty::Frame},
};

struct EaseName {
    const char* name;
    TimelineEase ease;
};

// The spellings a key's "ease" may have. Of these, parseKey reads a further parameter for "in" and
// "elasticOut" only.
const EaseName szEaseNames[] = {
    {"linear", TimelineEase::Linear},         {"in", TimelineEase::In},
    {"sineIn", TimelineEase::SineIn},         {"sineOut", TimelineEase::SineOut},
    {"elasticOut", TimelineEase::ElasticOut}, {"bounceIn", TimelineEase::BounceIn},
    {"bounceOut", TimelineEase::BounceOut},   {"backOut", TimelineEase::BackOut},
};

// A name from the file as a warning can print it: control bytes escaped, long names cut.
std::string quoted(const char* text, size_t length) {
    // Examples: a tab becomes \x09 and a quote mark \x22, so the text cannot end the quotation
    // early or break the log line. The cut at kMaxQuoted counts input bytes, so escapes can make
    // the result longer than that.
    std::string out = "\"";
    for (size_t i = 0; i < length && i < kMaxQuoted; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, compare below 0x20 and be
        // escaped. The cast lets UTF-8 text through as it is.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
            // An escape takes five bytes with its terminator: backslash, x, two hex digits and the
            // null.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", static_cast<unsigned>(byte));
            out += escaped;
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (length > kMaxQuoted) {
        out += "...";
    }
    return out + "\"";
}

std::string quoted(const std::string& text) {
    return quoted(text.data(), text.size());
}

// The finiteness test is needed because the floor of infinity equals infinity and would pass the
// second test. 12.0 passes, 12.5 does not, and NaN fails.
bool isIntegral(double value) {
    return std::isfinite(value) && std::floor(value) == value;
}

} // namespace

// Gives code outside this translation unit the same quoting as the parser's own warnings, since
// quoted is local to it.
std::string LayoutParser::quote(const std::string& text) {
    return quoted(text);
}

// The result is never null and neither is its timeline, even for text that is not JSON. The parser
// object is local, so the limits on nodes and warnings apply to each file separately.
std::shared_ptr<LayoutData> LayoutParser::parse(const std::string& file, const std::string& text) {
    auto record = std::make_shared<LayoutData>();
    record->file = file;
    LayoutParser parser(file);
    parser.parseDocument(text, *record);
    if (!record->timeline) {
        auto empty = std::make_shared<TimelineData>();
        empty->file = file;
        record->timeline = empty;
    }
    // warn keeps counting after it stops printing, so the difference is the number of suppressed
    // warnings. With a count 3 above the limit, this prints "3 more faults not shown".
    if (parser.mWarnings > MAX_WARNINGS) {
        LOG_WARNING(kTag, "layout %s: %zu more faults not shown", quoted(file).c_str(),
                    parser.mWarnings - MAX_WARNINGS);
    }
    return record;
}

void LayoutParser::parseDocument(const std::string& text, LayoutData& record) {
    // Set before anything can fail, so that an empty layout still has a root that can be named.
    // parseNode replaces it with a fuller place when there is a root object.
    record.root.place = "root";
    rapidjson::Document document;
    // The iterative parser keeps nesting off the call stack, whatever the file holds.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        warn("", "not JSON: %s at byte %zu", rapidjson::GetParseError_En(document.GetParseError()),
             document.GetErrorOffset());
        return;
    }
    // Must come before the member loop, since RapidJSON allows member access only on objects.
    if (!document.IsObject()) {
        warn("", "the document must be an object");
        return;
    }
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        // Built with the explicit length because a JSON string may contain a null character, at
        // which a plain C string would end.
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (key != "root" && key != "timeline") {
            warn("", "unknown key %s ignored", quoted(key).c_str());
        }
    }
    // A missing or unfit root does not end the work: record.root keeps its defaults and the
    // timeline is still read.
    const auto root = document.FindMember("root");
    if (root == document.MemberEnd()) {
        warn("", "no \"root\": the layout is empty");
    } else if (!root->value.IsObject()) {
        warn("", "\"root\" must be an object: the layout is empty");
    } else {
        parseNode(root->value, "root", 1, record.root);
    }
    // Has to follow parseNode, because parseTimeline copies the root's tag out of the finished
    // record.
    const auto timeline = document.FindMember("timeline");
    if (timeline != document.MemberEnd()) {
        record.timeline = parseTimeline(timeline->value, record.root);
    }
}

// Fills out from one JSON object and then recurses into its children, parents before children. The
// caller guarantees that value is an object and that the depth and node limits allow this node;
// the root is depth 1.
void LayoutParser::parseNode(const Value& value, const std::string& path, int depth,
                             NodeData& out) {
    // Counted on entry, so the root is included in the total that the limit below is compared
    // with.
    ++mNodes;
    // place is path plus the quoted name, for example: root/children[2] "title". Children extend
    // path and not place, so the names of ancestors do not pile up in the warnings for deep nodes.
    std::string place = path;
    const auto name = value.FindMember("name");
    if (name != value.MemberEnd() && name->value.IsString()) {
        place += " " + quoted(name->value.GetString(), name->value.GetStringLength());
    }
    out.place = place;

    const auto type = value.FindMember("type");
    if (type == value.MemberEnd()) {
        warn(place, "no \"type\": built as a Node");
    } else if (!type->value.IsString()) {
        warn(place, "\"type\" must be a string: built as a Node");
    } else {
        const std::string typeName(type->value.GetString(), type->value.GetStringLength());
        const auto known = std::find_if(std::begin(szKindNames), std::end(szKindNames),
                                        [&](const KindName& k) { return typeName == k.name; });
        if (known == std::end(szKindNames)) {
            warn(place, "unknown type %s: built as a Node", quoted(typeName).c_str());
        } else {
            out.kind = known->kind;
        }
    }
    // Needs the kind settled above, as the accepted keys depend on it. A node whose type was not
    // recognised is checked as the kind it fell back to, so the keys meant for its intended type
    // are reported too.
    checkKeys(value, place, out.kind);
    parseCommon(value, place, out);
    parseKind(value, place, out);

    const auto children = value.FindMember("children");
    if (children == value.MemberEnd()) {
        return;
    }
    if (!children->value.IsArray()) {
        warn(place, "\"children\" must be an array: no children");
        return;
    }
    const auto& list = children->value;
    // The index in a child's path is its position in the file's array. Skipped entries still use
    // up an index, so it can differ from the child's position in out.children.
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string childPath = path + "/children[" + std::to_string(i) + "]";
        if (!list[i].IsObject()) {
            warn(childPath, "a child must be an object: skipped");
            continue;
        }
        // JSON parsing is iterative but this function is not, so the limit on depth is what bounds
        // the call stack here. A child at depth MAX_DEPTH is still built, and its own children are
        // the first to be skipped.
        if (depth + 1 > MAX_DEPTH) {
            warn(childPath, "nested deeper than %d: skipped with its children", MAX_DEPTH);
            continue;
        }
        // Tested before a child is added, so the tree never holds more than MAX_NODES nodes, root
        // included. The return ends this list only. Each ancestor then meets the same test at its
        // next child, and the flag keeps that to one warning.
        if (mNodes >= MAX_NODES) {
            if (!mWarnedNodeLimit) {
                mWarnedNodeLimit = true;
                warn(childPath, "more than %zu nodes: the rest are skipped", MAX_NODES);
            }
            return;
        }
        // The child is built in place. The reference from back() stays valid through the recursion
        // because the deeper calls append to the child's own list and not to this one.
        out.children.emplace_back();
        parseNode(list[i], childPath, depth + 1, out.children.back());
    }
}

// Reports keys that neither the common list nor the kind's row contains. It changes nothing in the
// node; such keys have no effect simply because nothing reads them. All of them go into one
// warning, so a node with many stray keys uses up only one of the limited number.
void LayoutParser::checkKeys(const Value& value, const std::string& place, NodeKind kind) {
    const auto kindKeys = std::find_if(std::begin(szKindKeys), std::end(szKindKeys),
                                       [kind](const KindKeys& k) { return k.kind == kind; });
    std::string unknown;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const char* key = it->name.GetString();
        const size_t length = it->name.GetStringLength();
        // Comparing lengths first makes the memcmp stay within both strings. It also keeps a key
        // with an embedded null, such as "name" followed by a null and more text, from passing as
        // "name".
        const auto matches = [key, length](const char* known) {
            return std::strlen(known) == length && std::memcmp(known, key, length) == 0;
        };
        if (std::any_of(std::begin(szCommonKeys), std::end(szCommonKeys), matches) ||
            std::any_of(kindKeys->keys.begin(), kindKeys->keys.end(), matches)) {
            continue;
        }
        unknown += (unknown.empty() ? "" : ", ") + quoted(key, length);
    }
    if (!unknown.empty()) {
        warn(place, "keys this kind does not take, ignored: %s", unknown.c_str());
    }
}

// Reads what every kind shares. Since the readers write only on success, an absent or refused key
// leaves the default that NodeData was constructed with.
void LayoutParser::parseCommon(const Value& value, const std::string& place, NodeData& out) {
    readString(value, "name", place, out.name);
    readInt(value, "tag", place, kMinInt, kMaxInt, out.tag);
    readVec2(value, "position", place, -kMaxCoordinate, kMaxCoordinate, out.position);
    // Whether an anchor was given is recorded apart from its value, so later code can tell an
    // omitted anchor from one that equals the default. A refused anchor counts as omitted.
    out.hasAnchor = readVec2(value, "anchor", place, -kMaxCoordinate, kMaxCoordinate, out.anchor);
    Vec2 size;
    if (readVec2(value, "size", place, 0.0f, kMaxCoordinate, size)) {
        out.hasSize = true;
        out.size = Size(size.x, size.y);
    }
    // A scale may be one number for both axes or a pair: 2 gives 2 and 2, while [2, -1] scales the
    // axes separately. A value that is neither goes to the pair reader, which warns; an absent one
    // goes there as well and is passed over silently.
    const auto scale = value.FindMember("scale");
    if (scale != value.MemberEnd() && scale->value.IsNumber()) {
        float uniform = 1.0f;
        if (readFloat(value, "scale", place, -kMaxScale, kMaxScale, uniform)) {
            out.scaleX = uniform;
            out.scaleY = uniform;
        }
    } else {
        Vec2 scales(out.scaleX, out.scaleY);
        if (readVec2(value, "scale", place, -kMaxScale, kMaxScale, scales)) {
            out.scaleX = scales.x;
            out.scaleY = scales.y;
        }
    }
    readFloat(value, "rotation", place, -kMaxRotation, kMaxRotation, out.rotation);
    readBool(value, "visible", place, out.visible);
    // readInt fills an int, so the value takes a detour through one. The range 0..255 is what
    // makes the narrowing cast lossless.
    int opacity = out.opacity;
    if (readInt(value, "opacity", place, 0, 255, opacity)) {
        out.opacity = static_cast<uint8_t>(opacity);
    }
    readColour3(value, "colour", place, out.colour);
    readInt(value, "z", place, kMinInt, kMaxInt, out.z);
}

// Reads the keys special to out.kind, which must already be set. Kinds reuse the same fields:
// image takes a Sprite's "frame", a Button's "normal", a CheckBox's "box" and a ProgressBar's
// "image", and text also takes a Button's "title". What a field means therefore depends on the
// kind.
void LayoutParser::parseKind(const Value& value, const std::string& place, NodeData& out) {
    // The key has to be examined before the value, because "center" is valid for both alignments
    // and must reach the right field. A word that does not fit the key is warned about and leaves
    // the field unchanged.
    const auto readAlign = [&](const char* key) {
        std::string align;
        if (!readString(value, key, place, align)) {
            return;
        }
        if (std::strcmp(key, "align") == 0) {
            if (align == "left") {
                out.align = TextHAlignment::Left;
            } else if (align == "center") {
                out.align = TextHAlignment::Center;
            } else if (align == "right") {
                out.align = TextHAlignment::Right;
            } else {
                warn(place, "\"align\" must be \"left\", \"center\" or \"right\"");
            }
        } else if (align == "top") {
            out.verticalAlign = TextVAlignment::Top;
        } else if (align == "center") {
            out.verticalAlign = TextVAlignment::Center;
        } else if (align == "bottom") {
            out.verticalAlign = TextVAlignment::Bottom;
        } else {
            warn(place, "\"verticalAlign\" must be \"top\", \"center\" or \"bottom\"");
        }
    };

    // There is no default case, so a compiler that checks switches over enums can point out a
    // newly added kind that is not handled here.
    switch (out.kind) {
    case NodeKind::Node:
    case NodeKind::ColorLayer:
        break;
    case NodeKind::Sprite: {
        readString(value, "frame", place, out.image);
        readBool(value, "flipX", place, out.flipX);
        readBool(value, "flipY", place, out.flipY);
        std::string blend;
        if (readString(value, "blend", place, blend)) {
            if (blend == "alpha" || blend == "additive") {
                out.blend = blend == "alpha" ? BlendMode::Alpha : BlendMode::Additive;
            } else {
                warn(place, "\"blend\" must be \"alpha\" or \"additive\"");
            }
        }
        break;
    }
    case NodeKind::Button:
        readString(value, "normal", place, out.image);
        readString(value, "pressed", place, out.imagePressed);
        readString(value, "disabled", place, out.imageDisabled);
        readString(value, "title", place, out.text);
        readString(value, "titleFont", place, out.font);
        readFloat(value, "titleSize", place, 1.0f, kMaxFontSize, out.fontSize);
        readColour4(value, "titleColour", place, out.textColour);
        readFloat(value, "pressedScale", place, 0.1f, 10.0f, out.pressedScale);
        readBool(value, "enabled", place, out.enabled);
        readBool(value, "swallow", place, out.swallow);
        break;
    case NodeKind::CheckBox:
        readString(value, "box", place, out.image);
        readString(value, "boxSelected", place, out.imageSelected);
        readString(value, "boxDisabled", place, out.imageDisabled);
        readString(value, "mark", place, out.mark);
        readString(value, "markDisabled", place, out.markDisabled);
        readBool(value, "selected", place, out.selected);
        readBool(value, "enabled", place, out.enabled);
        readBool(value, "swallow", place, out.swallow);
        break;
    case NodeKind::Text: {
        readString(value, "text", place, out.text);
        readString(value, "font", place, out.font);
        readFloat(value, "fontSize", place, 1.0f, kMaxFontSize, out.fontSize);
        readColour4(value, "textColour", place, out.textColour);
        readAlign("align");
        readAlign("verticalAlign");
        Vec2 dimensions;
        if (readVec2(value, "dimensions", place, 0.0f, kMaxCoordinate, dimensions)) {
            out.dimensions = Size(dimensions.x, dimensions.y);
        }
        const auto outline = value.FindMember("outline");
        if (outline != value.MemberEnd()) {
            if (!outline->value.IsObject()) {
                warn(place, "\"outline\" must be an object: no outline");
            } else {
                // Switched on by the object's presence, before its contents are read. An empty
                // object gives an outline with the default colour and size, and a refused colour
                // or size does not switch it off. The shadow below works the same way.
                out.outline = true;
                readColour4(outline->value, "colour", place, out.outlineColour);
                readInt(outline->value, "size", place, 1, kMaxOutline, out.outlineSize);
            }
        }
        const auto shadow = value.FindMember("shadow");
        if (shadow != value.MemberEnd()) {
            if (!shadow->value.IsObject()) {
                warn(place, "\"shadow\" must be an object: no shadow");
            } else {
                out.shadow = true;
                readColour4(shadow->value, "colour", place, out.shadowColour);
                readVec2(shadow->value, "offset", place, -kMaxCoordinate, kMaxCoordinate,
                         out.shadowOffset);
            }
        }
        break;
    }
    case NodeKind::BitmapText:
        readString(value, "text", place, out.text);
        readString(value, "font", place, out.font);
        readAlign("align");
        break;
    // "direction" is also a key of the scroll kinds, but with other words and another field.
    // "vertical" is refused here, just as "leftToRight" is refused there.
    case NodeKind::ProgressBar: {
        readString(value, "image", place, out.image);
        readFloat(value, "percent", place, 0.0f, 100.0f, out.percent);
        std::string direction;
        if (readString(value, "direction", place, direction)) {
            if (direction == "leftToRight") {
                out.direction = ProgressDirection::LeftToRight;
            } else if (direction == "rightToLeft") {
                out.direction = ProgressDirection::RightToLeft;
            } else {
                warn(place, "\"direction\" must be \"leftToRight\" or \"rightToLeft\"");
            }
        }
        break;
    }
    case NodeKind::ScrollView:
    case NodeKind::ScrollList: {
        Vec2 inner;
        if (readVec2(value, "innerSize", place, 0.0f, kMaxCoordinate, inner)) {
            // Set only when a usable size was read, so users of the node can tell a given inner
            // size from the default one.
            out.hasInnerSize = true;
            out.innerSize = Size(inner.x, inner.y);
        }
        std::string direction;
        if (readString(value, "direction", place, direction)) {
            if (direction == "vertical") {
                out.scrollDirection = ScrollDirection::Vertical;
            } else if (direction == "horizontal") {
                out.scrollDirection = ScrollDirection::Horizontal;
            } else if (direction == "both") {
                out.scrollDirection = ScrollDirection::Both;
            } else {
                warn(place, "\"direction\" must be \"vertical\", \"horizontal\" or \"both\"");
            }
        }
        readBool(value, "bounce", place, out.bounce);
        readBool(value, "inertia", place, out.inertia);
        readBool(value, "clipping", place, out.clipping);
        readBool(value, "swallow", place, out.swallow);
        break;
    }
    case NodeKind::Particle:
        readString(value, "file", place, out.file);
        break;
    case NodeKind::Embed:
        // readString is false for a missing key and for one that is not a string, so in the second
        // case two warnings appear: the cause and then the consequence. The node stays in the tree
        // either way.
        if (!readString(value, "file", place, out.file)) {
            warn(place, "an Embed needs a \"file\": left empty");
        }
        readBool(value, "autoPlay", place, out.autoPlay);
        readBool(value, "loop", place, out.loop);
        readString(value, "animation", place, out.animation);
        break;
    }
}

// Collects tracks, animations and events, noting the last frame any of them reaches, and fits
// animations and events to the duration at the end. The result is never null; a value that is not
// an object yields a timeline holding only the file and the root's tag.
std::shared_ptr<TimelineData> LayoutParser::parseTimeline(const Value& value,
                                                          const NodeData& root) {
    auto data = std::make_shared<TimelineData>();
    data->file = mFile;
    // A tag of -1 stands for no tag, so a root that gives -1 explicitly is treated like one that
    // gives none.
    data->rootHasTag = root.tag != -1;
    data->rootTag = root.tag;
    if (!value.IsObject()) {
        warn("timeline", "must be an object: no animation");
        return data;
    }
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (key != "duration" && key != "speed" && key != "animations" && key != "tracks" &&
            key != "events") {
            warn("timeline", "unknown key %s ignored", quoted(key).c_str());
        }
    }
    // The value -1 marks the duration as not given. The file cannot produce it, since readInt
    // accepts nothing below 0 here, so an explicit duration of 0 remains distinct from an omitted
    // one.
    int duration = -1;
    readInt(value, "duration", "timeline", 0, TimelineData::MAX_FRAME, duration);
    readFloat(value, "speed", "timeline", 0.001f, 100.0f, data->speed);

    int lastFrame = 0;
    const auto tracks = value.FindMember("tracks");
    if (tracks != value.MemberEnd()) {
        if (!tracks->value.IsArray()) {
            warn("timeline", "\"tracks\" must be an array: no tracks");
        } else {
            for (rapidjson::SizeType i = 0; i < tracks->value.Size(); ++i) {
                const std::string place = "timeline/tracks[" + std::to_string(i) + "]";
                TimelineTrack track;
                if (parseTrack(tracks->value[i], place, track)) {
                    // back() is valid and is the track's last frame because parseTrack returns
                    // true only for a non-empty, sorted key list. It must be read before the track
                    // is moved from on the next line.
                    lastFrame = std::max(lastFrame, track.keys.back().frame);
                    data->tracks.push_back(std::move(track));
                }
            }
        }
    }

    const auto animations = value.FindMember("animations");
    if (animations != value.MemberEnd()) {
        if (!animations->value.IsArray()) {
            warn("timeline", "\"animations\" must be an array: no animations");
        } else {
            for (rapidjson::SizeType i = 0; i < animations->value.Size(); ++i) {
                const std::string place = "timeline/animations[" + std::to_string(i) + "]";
                const Value& entry = animations->value[i];
                TimelineAnimation animation;
                if (!entry.IsObject()) {
                    warn(place, "must be an object: skipped");
                    continue;
                }
                // All three are read before any is judged, so one pass over the file reports every
                // unfit value in the entry. Joining the calls with && would stop at the first.
                const bool named = readString(entry, "name", place, animation.name);
                const bool started =
                    readInt(entry, "start", place, 0, TimelineData::MAX_FRAME, animation.start);
                const bool ended =
                    readInt(entry, "end", place, 0, TimelineData::MAX_FRAME, animation.end);
                if (!named || !started || !ended || animation.name.empty()) {
                    warn(place, "needs a \"name\", a \"start\" and an \"end\": skipped");
                    continue;
                }
                // An equal start and end is accepted and gives an animation of a single frame.
                if (animation.end < animation.start) {
                    warn(place, "ends (%d) before it starts (%d): skipped", animation.end,
                         animation.start);
                    continue;
                }
                // The first animation of a name wins and later ones are dropped, so names in the
                // finished list are unique. Keys on one frame go the other way: there the later
                // one is kept.
                if (data->findAnimation(animation.name)) {
                    warn(place, "a second animation %s: skipped", quoted(animation.name).c_str());
                    continue;
                }
                lastFrame = std::max(lastFrame, animation.end);
                data->animations.push_back(std::move(animation));
            }
        }
    }

    const auto events = value.FindMember("events");
    if (events != value.MemberEnd()) {
        if (!events->value.IsArray()) {
            warn("timeline", "\"events\" must be an array: no events");
        } else {
            for (rapidjson::SizeType i = 0; i < events->value.Size(); ++i) {
                const std::string place = "timeline/events[" + std::to_string(i) + "]";
                const Value& entry = events->value[i];
                TimelineEvent event;
                // The object test has to stand first, as the readers look up members and RapidJSON
                // allows that only on objects. The short circuit provides this order.
                if (!entry.IsObject() ||
                    !readInt(entry, "frame", place, 0, TimelineData::MAX_FRAME, event.frame) ||
                    !readString(entry, "name", place, event.name)) {
                    warn(place, "needs a \"frame\" and a \"name\": skipped");
                    continue;
                }
                lastFrame = std::max(lastFrame, event.frame);
                data->events.push_back(std::move(event));
            }
            // Events leave here in ascending order of frame. The stable sort keeps events that
            // share a frame in the order the file lists them.
            std::stable_sort(
                data->events.begin(), data->events.end(),
                [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
        }
    }

    // Without a given duration the timeline ends at the last thing in it: tracks up to frame 40,
    // an animation ending at 60 and an event at 75 give 75. In that case the two loops below find
    // nothing to change.
    data->duration = duration >= 0 ? duration : lastFrame;
    // Only a duration from the file can be shorter than an animation. With a duration of 50, an
    // animation 40..80 becomes 40..50, and one at 60..80 becomes 50..50; lowering the start as
    // well keeps it from lying after the end.
    for (TimelineAnimation& animation : data->animations) {
        if (animation.end > data->duration) {
            warn("timeline", "animation %s runs past the duration (%d): cut to it",
                 quoted(animation.name).c_str(), data->duration);
            animation.end = data->duration;
            animation.start = std::min(animation.start, animation.end);
        }
    }
    // Moving late events to the duration cannot upset the sort above, since every event that is
    // moved lands on the same final frame.
    for (TimelineEvent& event : data->events) {
        if (event.frame > data->duration) {
            warn("timeline", "event %s lies past the duration (%d): moved to it",
                 quoted(event.name).c_str(), data->duration);
            event.frame = data->duration;
        }
    }
    return data;
}

// On true, out holds at least one key, and its keys are in ascending order with no frame twice. On
// false, out may be partly filled and the caller has to discard it.
bool LayoutParser::parseTrack(const Value& value, const std::string& place, TimelineTrack& out) {
    if (!value.IsObject()) {
        warn(place, "must be an object: skipped");
        return false;
    }
    const auto tag = value.FindMember("tag");
    // Presence is tested apart from readInt, whose false could mean absent or unfit. A track
    // without a tag is allowed, but one with an unfit tag is dropped, so that it is not taken for
    // an untagged one.
    if (tag != value.MemberEnd()) {
        if (!readInt(value, "tag", place, kMinInt, kMaxInt, out.tag)) {
            warn(place, "track skipped");
            return false;
        }
        out.hasTag = true;
    }
    std::string property;
    if (!readString(value, "property", place, property)) {
        warn(place, "no \"property\": skipped");
        return false;
    }
    const auto known = std::find_if(std::begin(szPropertyNames), std::end(szPropertyNames),
                                    [&](const PropertyName& p) { return property == p.name; });
    if (known == std::end(szPropertyNames)) {
        warn(place, "unknown property %s: skipped", quoted(property).c_str());
        return false;
    }
    out.property = known->property;
    const auto keys = value.FindMember("keys");
    if (keys == value.MemberEnd() || !keys->value.IsArray()) {
        warn(place, "\"keys\" must be an array: skipped");
        return false;
    }
    // An unfit key is dropped alone and the rest of the track survives. The track fails only if no
    // key is left.
    for (rapidjson::SizeType i = 0; i < keys->value.Size(); ++i) {
        const std::string keyPlace = place + "/keys[" + std::to_string(i) + "]";
        TimelineKey key;
        if (parseKey(keys->value[i], keyPlace, out.property, key)) {
            out.keys.push_back(std::move(key));
        }
    }
    if (out.keys.empty()) {
        warn(place, "no usable key: skipped");
        return false;
    }
    // Stable, so that of two keys on one frame the later one in the file is kept below.
    std::stable_sort(out.keys.begin(), out.keys.end(),
                     [](const TimelineKey& a, const TimelineKey& b) { return a.frame < b.frame; });
    // Sorting has put keys of one frame next to each other, so comparing with the last kept key is
    // enough. Frames 10 (first), 0, 10 (second) sort to 0, 10 (first), 10 (second), and the second
    // 10 then overwrites the first. However many keys collide, the track gets one warning.
    std::vector<TimelineKey> unique;
    bool duplicates = false;
    for (TimelineKey& key : out.keys) {
        if (!unique.empty() && unique.back().frame == key.frame) {
            unique.back() = std::move(key);
            duplicates = true;
        } else {
            unique.push_back(std::move(key));
        }
    }
    if (duplicates) {
        warn(place, "two keys on one frame: the later one kept");
    }
    out.keys = std::move(unique);
    return true;
}

// Reads the frame, then a value in the form the track's property calls for, then the ease. A false
// result may leave out partly written, which does no harm because parseTrack keeps a key only on
// true.
bool LayoutParser::parseKey(const Value& value, const std::string& place, TimelineProperty property,
                            TimelineKey& out) {
    if (!value.IsObject()) {
        warn(place, "must be an object: skipped");
        return false;
    }
    if (!readInt(value, "frame", place, 0, TimelineData::MAX_FRAME, out.frame)) {
        warn(place, "needs an integer \"frame\": skipped");
        return false;
    }
    // Looked up here so that a missing value gets its own message, as the readers are silent about
    // absent keys. The scale case also needs the entry to choose between its two forms.
    const auto entry = value.FindMember("value");
    if (entry == value.MemberEnd()) {
        warn(place, "no \"value\": skipped");
        return false;
    }
    bool ok = false;
    switch (property) {
    case TimelineProperty::Position: {
        Vec2 v;
        ok = readVec2(value, "value", place, -kMaxCoordinate, kMaxCoordinate, v);
        out.value[0] = v.x;
        out.value[1] = v.y;
        break;
    }
    // Takes the same two forms as a node's "scale". One number is copied to the second component,
    // so users of the key always find a scale per axis.
    case TimelineProperty::Scale:
        if (entry->value.IsNumber()) {
            ok = readFloat(value, "value", place, -kMaxScale, kMaxScale, out.value[0]);
            out.value[1] = out.value[0];
        } else {
            Vec2 v;
            ok = readVec2(value, "value", place, -kMaxScale, kMaxScale, v);
            out.value[0] = v.x;
            out.value[1] = v.y;
        }
        break;
    case TimelineProperty::Rotation:
        ok = readFloat(value, "value", place, -kMaxRotation, kMaxRotation, out.value[0]);
        break;
    case TimelineProperty::Opacity: {
        int opacity = 0;
        ok = readInt(value, "value", place, 0, 255, opacity);
        // Opacity stays on the 0..255 scale, and the colour channels below do too; nothing is
        // normalised to 0..1.
        out.value[0] = static_cast<float>(opacity);
        break;
    }
    case TimelineProperty::Colour: {
        Color3B colour;
        ok = readColour3(value, "value", place, colour);
        out.value[0] = colour.r;
        out.value[1] = colour.g;
        out.value[2] = colour.b;
        break;
    }
    case TimelineProperty::Visible: {
        bool visible = true;
        ok = readBool(value, "value", place, visible);
        // Stored as 1 or 0 so that a switch fits the same float array as the other properties.
        out.value[0] = visible ? 1.0f : 0.0f;
        break;
    }
    case TimelineProperty::Frame:
        // The one property whose value is text: it goes to image, and the float array is left
        // alone.
        ok = readString(value, "value", place, out.image);
        break;
    }
    // The reader has already warned about what is wrong with the value; this adds that the whole
    // key is lost because of it.
    if (!ok) {
        warn(place, "key skipped");
        return false;
    }
    std::string ease;
    // An ease that is missing, unknown or not a string does not cost the key: out.ease keeps the
    // value the key was constructed with.
    if (readString(value, "ease", place, ease)) {
        const auto known = std::find_if(std::begin(szEaseNames), std::end(szEaseNames),
                                        [&](const EaseName& e) { return ease == e.name; });
        if (known == std::end(szEaseNames)) {
            warn(place, "unknown ease %s: linear", quoted(ease).c_str());
        } else {
            out.ease = known->ease;
        }
    }
    // The default is assigned before the read because readFloat leaves its output untouched on
    // failure. An "in" ease with no "rate", or an unfit one, therefore gets 2, and an "elasticOut"
    // without a usable "period" gets 0.3.
    if (out.ease == TimelineEase::In) {
        out.easeParameter = 2.0f;
        readFloat(value, "rate", place, 0.001f, 100.0f, out.easeParameter);
    } else if (out.ease == TimelineEase::ElasticOut) {
        out.easeParameter = 0.3f;
        readFloat(value, "period", place, 0.001f, 10.0f, out.easeParameter);
    }
    return true;
}

bool LayoutParser::readString(const Value& object, const char* key, const std::string& place,
                              std::string& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return false;
    }
    if (!member->value.IsString()) {
        warn(place, "\"%s\" must be a string", key);
        return false;
    }
    // Assigned with its length, so text containing a null character arrives whole.
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

bool LayoutParser::readBool(const Value& object, const char* key, const std::string& place,
                            bool& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return false;
    }
    if (!member->value.IsBool()) {
        warn(place, "\"%s\" must be true or false", key);
        return false;
    }
    out = member->value.GetBool();
    return true;
}

// Both bounds are allowed values. A double with no fractional part counts as an integer.
bool LayoutParser::readInt(const Value& object, const char* key, const std::string& place, int low,
                           int high, int& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return false;
    }
    // 12.0 is as good as 12: tools that write every number as a double are not wrong.
    const double value = member->value.IsNumber() ? member->value.GetDouble() : NAN;
    // The range must be checked before the cast below, since converting a double that does not fit
    // an int is undefined behaviour. A value that is not a number arrives as NaN, which isIntegral
    // rejects, so one message covers every fault.
    if (!isIntegral(value) || value < low || value > high) {
        warn(place, "\"%s\" must be an integer in %d..%d", key, low, high);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Takes integers as well as fractions, since IsNumber is true for both. The comparison is made in
// double, before the value is narrowed to float.
bool LayoutParser::readFloat(const Value& object, const char* key, const std::string& place,
                             float low, float high, float& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return false;
    }
    const double value = member->value.IsNumber() ? member->value.GetDouble() : NAN;
    // Written so that NaN fails.
    if (!(value >= low && value <= high)) {
        warn(place, "\"%s\" must be a number in %g..%g", key, static_cast<double>(low),
             static_cast<double>(high));
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool LayoutParser::readVec2(const Value& object, const char* key, const std::string& place,
                            float low, float high, Vec2& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return false;
    }
    const Value& v = member->value;
    // The order of the tests matters: the size may be asked only of an array, and the elements
    // only once there are known to be two. An unfit form turns both numbers into NaN, which fails
    // the range test below, so form and range share one message.
    const bool pair = v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber();
    const double x = pair ? v[0].GetDouble() : NAN;
    const double y = pair ? v[1].GetDouble() : NAN;
    if (!(x >= low && x <= high && y >= low && y <= high)) {
        warn(place, "\"%s\" must be [x, y] with numbers in %g..%g", key, static_cast<double>(low),
             static_cast<double>(high));
        return false;
    }
    // Both components are accepted or neither is: [5, "a"] leaves out as it was instead of
    // changing x alone.
    out = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

bool LayoutParser::readColour3(const Value& object, const char* key, const std::string& place,
                               Color3B& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return false;
    }
    // The length is checked here because readColour4 would also accept four channels, and an alpha
    // would then be dropped without a word. The channels themselves are checked by readColour4,
    // which issues its own warning, so a fault is reported once.
    if (!member->value.IsArray() || member->value.Size() != 3) {
        warn(place, "\"%s\" must be [r, g, b] with integers in 0..255", key);
        return false;
    }
    Color4B colour;
    if (!readColour4(object, key, place, colour)) {
        return false;
    }
    out = Color3B(colour.r, colour.g, colour.b);
    return true;
}

bool LayoutParser::readColour4(const Value& object, const char* key, const std::string& place,
                               Color4B& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return false;
    }
    const Value& v = member->value;
    // Alpha starts at 255, so a colour of three numbers is opaque: [255, 128, 0] gives 255, 128,
    // 0, 255.
    uint8_t channels[4] = {0, 0, 0, 255};
    bool ok = v.IsArray() && (v.Size() == 3 || v.Size() == 4);
    // The test of ok comes first in the condition, so the size is not asked of something that is
    // not an array. It also ends the loop at the first bad channel, and the length check above
    // keeps the index within channels.
    for (rapidjson::SizeType i = 0; ok && i < v.Size(); ++i) {
        const double c = v[i].IsNumber() ? v[i].GetDouble() : NAN;
        ok = isIntegral(c) && c >= 0.0 && c <= 255.0;
        if (ok) {
            channels[i] = static_cast<uint8_t>(c);
        }
    }
    if (!ok) {
        warn(place, "\"%s\" must be [r, g, b] or [r, g, b, a] with integers in 0..255", key);
        return false;
    }
    out = Color4B(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Takes a printf format, so strings must be passed as C strings and types must match the format.
// It does no escaping: callers pass text from the file through quoted first.
void LayoutParser::warn(const std::string& place, const char* format, ...) {
    // Counted before the limit is tested, so that parse can tell how many warnings were left out.
    ++mWarnings;
    if (mWarnings > MAX_WARNINGS) {
        return;
    }
    // A longer message, such as a long list of unknown keys, is cut to 511 characters; vsnprintf
    // still terminates it.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // An empty place marks a fault of the document as a whole, which has no node or track to name.
    // The finished message is passed as an argument and not as a format, so a percent sign from
    // the file is printed as it is.
    if (place.empty()) {
        LOG_WARNING(kTag, "layout %s: %s", quoted(mFile).c_str(), message);
    } else {
        LOG_WARNING(kTag, "layout %s: %s: %s", quoted(mFile).c_str(), place.c_str(), message);
    }
}

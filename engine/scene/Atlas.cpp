/*
 * Builds an atlas of named sprite frames from an XML property list. The text is parsed into an
 * XmlDocument, plistRoot finds the top dictionary, and readFrames walks the name and value pairs
 * under "frames", with readFrame checking each entry before a SpriteFrame is made from it. The
 * small Node cursor carries the position through all of this and only points at the document,
 * which must therefore outlive its nodes. A fault in the file as a whole gives null, while a fault
 * in one frame's entry costs only that frame.
 */
#include "engine/scene/Atlas.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/XmlDocument.h"
#include "engine/scene/TextureCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kTag = "atlas";

// An element of the document, with its place among its parent's children, so that the
// property list's <key>/value pairs can be walked in order. Empty: no element.
struct Node {
    const XmlDocument* doc = nullptr;
    size_t index = 0;
    size_t parent = 0;
    size_t position = 0; // among the parent's children; the root has none

    explicit operator bool() const { return doc != nullptr; }
    // An empty node has no name and no text, so messages can quote what is missing.
    std::string name() const { return doc ? doc->getElement(index).name : std::string(); }
    const char* child_value() const { return doc ? doc->getElement(index).text.c_str() : ""; }
};

bool isElement(const Node& node, const char* name) {
    return node && node.name() == name;
}

// Past the last child the result is an empty node, which is what ends the loops over siblings. The
// parent must not be empty, since its doc is read unchecked; both callers test that first.
Node childAt(const Node& parent, size_t position) {
    const std::vector<size_t>& children = parent.doc->getElement(parent.index).children;
    if (position >= children.size()) {
        return {};
    }
    return {parent.doc, children[position], parent.index, position};
}

Node nextElement(const Node& node) {
    if (!node || node.index == 0) {
        return {};
    }
    // childAt uses only doc and index, so the parent's own parent and position can stay 0 here.
    // Such a node must not be handed to nextElement.
    Node parent{node.doc, node.parent, 0, 0};
    return childAt(parent, node.position + 1);
}

Node firstElement(const Node& parent) {
    return parent ? childAt(parent, 0) : Node();
}

// The value element that follows <key>key</key> in a plist <dict>, or an empty node.
Node dictValue(const Node& dict, const char* key) {
    for (Node node = firstElement(dict); node; node = nextElement(node)) {
        // Only direct children are looked at, so a key of the same name inside a nested dict does
        // not match. The first match wins, and a key with nothing after it gives an empty node,
        // just like an absent key.
        if (isElement(node, "key") && std::strcmp(node.child_value(), key) == 0) {
            return nextElement(node);
        }
    }
    return {};
}

// Reads one decimal number ("12", "-3.5", "+1e2") at `p`; returns the character after it, or null
// when there is none. The form is checked here and the value left to strtod, which the browser's
// library offers where a floating-point from_chars is missing; hex and "inf" are no numbers here.
const char* scanNumber(const char* p, const char* end, float& value) {
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) {
        ++q;
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t digits = 0;
    while (q < end && isDigit(*q)) {
        ++q;
        ++digits;
    }
    if (q < end && *q == '.') {
        ++q;
        while (q < end && isDigit(*q)) {
            ++q;
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" do not.
    if (digits == 0) {
        return nullptr;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) {
            ++e;
        }
        if (e == end || !isDigit(*e)) {
            return nullptr;
        }
        while (e < end && isDigit(*e)) {
            ++e;
        }
        q = e;
    }
    // The copy holds only the characters checked above, so strtod cannot read past them: from
    // "0x10" it gets "0", and parseBraced then fails on the x.
    const std::string token(p, q);
    value = static_cast<float>(std::strtod(token.c_str(), nullptr));
    return q;
}

// Parses "{a,b}" (2 numbers) or "{{a,b},{c,d}}" (4 numbers), spaces allowed anywhere.
bool parseBraced(const char* text, size_t count, float* out) {
    // Numbers go to out and the punctuation to shape, with # for each number: "{2, 3}" stores 2
    // and 3 and leaves "{#,#}". "{2 3}" has two numbers as well, but its shape "{##}" is refused.
    std::string shape;
    size_t found = 0;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
            continue;
        }
        if (c == '{' || c == '}' || c == ',') {
            shape += c;
            ++p;
            continue;
        }
        float value = 0.0f;
        const char* next = scanNumber(p, end, value);
        // Testing found before the write keeps a third number out of an array of two. A number
        // such as 1e999 passes the scan but becomes infinite, and is refused here.
        if (next == nullptr || !std::isfinite(value) || found == count) {
            return false;
        }
        out[found++] = value;
        shape += '#';
        p = next;
    }
    return found == count && shape == (count == 2 ? "{#,#}" : "{{#,#},{#,#}}");
}

struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Reads one frame's dict; on failure puts the fault in `fault`.
bool readFrame(const Node& dict, FrameEntry& entry, std::string& fault) {
    if (!isElement(dict, "dict")) {
        fault = "its value is not a <dict>";
        return false;
    }
    const Node frame = dictValue(dict, "frame");
    float r[4] = {};
    if (!isElement(frame, "string") || !parseBraced(frame.child_value(), 4, r)) {
        fault = std::string("\"frame\" is not {{x,y},{w,h}} but '") + frame.child_value() + "'";
        return false;
    }
    entry.rect = Rect(r[0], r[1], r[2], r[3]);
    // Holds unless a sourceSize further down replaces it.
    entry.originalSize = entry.rect.size;

    const Node rotated = dictValue(dict, "rotated");
    // Optional keys keep their defaults when absent, but a malformed value fails the whole frame.
    if (rotated) {
        if (!isElement(rotated, "true") && !isElement(rotated, "false")) {
            fault = "\"rotated\" is neither <true/> nor <false/>";
            return false;
        }
        entry.rotated = isElement(rotated, "true");
    }
    const Node offset = dictValue(dict, "offset");
    if (offset) {
        float o[2] = {};
        if (!isElement(offset, "string") || !parseBraced(offset.child_value(), 2, o)) {
            fault = std::string("\"offset\" is not {x,y} but '") + offset.child_value() + "'";
            return false;
        }
        entry.offset = Vec2(o[0], o[1]);
    }
    const Node sourceSize = dictValue(dict, "sourceSize");
    if (sourceSize) {
        float s[2] = {};
        if (!isElement(sourceSize, "string") || !parseBraced(sourceSize.child_value(), 2, s)) {
            fault =
                std::string("\"sourceSize\" is not {w,h} but '") + sourceSize.child_value() + "'";
            return false;
        }
        entry.originalSize = Size(s[0], s[1]);
    }
    return true;
}

// The top <dict> of a property list, or an empty node after one warning.
Node plistRoot(const XmlDocument& doc, bool parsed, const std::string& name) {
    if (!parsed) {
        LOG_WARNING(kTag, "%s: not readable XML (%s at byte %zu); no frames loaded", name.c_str(),
                    doc.getError().c_str(), doc.getErrorOffset());
        return {};
    }
    const Node plist{&doc, 0, 0, 0};
    const Node root = isElement(plist, "plist") ? firstElement(plist) : Node();
    if (!plist || !isElement(root, "dict")) {
        LOG_WARNING(kTag, "%s: not a property list (no <plist><dict>); no frames loaded",
                    name.c_str());
        return {};
    }
    return root;
}

// Reads every frame under "frames" into `out`; false, after one warning, when there is no
// "frames" dictionary.
bool readFrames(const Node& root, Texture* texture, const std::string& name,
                std::map<std::string, RefPtr<SpriteFrame>>& out) {
    const Node frames = dictValue(root, "frames");
    if (!isElement(frames, "dict")) {
        LOG_WARNING(kTag, "%s: no \"frames\" dictionary; no frames loaded", name.c_str());
        return false;
    }
    // Each step passes a key and its value: the inner call reaches the frame's dict and the outer
    // one the next key. A last key without a value ends the loop too, since nextElement of an
    // empty node is empty.
    for (Node key = firstElement(frames); key; key = nextElement(nextElement(key))) {
        // Once a key is out of place, names and values can no longer be paired, so reading stops.
        // The frames already in out stay, and the result is still true.
        if (!isElement(key, "key")) {
            LOG_WARNING(kTag, "%s: <%s> where a frame name (<key>) belongs; the rest skipped",
                        name.c_str(), key.name().c_str());
            break;
        }
        const std::string frameName = key.child_value();
        FrameEntry entry;
        std::string fault;
        if (!readFrame(nextElement(key), entry, fault)) {
            LOG_WARNING(kTag, "%s: frame '%s' skipped: %s", name.c_str(), frameName.c_str(),
                        fault.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset,
                                                 entry.originalSize, frameName);
        if (!frame) {
            continue; // SpriteFrame said why
        }
        if (out.count(frameName)) {
            LOG_WARNING(kTag, "%s: frame '%s' listed twice; the later one kept", name.c_str(),
                        frameName.c_str());
        }
        out[frameName] = frame;
    }
    return true;
}

} // namespace

Atlas* Atlas::createFromFile(const std::string& plistName) {
    const std::string xml = Files::getInstance().getStringFromFile(plistName);
    if (xml.empty()) {
        LOG_WARNING(kTag, "%s: missing or empty; no frames loaded", plistName.c_str());
        return nullptr;
    }
    XmlDocument doc;
    const bool parsed = doc.parse(xml);
    const Node root = plistRoot(doc, parsed, plistName);
    if (!root) {
        return nullptr;
    }
    // Looking up a key in an empty node gives an empty node, so a missing metadata dict ends in
    // the same warning as a missing name.
    const Node textureFile = dictValue(dictValue(root, "metadata"), "textureFileName");
    if (!isElement(textureFile, "string") || textureFile.child_value()[0] == '\0') {
        LOG_WARNING(kTag, "%s: no metadata textureFileName; no frames loaded", plistName.c_str());
        return nullptr;
    }
    const std::string textureName = Files::nameBeside(plistName, textureFile.child_value());
    Texture* texture =
        textureName.empty() ? nullptr : TextureCache::getInstance().getTexture(textureName);
    if (!texture) {
        LOG_WARNING(kTag, "%s: its texture %s cannot be loaded; no frames loaded",
                    plistName.c_str(), textureFile.child_value());
        return nullptr;
    }
    auto* atlas = new Atlas();
    atlas->mName = plistName;
    atlas->mTexture = texture;
    // Fails only when there is no "frames" dictionary; an atlas whose frames were all skipped is
    // still returned, with none in it.
    if (!readFrames(root, texture, plistName, atlas->mFrames)) {
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

// Takes the texture from the caller, so the metadata is never read here; name serves only the
// warnings and mName.
Atlas* Atlas::createFromData(const std::string& xml, Texture* texture, const std::string& name) {
    if (!texture) {
        LOG_WARNING(kTag, "%s: no texture; no frames loaded", name.c_str());
        return nullptr;
    }
    XmlDocument doc;
    const bool parsed = doc.parse(xml);
    const Node root = plistRoot(doc, parsed, name);
    if (!root) {
        return nullptr;
    }
    auto* atlas = new Atlas();
    atlas->mName = name;
    atlas->mTexture = texture;
    if (!readFrames(root, texture, name, atlas->mFrames)) {
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

// A name that is not in the atlas gives null without a warning. The pointer is borrowed from the
// map, so a caller that may outlive the atlas needs a reference of its own.
SpriteFrame* Atlas::getFrame(const std::string& name) const {
    const auto found = mFrames.find(name);
    return found == mFrames.end() ? nullptr : found->second.get();
}

// LayoutParser: reads the text of one layout file into a LayoutData, checking everything.
//
// The parser is where outside input stops: every value is checked for its kind and range
// and replaced by its default, with a warning, when it is wrong (docs/layout-format.md
// lists what each fault does). The JSON is parsed without recursion (rapidjson's iterative
// parser), and the node tree is walked with a depth limit, so no file can exhaust the
// stack; the number of nodes per file is limited too.
//
// Warnings name the file, the place and the fault, at most MAX_WARNINGS per file, then one
// line with the count of the rest.
//
// Ownership: parse() returns a record nobody else holds.
#pragma once

#include "engine/ui/LayoutData.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <memory>
#include <string>

class LayoutParser {
public:
    static constexpr int MAX_DEPTH = LayoutData::MAX_DEPTH;
    static constexpr size_t MAX_NODES = LayoutData::MAX_NODES;
    static constexpr size_t MAX_WARNINGS = 20;

    // `file` names the file in warnings; `text` is its content. Never null: a file that
    // cannot be read as a layout gives an empty Node root and an empty timeline.
    static std::shared_ptr<LayoutData> parse(const std::string& file, const std::string& text);
    // `text` in quotes as a warning can print it: control bytes escaped, long text cut.
    static std::string quote(const std::string& text);

private:
    using Value = rapidjson::Value;

    explicit LayoutParser(const std::string& file) : mFile(file) {}

    void parseDocument(const std::string& text, LayoutData& record);
    void parseNode(const Value& value, const std::string& place, int depth, NodeData& out);
    void parseCommon(const Value& value, const std::string& place, NodeData& out);
    void parseKind(const Value& value, const std::string& place, NodeData& out);
    void checkKeys(const Value& value, const std::string& place, NodeKind kind);
    std::shared_ptr<TimelineData> parseTimeline(const Value& value, const NodeData& root);
    bool parseTrack(const Value& value, const std::string& place, TimelineTrack& out);
    bool parseKey(const Value& value, const std::string& place, TimelineProperty property,
                  TimelineKey& out);

    // Readers of one member: when present and valid they set `out` and return true; when
    // present and invalid they warn and leave `out` alone.
    bool readString(const Value& object, const char* key, const std::string& place,
                    std::string& out);
    bool readBool(const Value& object, const char* key, const std::string& place, bool& out);
    bool readInt(const Value& object, const char* key, const std::string& place, int low, int high,
                 int& out);
    bool readFloat(const Value& object, const char* key, const std::string& place, float low,
                   float high, float& out);
    bool readVec2(const Value& object, const char* key, const std::string& place, float low,
                  float high, Vec2& out);
    bool readColour3(const Value& object, const char* key, const std::string& place, Color3B& out);
    bool readColour4(const Value& object, const char* key, const std::string& place, Color4B& out);

    void warn(const std::string& place, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    std::string mFile;
    size_t mNodes = 0;
    size_t mWarnings = 0;
    bool mWarnedNodeLimit = false;
};

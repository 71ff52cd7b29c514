// XmlDocument: a small reader of XML documents into a tree of elements, for the data files
// the game reads in XML (atlases' property lists). It is ours so that every platform reads
// them the same way with no library (the browser build has no XML library to link).
//
// What it reads: one root element with nested elements, attributes (kept), character data
// with the five named entities and numeric character references, CDATA sections; the XML
// declaration, processing instructions, comments and a DOCTYPE (without an internal subset
// holding '>') are skipped. What it does not do: validation, namespaces, entities a DTD
// declares.
//
// Bad input: the files are outside input, so a document that is not well formed (a tag cut
// short, an end tag that does not match, text after the root, an unknown entity, nesting
// deeper than MAX_DEPTH, more than MAX_ELEMENTS elements) gives false from parse() with a
// one-line reason and the byte offset where reading stopped; nothing is read past the text.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class XmlDocument {
public:
    static constexpr size_t MAX_DEPTH = 64;
    static constexpr size_t MAX_ELEMENTS = 200000;

    struct Element {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        // Character data directly inside this element, entities decoded.
        std::string text;
        // Indices into the document's elements, in document order.
        std::vector<size_t> children;
    };

    // Reads `text`; false with `getError()` and `getErrorOffset()` set when it is not a
    // well-formed document.
    bool parse(const std::string& text);

    const Element& getRoot() const { return mElements.front(); }
    const Element& getElement(size_t index) const { return mElements[index]; }
    const std::string& getError() const { return mError; }
    size_t getErrorOffset() const { return mErrorOffset; }

private:
    bool fail(const std::string& reason, size_t at);

    std::vector<Element> mElements;
    std::string mError;
    size_t mErrorOffset = 0;
};

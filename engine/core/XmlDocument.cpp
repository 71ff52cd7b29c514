/*
 * Parses XML text in one forward pass into a flat list of elements that refer to their children by
 * index. parse() looks at what stands at the current offset, handles that piece whole and moves
 * the offset past it, while a stack of open elements tells where text and children belong.
 * decodeText() turns entities into characters for both text and attribute values. Each error goes
 * through fail(), which empties the list, so getRoot() may be called only after parse() has
 * returned true.
 */
#include "engine/core/XmlDocument.h"

#include "engine/core/Utf8.h"

#include <cstring>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes from 0x80 up are let through whole, so names may hold any UTF-8 letter without being
// decoded.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// Reads character data from `at` up to `end` (exclusive), decoding entities into `out`.
// False with `reason` on an unknown or malformed entity.
bool decodeText(const std::string& text, size_t at, size_t end, std::string& out,
                std::string& reason, size_t& where) {
    while (at < end) {
        const char c = text[at];
        if (c != '&') {
            out += c;
            ++at;
            continue;
        }
        const size_t semicolon = text.find(';', at);
        // The semicolon must come at most 12 bytes after the '&', which leaves room for an entity
        // of 11 characters. A stray '&' is thus reported where it stands, not joined to some
        // distant ';'.
        if (semicolon == std::string::npos || semicolon >= end || semicolon - at > 12) {
            reason = "an '&' that starts no entity";
            where = at;
            return false;
        }
        const std::string entity = text.substr(at + 1, semicolon - at - 1);
        static const struct {
            const char* name;
            char value;
        } szNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool known = false;
        for (const auto& named : szNamed) {
            if (entity == named.name) {
                out += named.value;
                known = true;
            }
        }
        // For "&#x41;" the entity is "#x41", the digits are "41" and the code is 4 * 16 + 1 = 65,
        // an 'A'. "&#65;" gives the same in decimal.
        if (!known && entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x';
            const std::string digits = entity.substr(hex ? 2 : 1);
            unsigned long code = 0;
            // Eight hex digits are at most 0xFFFFFFFF, so the code cannot overflow even a 32-bit
            // unsigned long.
            bool ok = !digits.empty() && digits.size() <= 8;
            for (const char d : digits) {
                const int value = d >= '0' && d <= '9'          ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                : -1;
                ok = ok && value >= 0;
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(value < 0 ? 0 : value);
            }
            // Utf8::append relies on this check: it takes no surrogate and nothing above 0x10FFFF.
            // Zero is refused as well, so no NUL gets into the text.
            ok = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
            if (ok) {
                Utf8::append(out, static_cast<char32_t>(code));
                known = true;
            }
        }
        if (!known) {
            reason = "an unknown entity '&" + entity.substr(0, 12) + ";'";
            where = at;
            return false;
        }
        at = semicolon + 1;
    }
    return true;
}

} // namespace

bool XmlDocument::fail(const std::string& reason, size_t at) {
    mError = reason;
    mErrorOffset = at;
    mElements.clear();
    return false;
}

bool XmlDocument::parse(const std::string& text) {
    mElements.clear();
    mError.clear();
    mErrorOffset = 0;
    // Holds indices, not pointers, because mElements moves its elements when it grows. The last
    // one is the innermost.
    std::vector<size_t> open; // the elements whose end tag is still to come
    bool rootSeen = false;
    size_t at = 0;
    const size_t size = text.size();
    while (at < size) {
        if (text[at] != '<') {
            const size_t next = text.find('<', at);
            const size_t end = next == std::string::npos ? size : next;
            if (open.empty()) {
                for (size_t i = at; i < end; ++i) {
                    if (!isSpace(text[i])) {
                        return fail("text outside the root element", i);
                    }
                }
            } else {
                std::string reason;
                size_t where = 0;
                // Appends to what the element already has, so the text around a child is joined:
                // "<a>x<b/>y</a>" gives `a` the text "xy".
                if (!decodeText(text, at, end, mElements[open.back()].text, reason, where)) {
                    return fail(reason, where);
                }
            }
            at = end;
            continue;
        }
        // Comments and CDATA must be tested before the general "<!" below, which would match them
        // too and end them at the first '>'. compare() stops at the end of the text, so a short
        // tail simply does not match.
        if (text.compare(at, 4, "<!--") == 0) {
            const size_t end = text.find("-->", at + 4);
            if (end == std::string::npos) {
                return fail("a comment that never ends", at);
            }
            at = end + 3;
            continue;
        }
        if (text.compare(at, 9, "<![CDATA[") == 0) {
            const size_t end = text.find("]]>", at + 9);
            if (end == std::string::npos || open.empty()) {
                return fail(open.empty() ? "character data outside the root element"
                                         : "a CDATA section that never ends",
                            at);
            }
            // Copied as it stands, without decodeText(): an "&amp;" in here stays five characters.
            mElements[open.back()].text.append(text, at + 9, end - at - 9);
            at = end + 3;
            continue;
        }
        if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            // Accepted wherever no element is open, so before the root as well as after it.
            const size_t end = text.find(text[at + 1] == '?' ? "?>" : ">", at + 2);
            if (end == std::string::npos || !open.empty()) {
                return fail(open.empty() ? "a declaration that never ends"
                                         : "a declaration inside an element",
                            at);
            }
            at = end + (text[at + 1] == '?' ? 2 : 1);
            continue;
        }
        if (text.compare(at, 2, "</") == 0) {
            size_t end = at + 2;
            while (end < size && isNameChar(text[end])) {
                ++end;
            }
            const std::string name = text.substr(at + 2, end - at - 2);
            while (end < size && isSpace(text[end])) {
                ++end;
            }
            if (end >= size || text[end] != '>') {
                return fail("an end tag cut short", at);
            }
            // Only the innermost open element may be closed: "<a><b></a>" fails at "</a>". An
            // empty name, as in "</>", never matches, since a start tag without a name is refused
            // below.
            if (open.empty() || mElements[open.back()].name != name) {
                return fail("an end tag </" + name.substr(0, 32) + "> that closes nothing open",
                            at);
            }
            open.pop_back();
            at = end + 1;
            continue;
        }
        // A start tag.
        size_t end = at + 1;
        while (end < size && isNameChar(text[end])) {
            ++end;
        }
        if (end == at + 1) {
            return fail("a '<' that starts no tag", at);
        }
        // The root has been closed if nothing is open and an element was seen.
        if (open.empty() && rootSeen) {
            return fail("a second root element", at);
        }
        // open.size() is the number of ancestors, so with 64 elements open the next one is
        // refused, even if it closes itself.
        if (open.size() >= MAX_DEPTH || mElements.size() >= MAX_ELEMENTS) {
            return fail(open.size() >= MAX_DEPTH ? "elements nested too deep" : "too many elements",
                        at);
        }
        Element element;
        element.name = text.substr(at + 1, end - at - 1);
        bool closed = false;
        for (;;) {
            while (end < size && isSpace(text[end])) {
                ++end;
            }
            if (end >= size) {
                return fail("a start tag cut short", at);
            }
            if (text[end] == '>') {
                ++end;
                break;
            }
            if (text.compare(end, 2, "/>") == 0) {
                end += 2;
                closed = true;
                break;
            }
            const size_t nameStart = end;
            while (end < size && isNameChar(text[end])) {
                ++end;
            }
            // The bound is tested first, as both text[end] and text[end + 1] are read after it.
            if (end == nameStart || end + 1 >= size || text[end] != '=' ||
                (text[end + 1] != '"' && text[end + 1] != '\'')) {
                return fail("an attribute that is not name=\"value\"", nameStart);
            }
            const std::string attribute = text.substr(nameStart, end - nameStart);
            const char quote = text[end + 1];
            // Only the same kind of quote ends the value, so the other kind may stand inside it.
            const size_t valueEnd = text.find(quote, end + 2);
            if (valueEnd == std::string::npos) {
                return fail("an attribute value that never ends", end);
            }
            std::string value;
            std::string reason;
            size_t where = 0;
            if (!decodeText(text, end + 2, valueEnd, value, reason, where)) {
                return fail(reason, where);
            }
            element.attributes.emplace_back(attribute, std::move(value));
            end = valueEnd + 1;
        }
        const size_t index = mElements.size();
        mElements.push_back(std::move(element));
        if (!open.empty()) {
            // The parent is looked up after the push_back, which may have moved it. For
            // "<a><b/></a>", `a` is element 0, `b` is element 1 and a's children are {1}.
            mElements[open.back()].children.push_back(index);
        }
        rootSeen = true;
        // A self-closing element never goes on the stack, as no end tag will come to take it off.
        if (!closed) {
            open.push_back(index);
        }
        at = end;
    }
    if (!open.empty()) {
        return fail("the document ends inside <" + mElements[open.back()].name.substr(0, 32) + ">",
                    size);
    }
    // Reached by empty text and by text with only spaces, comments or declarations.
    if (!rootSeen) {
        return fail("no element at all", 0);
    }
    return true;
}

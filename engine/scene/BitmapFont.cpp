/*
 * Turns the text of a .fnt file into the glyph, kerning and page tables that labels measure and
 * draw from. load asks a map shared by the whole program first, and only on a miss reads the file
 * and has init parse it line by line. Totals are compared once the last line is in, then the pages
 * load, and the glyph check comes last because it needs the page sizes. A fault on the way goes
 * through refuse, which warns and makes init fail.
 */
#include "engine/scene/BitmapFont.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/TextureCache.h"

#include <cerrno>
#include <cstdlib>
#include <map>

namespace {

const char* const kTag = "BitmapFont";
constexpr long kMaxSide = TextureImage::MAX_SIDE;
constexpr long kMaxCodepoint = 0x10FFFF;
constexpr long kMaxCount = 1L << 20;

// Built on the first call, so it is ready whenever a font is first asked for. A null entry stands
// for a font that was refused, not for one yet to be read.
std::map<std::string, RefPtr<BitmapFont>>& cache() {
    static std::map<std::string, RefPtr<BitmapFont>> _fonts;
    return _fonts;
}

// One line's tag and key=value pairs; a value may be quoted and then hold spaces.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// Counts '\r' as blank so that files with CRLF line ends parse: a '\r' kept in the value of
// "count=3" would make readInt refuse it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// False (with `why`) when a quote is left open or a pair has no key.
bool splitLine(const std::string& text, FntLine& out, std::string& why) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isBlank(text[i])) {
        ++i;
    }
    while (i < n && !isBlank(text[i])) {
        out.tag += text[i++];
    }
    while (i < n) {
        while (i < n && isBlank(text[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        std::string key;
        // The key ends at '=' or a blank, so no space may stand before the '=': "x = 5" reads as
        // the bare word x, then as a value without a key, and is refused.
        while (i < n && text[i] != '=' && !isBlank(text[i])) {
            key += text[i++];
        }
        if (i == n || text[i] != '=') {
            // A bare word: some generators write flags without values.
            out.values[key];
            continue;
        }
        ++i;
        std::string value;
        if (i < n && text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                why = "a quoted value is not closed";
                return false;
            }
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < n && !isBlank(text[i])) {
                value += text[i++];
            }
        }
        if (key.empty()) {
            why = "a value has no key";
            return false;
        }
        out.values[key] = value;
    }
    return true;
}

// Reads `key` as a whole number in [lo, hi]; a missing key gives `fallback` when one is
// allowed (`required` false).
bool readInt(const FntLine& line, const char* key, long lo, long hi, bool required, long fallback,
             long& out, std::string& why) {
    auto found = line.values.find(key);
    if (found == line.values.end()) {
        if (required) {
            why = std::string("\"") + key + "\" is missing";
            return false;
        }
        out = fallback;
        return true;
    }
    const std::string& text = found->second;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12px" leaves end at 'p' and is
    // refused. Empty text needs its own test, since there end already points at the terminator and
    // the value is 0. That is also how a bare word is refused, even for an optional key.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < lo || value > hi) {
        why = std::string("\"") + key + "\" is \"" + text + "\", not a whole number from " +
              std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = value;
    return true;
}

// Packs an ordered pair into one key: 65 then 86 gives 65 * 2^32 + 86, and the swapped pair gives
// another key. The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
uint64_t kerningKey(char32_t first, char32_t second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

} // namespace

BitmapFont* BitmapFont::load(const std::string& name) {
    auto found = cache().find(name);
    if (found != cache().end()) {
        return found->second.get();
    }
    Files& files = Files::getInstance();
    BitmapFont* font = nullptr;
    if (files.fullPathForFilename(name).empty()) {
        LOG_WARNING(kTag, "%s: no such font file; labels in it stay empty", name.c_str());
    } else {
        font = createWithText(files.getStringFromFile(name), name);
    }
    // A refused font is cached as null so that it is read and warned about once.
    cache()[name] = font;
    return font;
}

// Drops only the cache's own references: a font that a label still holds lives on, while the next
// load of its name reads the file again into a separate object. Remembered refusals go too, so a
// missing file gets another try.
void BitmapFont::clearCache() {
    cache().clear();
}

BitmapFont* BitmapFont::createWithText(const std::string& text, const std::string& name) {
    return createAutoreleased<BitmapFont>(text, name);
}

bool BitmapFont::refuse(size_t line, const std::string& why) const {
    if (line > 0) {
        LOG_WARNING(kTag, "%s: line %zu: %s; labels in this font stay empty", mName.c_str(), line,
                    why.c_str());
    } else {
        LOG_WARNING(kTag, "%s: %s; labels in this font stay empty", mName.c_str(), why.c_str());
    }
    return false;
}

// Fills the members as it reads, so after a refusal the tables may be half full. Lines may come in
// any order, because the checks that compare them with each other wait until the loop is over.
bool BitmapFont::init(const std::string& text, const std::string& name) {
    mName = name;
    bool haveCommon = false;
    long pageCount = 1;
    // -1 means that no count was announced, which switches off the comparison after the loop.
    long charsAnnounced = -1;
    long kerningsAnnounced = -1;
    long charLines = 0;
    long kerningLines = 0;
    std::vector<std::string> pageFiles;
    std::string why;

    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++lineNumber;
        FntLine line;
        if (!splitLine(text.substr(start, end - start), line, why)) {
            return refuse(lineNumber, why);
        }
        start = end + 1;

        if (line.tag == "common") {
            long lineHeight = 0;
            long base = 0;
            if (!readInt(line, "lineHeight", 1, kMaxSide, true, 0, lineHeight, why) ||
                !readInt(line, "base", 0, kMaxSide, true, 0, base, why) ||
                !readInt(line, "pages", 1, MAX_PAGES, false, 1, pageCount, why)) {
                return refuse(lineNumber, why);
            }
            mLineHeight = static_cast<int>(lineHeight);
            mBase = static_cast<int>(base);
            haveCommon = true;
        } else if (line.tag == "page") {
            long id = 0;
            if (!readInt(line, "id", 0, MAX_PAGES - 1, true, 0, id, why)) {
                return refuse(lineNumber, why);
            }
            auto file = line.values.find("file");
            if (file == line.values.end() || file->second.empty()) {
                return refuse(lineNumber, "the page has no file");
            }
            // Pages may arrive in any order: id 2 on an empty list grows it to three and leaves 0
            // and 1 empty, for loadPages to refuse unless their own lines follow.
            if (pageFiles.size() <= static_cast<size_t>(id)) {
                pageFiles.resize(static_cast<size_t>(id) + 1);
            }
            pageFiles[static_cast<size_t>(id)] = file->second;
        } else if (line.tag == "chars") {
            if (!readInt(line, "count", 0, kMaxCount, false, -1, charsAnnounced, why)) {
                return refuse(lineNumber, why);
            }
        } else if (line.tag == "char") {
            long id, x, y, width, height, xOffset, yOffset, xAdvance, page;
            // These variables have no value until their readInt succeeds. The || chain stops at
            // the first failure and leaves through refuse, so the copies below see only numbers
            // that were set and range-checked.
            if (!readInt(line, "id", 0, kMaxCodepoint, true, 0, id, why) ||
                !readInt(line, "x", 0, kMaxSide, true, 0, x, why) ||
                !readInt(line, "y", 0, kMaxSide, true, 0, y, why) ||
                !readInt(line, "width", 0, kMaxSide, true, 0, width, why) ||
                !readInt(line, "height", 0, kMaxSide, true, 0, height, why) ||
                !readInt(line, "xoffset", -kMaxSide, kMaxSide, false, 0, xOffset, why) ||
                !readInt(line, "yoffset", -kMaxSide, kMaxSide, false, 0, yOffset, why) ||
                !readInt(line, "xadvance", -kMaxSide, kMaxSide, true, 0, xAdvance, why) ||
                !readInt(line, "page", 0, MAX_PAGES - 1, false, 0, page, why)) {
                return refuse(lineNumber, why);
            }
            // A repeated id overwrites the earlier glyph, yet both lines add to charLines: the
            // announced count is compared with lines read, not with distinct glyphs.
            Glyph& glyph = mGlyphs[static_cast<char32_t>(id)];
            glyph.x = static_cast<int>(x);
            glyph.y = static_cast<int>(y);
            glyph.width = static_cast<int>(width);
            glyph.height = static_cast<int>(height);
            glyph.xOffset = static_cast<int>(xOffset);
            glyph.yOffset = static_cast<int>(yOffset);
            glyph.xAdvance = static_cast<int>(xAdvance);
            glyph.page = static_cast<int>(page);
            ++charLines;
        } else if (line.tag == "kernings") {
            if (!readInt(line, "count", 0, kMaxCount, false, -1, kerningsAnnounced, why)) {
                return refuse(lineNumber, why);
            }
        } else if (line.tag == "kerning") {
            long first, second, amount;
            if (!readInt(line, "first", 0, kMaxCodepoint, true, 0, first, why) ||
                !readInt(line, "second", 0, kMaxCodepoint, true, 0, second, why) ||
                !readInt(line, "amount", -kMaxSide, kMaxSide, true, 0, amount, why)) {
                return refuse(lineNumber, why);
            }
            mKerning[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                static_cast<int>(amount);
            ++kerningLines;
        }
    }

    if (!haveCommon) {
        return refuse(0, "there is no \"common\" line (not a text .fnt file, or cut short)");
    }
    if (charLines == 0) {
        return refuse(0, "there is no \"char\" line (the file is cut short?)");
    }
    if (charsAnnounced >= 0 && charLines != charsAnnounced) {
        return refuse(0, std::to_string(charLines) + " of the " + std::to_string(charsAnnounced) +
                             " characters announced are there (the file is cut short?)");
    }
    if (kerningsAnnounced >= 0 && kerningLines != kerningsAnnounced) {
        return refuse(0, std::to_string(kerningLines) + " of the " +
                             std::to_string(kerningsAnnounced) +
                             " kerning pairs announced are there (the file is cut short?)");
    }
    // Has to wait for the whole file, since the common line may follow a page line. With two pages
    // announced, id 2 makes the list three long and is refused here. A list that is too short
    // grows below, and loadPages refuses the empty entry.
    if (pageFiles.size() > static_cast<size_t>(pageCount)) {
        return refuse(0, "a page id is past the " + std::to_string(pageCount) +
                             " pages the common line announced");
    }
    pageFiles.resize(static_cast<size_t>(pageCount));
    if (!loadPages(pageFiles)) {
        return false;
    }
    checkGlyphs();
    return true;
}

bool BitmapFont::loadPages(const std::vector<std::string>& files) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].empty()) {
            return refuse(0, "page " + std::to_string(i) + " has no page line");
        }
        // The page is named from the font's folder, and may lie beside it (a page shared
        // with the atlases of the same screen).
        const std::string name = Files::nameBeside(mName, files[i]);
        Texture* page = name.empty() ? nullptr : TextureCache::getInstance().getTexture(name);
        if (!page) {
            return refuse(0, "page " + std::to_string(i) + " (\"" + files[i] + "\") does not load");
        }
        mPages.emplace_back(page);
    }
    return true;
}

// Sets drawn, which is false on each glyph until here. Labels rely on it: a drawn glyph has a
// loaded page with its rectangle inside, so they use the page without a null test.
void BitmapFont::checkGlyphs() {
    size_t outside = 0;
    char32_t example = 0;
    for (auto& entry : mGlyphs) {
        Glyph& glyph = entry.second;
        if (glyph.width == 0 || glyph.height == 0) {
            continue;
        }
        const Texture* page =
            glyph.page < static_cast<int>(mPages.size()) ? mPages[glyph.page].get() : nullptr;
        // Only the right and bottom edges need a test, as readInt refused negative x and y. On a
        // page 256 wide, x 250 with width 6 ends at 256 and fits; width 7 does not.
        if (!page || glyph.x + glyph.width > page->getWidth() ||
            glyph.y + glyph.height > page->getHeight()) {
            // Keeping the lowest codepoint makes the warning independent of the order in which the
            // unordered map is walked.
            if (outside == 0 || entry.first < example) {
                example = entry.first;
            }
            ++outside;
            continue;
        }
        glyph.drawn = true;
    }
    if (outside > 0) {
        LOG_WARNING(
            kTag, "%s: %zu characters (U+%04X among them) lie outside their page and are not drawn",
            mName.c_str(), outside, static_cast<unsigned>(example));
    }
}

const BitmapFont::Glyph* BitmapFont::findGlyph(char32_t codepoint) const {
    auto found = mGlyphs.find(codepoint);
    return found == mGlyphs.end() ? nullptr : &found->second;
}

Texture* BitmapFont::getPage(int page) const {
    return page >= 0 && page < static_cast<int>(mPages.size()) ? mPages[page].get() : nullptr;
}

// Answers for undrawn glyphs too, so the text after one keeps its place.
float BitmapFont::getAdvance(char32_t codepoint) {
    const Glyph* glyph = findGlyph(codepoint);
    return glyph ? static_cast<float>(glyph->xAdvance) : 0.0f;
}

float BitmapFont::getKerning(char32_t left, char32_t right) {
    auto found = mKerning.find(kerningKey(left, right));
    return found == mKerning.end() ? 0.0f : static_cast<float>(found->second);
}

// Fuzz entry point for label text (UTF-8 from layouts, levels, the store and the Java
// side): the input is a byte of layout options, two of width, then the text. Promises,
// besides no crash or sanitizer report:
// - both of the game's UTF-8 readers (the labels' and the bridge's) agree on whether the
//   text is valid, and a text either takes as valid reads back byte for byte: neither
//   accepts an overlong form, a surrogate, a value past U+10FFFF or a cut sequence;
// - UTF-16 from the Java side, unpaired surrogates and all, becomes valid UTF-8 that
//   reads back as the same UTF-16 with each unpaired surrogate replaced;
// - the text laid out and drawn in a TrueType label and a bitmap-font label stays finite
//   and inside its glyph pages, and a fixed block keeps its size.
#include "FuzzStage.h"
#include "engine/core/Files.h"
#include "engine/core/Utf8.h"
#include "engine/platform/jni/Utf16Text.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A small font of digits and capitals on one page, as the game's number fonts are.
const char* const kFont =
    "common lineHeight=20 base=16 pages=1\n"
    "page id=0 file=\"digits.png\"\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
    "char id=48 x=0 y=0 width=12 height=16 xoffset=0 yoffset=2 xadvance=13 page=0\n"
    "char id=49 x=12 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=65 x=20 y=0 width=12 height=16 xoffset=0 yoffset=2 xadvance=13 page=0\n"
    "char id=8364 x=32 y=0 width=14 height=16 xoffset=-1 yoffset=2 xadvance=13 page=0\n"
    "kerning first=65 second=49 amount=-2\n";

bool haveTrueTypeFont = false;

void setUp() {
    static const bool _ready = [] {
        FuzzLog::install();
        Files::getInstance().setResourceRoot(ScratchFolder::path());
        FuzzStage::scene();
        ScratchFolder::write("fonts/digits.fnt", kFont);
        std::error_code error;
        std::filesystem::create_directories(ScratchFolder::path() + "/fonts", error);
        std::filesystem::copy_file(TAVRONA_FUZZ_TTF, ScratchFolder::path() + "/fonts/label.ttf",
                                   error);
        haveTrueTypeFont = !error;
        return true;
    }();
    (void)_ready;
}

size_t countReplacementsWritten(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("\xEF\xBF\xBD"); at != std::string::npos;
         at = text.find("\xEF\xBF\xBD", at + 3)) {
        ++count;
    }
    return count;
}

// Whether a reader read `text` without replacing anything, and if so, that what it read
// is a real code point sequence that writes back as `text`.
bool readWithoutReplacing(const std::string& text, const std::u32string& read) {
    size_t replacements = 0;
    std::string written;
    for (char32_t code : read) {
        replacements += code == kReplacement ? 1 : 0;
        check(code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF));
        Utf8::append(written, code);
    }
    const bool clean = replacements == countReplacementsWritten(text);
    if (clean) {
        check(written == text);
    }
    return clean;
}

std::u32string codePoints(const std::u16string& units) {
    std::u32string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        check(!(unit >= 0xDC00 && unit <= 0xDFFF));
        if (high) {
            check(i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF);
            out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (units[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

void checkReaders(const std::string& text) {
    const bool labelClean = readWithoutReplacing(text, TextLayout::decodeUtf8(text));
    const std::u16string units = Utf16Text::fromUtf8(text);
    const bool bridgeClean = readWithoutReplacing(text, codePoints(units));
    check(labelClean == bridgeClean);
    if (bridgeClean) {
        check(Utf16Text::toUtf8(units.data(), units.size()) == text);
    }
}

// The bytes as UTF-16 from a JVM, any unit allowed.
void checkJavaText(const std::string& bytes) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                              (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    std::u16string mended = units;
    for (size_t i = 0; i < mended.size(); ++i) {
        const bool high = mended[i] >= 0xD800 && mended[i] <= 0xDBFF;
        const bool low = mended[i] >= 0xDC00 && mended[i] <= 0xDFFF;
        if (high && i + 1 < mended.size() && mended[i + 1] >= 0xDC00 && mended[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            mended[i] = static_cast<char16_t>(kReplacement);
        }
    }
    const std::string text = Utf16Text::toUtf8(units.data(), units.size());
    check(readWithoutReplacing(text, TextLayout::decodeUtf8(text)));
    check(Utf16Text::fromUtf8(text) == mended);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    FuzzReader reader(data, size);
    const uint8_t options = reader.takeByte();
    const float width = static_cast<float>(reader.takeByte() | ((reader.takeByte() & 0x03) << 8));
    const std::string text = reader.takeRest();
    checkReaders(text);
    checkJavaText(text);

    const auto horizontal = static_cast<TextHAlignment>(options % 3);
    const auto vertical = static_cast<TextVAlignment>((options / 3) % 3);
    const bool fixed = (options & 0x10) != 0;
    TextureCache::getInstance().addTexture(
        "fonts/digits.png", Texture::create(48, 16, std::vector<uint8_t>(48 * 16 * 4, 255)));
    Node* labels = Node::create();
    BitmapLabel* numbers = BitmapLabel::create(text, "fonts/digits.fnt");
    numbers->setHorizontalAlignment(horizontal);
    numbers->setVerticalAlignment(vertical);
    labels->addChild(numbers);
    TextLabel* words = nullptr;
    if (haveTrueTypeFont) {
        words =
            TextLabel::create(text, "fonts/label.ttf", 10.0f + static_cast<float>(options >> 5));
        words->setHorizontalAlignment(horizontal);
        words->setVerticalAlignment(vertical);
        labels->addChild(words);
    }
    if (fixed) {
        numbers->setDimensions(width, 100.0f);
        if (words) {
            words->setDimensions(width, 100.0f);
        }
    } else {
        numbers->setMaxLineWidth(width);
        if (words) {
            words->setMaxLineWidth(width);
        }
    }
    if (fixed && width > 0.0f) {
        check(numbers->getContentSize().width == width);
        check(!words || words->getContentSize().width == width);
    }
    FuzzStage::show(labels, 1);
    FuzzStage::endRun();
    return 0;
}

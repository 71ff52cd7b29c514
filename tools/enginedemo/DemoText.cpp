// enginedemo_text: writes the engine sample's text, sound and particle files, at build time.
//
//   enginedemo_text OUTPUT_DIR     writes OUTPUT_DIR/demo-text/...
//
// - digits.fnt + digits.png: a bitmap font (AngelCode text format) of digits and a few
//   signs, rasterised from DejaVu Sans Bold through the engine's own GlyphAtlas (FreeType),
//   with a dark outline and a gold gradient baked into the page, as a designer's bitmap
//   font has; its kerning pairs are the TrueType font's.
// - DejaVuSans.ttf: the TrueType labels' font, copied from the system (fonts-dejavu-core).
// - pop.wav: a short falling blip; loop.wav: four seconds of arpeggio that loop cleanly
//   (the build also encodes it as loop.ogg when oggenc is installed).
// - fountain.json: the particle descriptor of a spark fountain.
// Nothing here is committed as a binary; a missing system font fails the step with a
// message naming the package.
#include "engine/core/ReleasePool.h"
#include "engine/render/PngCodec.h"
#include "engine/scene/GlyphAtlas.h"
#include "engine/scene/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSystemFonts = "/usr/share/fonts/truetype/dejavu/";
const char* const kBitmapChars = "0123456789+-x:/ ";
constexpr int kBitmapSize = 64;
constexpr int kOutline = 4;
constexpr int kPageWidth = 512;
constexpr int kPageHeight = 256;
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? !out.empty() : false;
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// A mono 16-bit PCM WAV file.
bool writeWav(const std::string& path, const std::vector<float>& samples) {
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (const float s : samples) {
        const float clamped = std::min(std::max(s, -1.0f), 1.0f);
        put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32000.0f))), 2);
    }
    return writeText(path, out);
}

// A falling blip, as for a tile that pops.
std::vector<float> popSound() {
    const int n = kRate * 18 / 100;
    std::vector<float> s(static_cast<size_t>(n));
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float frequency = 300.0f + 700.0f * std::exp(-t * 25.0f);
        phase += 2.0f * kPi * frequency / kRate;
        const float envelope = std::min(1.0f, t * 400.0f) * std::exp(-t * 22.0f);
        s[static_cast<size_t>(i)] = 0.8f * envelope * std::sin(phase);
    }
    return s;
}

// Four seconds of arpeggio over C, A minor, F and G; every note ends silent, so the file
// loops without a click.
std::vector<float> musicLoop() {
    const float chords[4][3] = {{261.63f, 329.63f, 392.00f},
                                {220.00f, 261.63f, 329.63f},
                                {174.61f, 220.00f, 261.63f},
                                {196.00f, 246.94f, 293.66f}};
    const int noteLength = kRate / 4;
    std::vector<float> s(static_cast<size_t>(noteLength) * 16, 0.0f);
    for (int note = 0; note < 16; ++note) {
        const float* chord = chords[note / 4];
        const int order[4] = {0, 1, 2, 1};
        const float frequency = chord[order[note % 4]] * (note % 4 == 2 ? 2.0f : 1.0f);
        for (int i = 0; i < noteLength; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float envelope =
                std::min(1.0f, t * 80.0f) * (1.0f - static_cast<float>(i) / noteLength);
            const float tone =
                std::sin(2.0f * kPi * frequency * t) + 0.3f * std::sin(4.0f * kPi * frequency * t);
            const float bass = 0.5f * std::sin(2.0f * kPi * chord[0] * 0.5f * t);
            s[static_cast<size_t>(note * noteLength + i)] = 0.35f * envelope * (tone + bass);
        }
    }
    return s;
}

// Digits with a dark outline and a gold gradient, packed in rows on one page.
bool writeBitmapFont(const std::string& folder, std::string& error) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    const std::string fontPath = std::string(kSystemFonts) + "DejaVuSans-Bold.ttf";
    if (!readFile(fontPath, *bytes)) {
        error = fontPath + " is missing (package fonts-dejavu-core)";
        return false;
    }
    RefPtr<GlyphAtlas> atlas = GlyphAtlas::create("DejaVuSans-Bold.ttf", bytes, kBitmapSize);
    if (!atlas) {
        error = "FreeType cannot read " + fontPath;
        return false;
    }
    const std::u32string chars = TextLayout::decodeUtf8(kBitmapChars);
    for (const char32_t c : chars) {
        atlas->getGlyph(c, 0);
        atlas->getGlyph(c, kOutline);
    }
    atlas->commit();
    const std::vector<uint8_t>& coverage = atlas->getTexture()->getImage().getPixels();
    const int atlasWidth = atlas->getPageWidth();
    auto alphaAt = [&](const GlyphAtlas::Glyph& g, int x, int y) -> float {
        if (!g.drawn || x < 0 || y < 0 || x >= g.width || y >= g.height) {
            return 0.0f;
        }
        const size_t i = (static_cast<size_t>(g.pageY + y) * atlasWidth + g.pageX + x) * 4 + 3;
        return coverage[i] / 255.0f;
    };

    PngCodec::Image page;
    page.width = kPageWidth;
    page.height = kPageHeight;
    page.rgba.assign(static_cast<size_t>(kPageWidth) * kPageHeight * 4, 0);
    const int base = static_cast<int>(atlas->getAscent()) + kOutline;
    const int lineHeight = static_cast<int>(atlas->getLineHeight()) + 2 * kOutline;
    std::ostringstream charLines;
    int cursorX = 1;
    int cursorY = 1;
    int rowHeight = 0;
    for (const char32_t c : chars) {
        const GlyphAtlas::Glyph& fill = atlas->getGlyph(c, 0);
        const GlyphAtlas::Glyph& border = atlas->getGlyph(c, kOutline);
        const int w = border.drawn ? border.width : 0;
        const int h = border.drawn ? border.height : 0;
        if (cursorX + w + 1 > kPageWidth) {
            cursorX = 1;
            cursorY += rowHeight + 2;
            rowHeight = 0;
        }
        if (cursorY + h + 1 > kPageHeight) {
            error = "the bitmap font page is too small";
            return false;
        }
        for (int y = 0; y < h; ++y) {
            // The gradient runs over the line, not the glyph, so a '-' is the colour of
            // the middle of a digit.
            const float above = static_cast<float>(border.top - y);
            const float t = std::min(std::max(1.0f - above / base, 0.0f), 1.0f);
            const float gold[3] = {255.0f, 236.0f - 96.0f * t, 120.0f - 100.0f * t};
            const float dark[3] = {50.0f, 24.0f, 8.0f};
            for (int x = 0; x < w; ++x) {
                const float outer = alphaAt(border, x, y);
                const float inner =
                    alphaAt(fill, x + border.left - fill.left, y - (border.top - fill.top));
                const float a = inner + outer * (1.0f - inner);
                uint8_t* p =
                    &page.rgba[(static_cast<size_t>(cursorY + y) * kPageWidth + cursorX + x) * 4];
                for (int k = 0; k < 3 && a > 0.0f; ++k) {
                    p[k] = static_cast<uint8_t>(
                        std::lround((gold[k] * inner + dark[k] * outer * (1.0f - inner)) / a));
                }
                p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
            }
        }
        charLines << "char id=" << static_cast<uint32_t>(c) << " x=" << cursorX << " y=" << cursorY
                  << " width=" << w << " height=" << h << " xoffset=" << border.left
                  << " yoffset=" << base - border.top
                  << " xadvance=" << static_cast<int>(std::lround(fill.advance)) + kOutline
                  << " page=0 chnl=15\n";
        cursorX += w + 2;
        rowHeight = std::max(rowHeight, h);
    }
    std::ostringstream kernings;
    int kerningCount = 0;
    for (const char32_t a : chars) {
        for (const char32_t b : chars) {
            const int amount = static_cast<int>(std::lround(atlas->getKerning(a, b)));
            if (amount != 0) {
                kernings << "kerning first=" << static_cast<uint32_t>(a)
                         << " second=" << static_cast<uint32_t>(b) << " amount=" << amount << "\n";
                ++kerningCount;
            }
        }
    }
    std::ostringstream fnt;
    fnt << "info face=\"DejaVu Sans Bold\" size=" << kBitmapSize
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
           " spacing=2,2 outline="
        << kOutline << "\n"
        << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kPageWidth
        << " scaleH=" << kPageHeight << " pages=1 packed=0\n"
        << "page id=0 file=\"digits.png\"\n"
        << "chars count=" << chars.size() << "\n"
        << charLines.str() << "kernings count=" << kerningCount << "\n"
        << kernings.str();
    if (!PngCodec::writeFile(folder + "/digits.png", page, error)) {
        return false;
    }
    if (!writeText(folder + "/digits.fnt", fnt.str())) {
        error = "cannot write " + folder + "/digits.fnt";
        return false;
    }
    return true;
}

const char* const kFountain = R"({
    "maxParticles": 160, "emissionRate": 90, "life": 1.4, "lifeVariance": 0.4,
    "speed": 420, "speedVariance": 80, "angle": 90, "angleVariance": 14,
    "gravity": [0, -520], "positionVariance": [14, 0],
    "startColor": [1.0, 0.85, 0.3, 1.0], "startColorVariance": [0, 0.15, 0.2, 0],
    "endColor": [1.0, 0.2, 0.1, 0.0],
    "startSize": 34, "startSizeVariance": 10, "endSize": 10,
    "startRotationVariance": 180, "rotationPerSecond": 180, "rotationPerSecondVariance": 90,
    "positionType": "free", "blend": "additive"
})";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: enginedemo_text OUTPUT_DIR\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/demo-text";
    std::error_code fault;
    fs::create_directories(folder, fault);
    const std::string ttf = std::string(kSystemFonts) + "DejaVuSans.ttf";
    if (!fault) {
        fs::copy_file(ttf, folder + "/DejaVuSans.ttf", fs::copy_options::overwrite_existing, fault);
    }
    if (fault) {
        std::fprintf(stderr, "enginedemo_text: %s: %s (package fonts-dejavu-core)\n", ttf.c_str(),
                     fault.message().c_str());
        return 1;
    }
    std::string error;
    const bool fontWritten = writeBitmapFont(folder, error);
    // The glyph atlas was autoreleased; give it back before the leak check at exit.
    ReleasePool::getInstance().drain();
    if (!fontWritten) {
        std::fprintf(stderr, "enginedemo_text: %s\n", error.c_str());
        return 1;
    }
    if (!writeWav(folder + "/pop.wav", popSound()) ||
        !writeWav(folder + "/loop.wav", musicLoop()) ||
        !writeText(folder + "/fountain.json", kFountain)) {
        std::fprintf(stderr, "enginedemo_text: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

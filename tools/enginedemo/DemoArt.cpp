// enginedemo_art: draws the engine sample's art and packs it into an atlas, at build time.
//
//   enginedemo_art OUTPUT_DIR     writes OUTPUT_DIR/demo/demo.png and demo.plist
//
// The shapes are drawn from distance functions with 4 × 4 supersampling, trimmed to their
// visible pixels and packed on shelves; a frame much taller than wide is stored turned a
// quarter clockwise. So the sample exercises the atlas reader on trimmed and rotated
// frames, in the file format engine/scene/Atlas.h describes.
#include "engine/render/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kAtlasSide = 512;
// Clear pixels kept between frames and along the page's edges, so that filtering at a frame's
// border does not pick up its neighbour.
constexpr int kPadding = 2;
constexpr float kPi = 3.14159265f;

// Channels run from 0 to 1; toByte clamps and scales them when the atlas is written.
struct Rgba {
    float r, g, b, a;
};

// An image, straight alpha, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    // Starts fully transparent, which trim relies on to find the margins. The width is widened to
    // size_t before the multiplication.
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, {0, 0, 0, 0}) {}
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Paints `colour(x, y)` over the image where `coverage(x, y)` (0..1, points with y down)
// says, averaging 4 × 4 samples a pixel for smooth edges.
void paint(Image& image, const std::function<float(float, float)>& coverage,
           const std::function<Rgba(float, float)>& colour) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float covered = 0.0f;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis. The
                    // clamp matters for functions that leave 0..1: the disc's reaches 12 at its
                    // centre and would otherwise count as twelve samples.
                    covered +=
                        std::clamp(coverage(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4), 0.0f, 1.0f);
                }
            }
            covered /= 16.0f;
            if (covered <= 0.0f) {
                continue;
            }
            // The colour is taken once, at the pixel's centre; smoothing comes from the coverage
            // alone.
            const Rgba c = colour(x + 0.5f, y + 0.5f);
            Rgba& d = image.at(x, y);
            const float a = c.a * covered;
            // Source-over blending for straight alpha, hence the division by outA. An opaque
            // colour covering half of a clear pixel gives a = 0.5 and outA = 0.5, so the pixel
            // keeps the full colour at half alpha instead of a darkened edge.
            const float outA = a + d.a * (1.0f - a);
            if (outA > 0.0f) {
                d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
                d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
                d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
            }
            d.a = outA;
        }
    }
}

// A hard step: negative distances are inside, and zero counts as outside. Soft edges come from
// paint's averaging, so 4 of 16 samples inside give a coverage of 0.25.
float inside(float distance) {
    return distance < 0.0f ? 1.0f : 0.0f;
}

Image star() {
    Image image(120, 120); // generous margins: the packer trims them
    const float cx = 60, cy = 62, outer = 46, inner = 20;
    auto inStar = [=](float x, float y) {
        // Point-in-polygon over the ten vertices of a five-pointed star.
        float vx[10], vy[10];
        // Even vertices are tips at radius 46, odd ones notches at radius 20, 36 degrees apart.
        // With y down, the starting angle of -90 degrees points up, which puts the first tip at
        // (60, 16).
        for (int i = 0; i < 10; ++i) {
            const float angle = -kPi / 2 + i * kPi / 5;
            const float r = i % 2 == 0 ? outer : inner;
            vx[i] = cx + r * std::cos(angle);
            vy[i] = cy + r * std::sin(angle);
        }
        bool in = false;
        // `j` trails `i` and starts at 9, so the edge that closes the polygon is tested too.
        for (int i = 0, j = 9; i < 10; j = i++) {
            // Each edge crossed to the right of the point flips `in`, so an odd number of
            // crossings means inside. The strict comparison on one side counts a shared vertex
            // once and skips horizontal edges, so the division never has a zero divisor.
            if ((vy[i] > y) != (vy[j] > y) &&
                x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) {
                in = !in;
            }
        }
        return in ? 1.0f : 0.0f;
    };
    paint(image, inStar, [=](float, float y) {
        const float t = (y - (cy - outer)) / (2 * outer);
        return Rgba{1.0f, 0.95f - 0.35f * t, 0.25f - 0.2f * t, 1.0f};
    });
    return image;
}

Image ring() {
    Image image(160, 160);
    const float c = 80;
    paint(
        image,
        [=](float x, float y) {
            const float d = std::hypot(x - c, y - c);
            // Inside radius 76 but not inside 52, a band 24 wide: d = 60 gives 1 × (1 - 0) = 1,
            // and d = 40 gives 1 × (1 - 1) = 0.
            return inside(d - 76) * (1.0f - inside(d - 52));
        },
        [=](float x, float y) {
            const float t = (x + y) / 320.0f;
            return Rgba{0.2f + 0.3f * t, 0.85f, 0.45f - 0.2f * t, 1.0f};
        });
    return image;
}

Image disc() {
    Image image(200, 200);
    const float c = 100;
    // The edge fades over 8 units: full coverage up to radius 88, half at 92, none from 96 on. The
    // colour stays white, so the alpha alone carries the fade.
    paint(
        image, [=](float x, float y) { return (96 - std::hypot(x - c, y - c)) / 8.0f; },
        [](float, float) {
            return Rgba{1, 1, 1, 1};
        });
    return image;
}

Image stripes() {
    Image image(300, 120);
    paint(
        image, [](float, float) { return 1.0f; },
        [](float x, float y) {
            // Diagonal bands 20 wide along x: x + y = 30 falls in band 1, which is odd and gets
            // the blue.
            const bool band = static_cast<int>(std::floor((x + y) / 20.0f)) % 2 == 0;
            return band ? Rgba{0.95f, 0.35f, 0.55f, 1} : Rgba{0.25f, 0.3f, 0.9f, 1};
        });
    return image;
}

Image gem() {
    Image image(100, 100);
    paint(
        image,
        [](float x, float y) {
            // A rhombus around (56, 40), 30 to each side and 34 up and down. It is off the image's
            // centre (50, 50) on purpose for the plist: its trimmed frame needs a non-zero offset.
            return inside(std::fabs(x - 56) / 30 + std::fabs(y - 40) / 34 - 1);
        },
        [](float x, float) {
            return x < 56 ? Rgba{0.55f, 0.9f, 1.0f, 1} : Rgba{0.2f, 0.6f, 0.95f, 1};
        });
    return image;
}

Image bar() {
    Image image(36, 220); // tall: stored turned in the atlas
    paint(
        image,
        [](float x, float y) {
            // The nearest point on the bar's axis; beyond y = 18 and y = 202 it stays at the end,
            // which rounds the caps.
            const float cy = std::clamp(y, 18.0f, 202.0f);
            return inside(std::hypot(x - 18, y - cy) - 16);
        },
        [](float, float y) {
            const float t = y / 220.0f;
            return Rgba{1.0f - 0.6f * t, 0.4f + 0.5f * t, 0.3f, 1};
        });
    return image;
}

struct Frame {
    std::string name;
    Image image;
    // Filled by trim and pack:
    int trimX = 0, trimY = 0, trimW = 0, trimH = 0;
    // trimW and trimH stay upright even when this is set; pack and the pixel copy do the swapping.
    bool rotated = false;
    int atlasX = 0, atlasY = 0;
};

void trim(Frame& f) {
    // The limits start inside out, so the first visible pixel sets all four. The image must hold
    // at least one visible pixel, as the six drawn here do.
    int minX = f.image.width, minY = f.image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < f.image.height; ++y) {
        for (int x = 0; x < f.image.width; ++x) {
            if (f.image.at(x, y).a > 0.0f) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    f.trimX = minX;
    f.trimY = minY;
    // Both limits are inclusive, hence the + 1.
    f.trimW = maxX - minX + 1;
    f.trimH = maxY - minY + 1;
    // The bar trims to 32 × 216, and 216 > 64 has it turned.
    f.rotated = f.trimH > 2 * f.trimW;
}

// Shelf packing, tallest first. Returns false when the atlas is too small.
bool pack(std::vector<Frame>& frames) {
    // Sorting pointers leaves `frames` in its own order while the positions are written straight
    // into it.
    std::vector<Frame*> order;
    for (Frame& f : frames) {
        order.push_back(&f);
    }
    auto stored = [](const Frame* f) {
        // The size as it lies in the atlas: the turned bar counts as 216 × 32, so it sorts by a
        // height of 32.
        return f->rotated ? std::make_pair(f->trimH, f->trimW) : std::make_pair(f->trimW, f->trimH);
    };
    std::sort(order.begin(), order.end(),
              [&](const Frame* a, const Frame* b) { return stored(a).second > stored(b).second; });
    int x = kPadding, y = kPadding, shelf = 0;
    for (Frame* f : order) {
        const auto [w, h] = stored(f);
        // The disc (192 wide) and the ring (152) take x = 2 and x = 196. The stripes would then
        // reach 350 + 300 + 2 = 652, past 512, so they open a new shelf at y = 2 + 192 + 2 = 196.
        if (x + w + kPadding > kAtlasSide) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        if (y + h + kPadding > kAtlasSide) {
            return false;
        }
        f->atlasX = x;
        f->atlasY = y;
        x += w + kPadding;
        shelf = std::max(shelf, h);
    }
    return true;
}

uint8_t toByte(float v) {
    // Rounds to the nearest step, so 0.5 becomes 128. Without the clamp, a value above 1 would
    // wrap around in the byte.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// %g drops trailing zeros, so 6.0 is written as "6" and 0.5 as "0.5".
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: enginedemo_art OUTPUT_DIR\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/demo";
    std::filesystem::create_directories(folder);

    std::vector<Frame> frames;
    frames.push_back({"demo/star.png", star()});
    frames.push_back({"demo/ring.png", ring()});
    frames.push_back({"demo/disc.png", disc()});
    frames.push_back({"demo/stripes.png", stripes()});
    frames.push_back({"demo/gem.png", gem()});
    frames.push_back({"demo/bar.png", bar()});
    // Must come before pack, which reads the trimmed sizes and the rotated flag.
    for (Frame& f : frames) {
        trim(f);
    }
    if (!pack(frames)) {
        std::fprintf(stderr, "enginedemo_art: the frames do not fit a %d atlas\n", kAtlasSide);
        return 1;
    }

    PngCodec::Image atlas;
    atlas.width = kAtlasSide;
    atlas.height = kAtlasSide;
    atlas.rgba.assign(static_cast<size_t>(kAtlasSide) * kAtlasSide * 4, 0);
    std::string entries;
    for (const Frame& f : frames) {
        for (int r = 0; r < f.trimH; ++r) {
            for (int c = 0; c < f.trimW; ++c) {
                const Rgba& p = f.image.at(f.trimX + c, f.trimY + r);
                // Turned a quarter clockwise: shown row r runs down stored column H-1-r.
                const int sx = f.rotated ? f.trimH - 1 - r : c;
                // For the bar, the top row r = 0 lands in stored column 215 and the bottom row r =
                // 215 in column 0, while c becomes the stored row.
                const int sy = f.rotated ? c : r;
                uint8_t* d = &atlas.rgba[(static_cast<size_t>(f.atlasY + sy) * kAtlasSide +
                                          static_cast<size_t>(f.atlasX + sx)) *
                                         4];
                d[0] = toByte(p.r);
                d[1] = toByte(p.g);
                d[2] = toByte(p.b);
                d[3] = toByte(p.a);
            }
        }
        // Offset: from the untrimmed centre to the trimmed one, in points, y up.
        const float offsetX = f.trimX + f.trimW * 0.5f - f.image.width * 0.5f;
        // Subtracted the other way round from offsetX, because image rows run down. The gem,
        // trimmed to x 26..85 and y 6..73, gets the offset (6, 10).
        const float offsetY = f.image.height * 0.5f - (f.trimY + f.trimH * 0.5f);
        // The size is written upright even for a turned frame: the bar says 32 × 216 although it
        // occupies 216 × 32 on the page.
        entries += "    <key>" + f.name + "</key>\n    <dict>\n" +
                   "      <key>frame</key><string>{{" + std::to_string(f.atlasX) + "," +
                   std::to_string(f.atlasY) + "},{" + std::to_string(f.trimW) + "," +
                   std::to_string(f.trimH) + "}}</string>\n" + "      <key>offset</key><string>{" +
                   number(offsetX) + "," + number(offsetY) + "}</string>\n" +
                   "      <key>rotated</key>" + (f.rotated ? "<true/>" : "<false/>") + "\n" +
                   "      <key>sourceSize</key><string>{" + std::to_string(f.image.width) + "," +
                   std::to_string(f.image.height) + "}</string>\n    </dict>\n";
    }
    std::string error;
    if (!PngCodec::writeFile(folder + "/demo.png", atlas, error)) {
        std::fprintf(stderr, "enginedemo_art: %s\n", error.c_str());
        return 1;
    }
    std::ofstream plist(folder + "/demo.plist", std::ios::trunc);
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
          << "  <key>frames</key>\n  <dict>\n"
          << entries << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
          << "    <key>textureFileName</key><string>demo.png</string>\n"
          << "  </dict>\n</dict>\n</plist>\n";
    // A failed open leaves the stream in error through the writes above, so this one check catches
    // that as well.
    if (!plist.good()) {
        std::fprintf(stderr, "enginedemo_art: cannot write %s/demo.plist\n", folder.c_str());
        return 1;
    }
    return 0;
}

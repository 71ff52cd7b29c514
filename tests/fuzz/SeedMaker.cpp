// Writes the fuzzers' binary seeds into OUTPUT/<target>/: store files (through the store
// itself, so they are exactly what the game writes), PNGs of every colour type the
// simplified libpng API writes, and JPEGs of the kinds a tool may hand us (baseline,
// progressive, greyscale, subsampled, with restart markers), and the game's own texture
// files (flat, runs, soft edges, noise). They are made at build time
// because nothing binary that a tool can make is committed.
//
//   fuzz_seed_maker OUTPUT
#include "engine/core/KeyValueStore.h"
#include "engine/render/TexCodec.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Reports a failure on stderr and returns false instead of ending the program, so main can go on
// to the other seeds. Zero bytes count as written and leave an empty file, which is why main tests
// the PNG bytes for emptiness before calling.
bool writeSeed(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::error_code error;
    // With the error code this overload does not throw, and a folder that already exists is no
    // error. The code is not looked at, because a missing folder makes the fopen below fail.
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / name).string();
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out) {
        std::fclose(out);
    }
    if (!written) {
        std::fprintf(stderr, "fuzz_seed_maker: cannot write %s\n", path.c_str());
    }
    return written;
}

// A small picture with some structure (gradients, a diagonal), `channels` bytes a pixel.
Bytes pattern(int width, int height, int channels) {
    Bytes pixels(static_cast<size_t>(width * height * channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Bytes wrap at 256: at x=4, y=0, c=2 the sum is 148 + 0 + 140 = 288, stored as
                // 32. On the diagonal every channel is 255, alpha included where there is one.
                pixels[static_cast<size_t>((y * width + x) * channels + c)] =
                    static_cast<uint8_t>(x == y ? 255 : (x * 37 + y * 11 + c * 70) & 0xFF);
            }
        }
    }
    return pixels;
}

// --- Store files ----------------------------------------------------------------------

Bytes storeOf(void (*fill)(KeyValueStore&)) {
    // The store lives only in memory here; the bytes reach the disk through writeSeed.
    KeyValueStore store;
    fill(store);
    return store.toBytes();
}

// What a player's store holds after some play: every key the progress store reads.
void fillPlayed(KeyValueStore& store) {
    store.setIntegerForKey("toplevel", 12);
    for (int level = 1; level < 12; ++level) {
        // Cycles through 0 to 3 stars, so levels 4 and 8 have a score but no star.
        store.setIntegerForKey("star" + std::to_string(level), level % 4);
        store.setIntegerForKey("score" + std::to_string(level), 1000 * level);
    }
    store.setIntegerForKey("TotalGold", 342);
    store.setIntegerForKey("TotalStar", 17);
    store.setIntegerForKey("boosterHammer", 2);
    store.setIntegerForKey("boosterHV", 0);
    store.setIntegerForKey("boosterBomb", 5);
    store.setIntegerForKey("boosterRubic", 3);
    store.setIntegerForKey("sequenceDayCount", 4);
    store.setIntegerForKey("LastDailyRewardTime", 1767225600);
    store.setIntegerForKey("wincount", 3);
    store.setBoolForKey("ingame", true);
    store.setIntegerForKey("user_run_total", 41);
    store.setIntegerForKey("lastratelevelid", 10);
    const int64_t rateTime = 1767000000;
    // The time is stored as raw data: the eight bytes of an int64_t in the byte order of the
    // machine that makes the seeds. The vector's length must stay equal to sizeof(rateTime) for
    // the copy to fit.
    Bytes stamp(8);
    std::memcpy(stamp.data(), &rateTime, sizeof(rateTime));
    store.setDataForKey("time_rate", stamp);
    store.setBoolForKey("rateok", false);
    store.setIntegerForKey("videoAdsTime", 1767225000);
    store.setIntegerForKey("Ad0", 1767220000);
    store.setIntegerForKey("Ad1", 0);
    store.setBoolForKey("has_iab", true);
    store.setBoolForKey("bgMusicOn", false);
    store.setBoolForKey("soundEffectsOn", true);
}

// Values an older build, a hand edit or a clock set back could leave.
void fillOutOfRange(KeyValueStore& store) {
    store.setIntegerForKey("toplevel", 999999);
    store.setIntegerForKey("star3", 9);
    store.setIntegerForKey("score3", -5);
    store.setIntegerForKey("TotalGold", -100);
    store.setIntegerForKey("boosterBomb", 2147483647);
    store.setIntegerForKey("sequenceDayCount", 31);
    // Written as a subtraction because 2147483648 does not fit an int, so its negated literal
    // would have a wider type.
    store.setIntegerForKey("LastDailyRewardTime", -2147483647 - 1);
    store.setIntegerForKey("user_run_total", 2147483647);
    // Three bytes under a key where fillPlayed stores eight, so a reader cannot take a whole
    // int64_t from it.
    store.setDataForKey("time_rate", Bytes{1, 2, 3});
    store.setIntegerForKey("videoAdsTime", 2147483647);
}

// Keys of the right names holding values of the wrong types.
void fillWrongTypes(KeyValueStore& store) {
    store.setStringForKey("toplevel", "12");
    store.setBoolForKey("TotalGold", true);
    store.setDataForKey("boosterHammer", Bytes{3});
    store.setIntegerForKey("ingame", 1);
    store.setIntegerForKey("time_rate", 5);
    // The explicit length keeps both bytes; built from the literal alone, the string would end at
    // the leading zero byte.
    store.setStringForKey("", std::string("\0\xff", 2));
}

void fillEmpty(KeyValueStore&) {}

// --- PNG ------------------------------------------------------------------------------

Bytes png(int width, int height, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The pixel size counts bytes, not channels: the linear RGBA format has four 16-bit samples,
    // so 8 bytes, while a colour-mapped pixel is a single index byte whatever its palette holds.
    const Bytes pixels = pattern(width, height, static_cast<int>(PNG_IMAGE_PIXEL_SIZE(format)));
    Bytes colormap;
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        image.colormap_entries = 16;
        // The palette is made as a picture 16 wide and 1 high, three bytes an entry to match the
        // RGB colour map format.
        colormap = pattern(16, 1, 3);
    }
    png_alloc_size_t size = 0;
    const void* map = colormap.empty() ? nullptr : colormap.data();
    // With no buffer this call only works out the size needed. The first 0 keeps linear samples at
    // 16 bits; the second lets libpng derive the row stride from the width.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map)) {
        return {};
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map)) {
        return {};
    }
    // The second call sets size to the bytes really written, so anything beyond them is dropped.
    out.resize(size);
    return out;
}

// --- JPEG -----------------------------------------------------------------------------

struct JpegOptions {
    // The table in main fills these fields by position, so reordering them would change the seeds:
    // {33, 17, false, true, 0, 75} means 33x17, colour, progressive, no restarts, quality 75.
    int width;
    int height;
    bool grey;
    bool progressive;
    int restartRows; // 0: no restart markers
    int quality;
};

Bytes jpeg(const JpegOptions& options) {
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the compressor is created. libjpeg's standard
    // one prints a message and exits the process on a fatal error, so this function has no failure
    // result.
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(options.width);
    compress.image_height = static_cast<JDIMENSION>(options.height);
    compress.input_components = options.grey ? 1 : 3;
    compress.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, so that must be set first, and resets the other parameters, so
    // quality, restarts and progression must come after. For RGB input the defaults also halve the
    // chroma in both directions, which gives the subsampled seeds.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, options.quality, TRUE);
    // Counted in rows of MCUs, not pixels. With 16x16 MCUs the 24x40 seed has three such rows, so
    // a value of 1 puts a marker after the first and the second.
    compress.restart_in_rows = options.restartRows;
    if (options.progressive) {
        jpeg_simple_progression(&compress);
    }
    jpeg_start_compress(&compress, TRUE);
    const Bytes pixels = pattern(options.width, options.height, compress.input_components);
    const size_t stride = static_cast<size_t>(options.width * compress.input_components);
    while (compress.next_scanline < compress.image_height) {
        // JSAMPROW is not const, but the compressor only reads the row. jpeg_write_scanlines
        // advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + compress.next_scanline * stride);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    // The memory destination sets buffer and size for good only here, so neither may be used
    // earlier.
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    Bytes out(buffer, buffer + size);
    // libjpeg allocated the buffer with malloc and leaves it to the caller, even after the
    // compressor is destroyed; out holds its own copy.
    std::free(buffer);
    return out;
}

} // namespace

// Exits with 0 when every seed was written, 1 when some seed failed and 2 on wrong usage.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    bool ok = true;

    const std::filesystem::path store = out / "store";
    // The &= always evaluates its right side, so one failed seed does not keep the later ones from
    // being written.
    ok &= writeSeed(store, "empty.bin", storeOf(fillEmpty));
    ok &= writeSeed(store, "played.bin", storeOf(fillPlayed));
    ok &= writeSeed(store, "out-of-range.bin", storeOf(fillOutOfRange));
    ok &= writeSeed(store, "wrong-types.bin", storeOf(fillWrongTypes));

    const struct {
        const char* name;
        int width;
        int height;
        png_uint_32 format;
    } pngs[] = {
        {"rgba-1x1.png", 1, 1, PNG_FORMAT_RGBA},
        {"rgb-7x3.png", 7, 3, PNG_FORMAT_RGB},
        {"grey-5x9.png", 5, 9, PNG_FORMAT_GRAY},
        {"grey-alpha-4x4.png", 4, 4, PNG_FORMAT_GA},
        {"palette-6x6.png", 6, 6, PNG_FORMAT_RGB_COLORMAP},
        {"linear-rgba-3x3.png", 3, 3, PNG_FORMAT_LINEAR_RGB_ALPHA},
        {"bgra-16x2.png", 16, 2, PNG_FORMAT_BGRA},
    };
    for (const auto& p : pngs) {
        const Bytes bytes = png(p.width, p.height, p.format);
        ok &= !bytes.empty() && writeSeed(out / "png", p.name, bytes);
    }
    // A text chunk after the header that claims some 2 GB and holds 5 bytes: once made a
    // hundred-byte file ask libpng for the whole claim.
    Bytes forged = png(1, 1, PNG_FORMAT_RGBA);
    // The first four bytes are the length, high byte first: 0x76767676 is 1987475062. PngFuzzer's
    // withChunkChecksums stops at this chunk, since the length exceeds what is left of the file.
    const uint8_t chunk[] = {0x76, 0x76, 0x76, 0x76, 'z', 'T', 'X', 't', 'a', 'b', 'c', 'd', 'e'};
    ok &= forged.size() > 33;
    // The offset 33 is the end of the header chunk: 8 bytes of signature, then 4 of length, 4 of
    // type, 13 of data and 4 of checksum.
    forged.insert(forged.begin() + 33, std::begin(chunk), std::end(chunk));
    ok &= writeSeed(out / "png", "forged-chunk-length.png", forged);

    const struct {
        const char* name;
        JpegOptions options;
    } jpegs[] = {
        {"baseline-8x8.jpg", {8, 8, false, false, 0, 90}},
        {"progressive-33x17.jpg", {33, 17, false, true, 0, 75}},
        {"grey-9x20.jpg", {9, 20, true, false, 0, 50}},
        {"restarts-24x40.jpg", {24, 40, false, false, 1, 30}},
        {"grey-progressive-1x1.jpg", {1, 1, true, true, 0, 100}},
    };
    for (const auto& j : jpegs) {
        ok &= writeSeed(out / "jpeg", j.name, jpeg(j.options));
    }

    // Texture files: flat, runs, soft edges and noise, so every op is in some seed.
    const struct {
        const char* name;
        int width;
        int height;
        // Chooses the alpha formula below: 2 is a diagonal ramp, 3 is noise, and 0 and 1 share the
        // step at x = 150.
        int kind;
    } texs[] = {
        {"flat-1x1.tex", 1, 1, 0},
        {"runs-300x3.tex", 300, 3, 1},
        {"edge-16x16.tex", 16, 16, 2},
        {"noise-9x7.tex", 9, 7, 3},
    };
    for (const auto& t : texs) {
        DecodedImage image;
        image.width = t.width;
        image.height = t.height;
        image.premultiplied = true;
        // Restarts at the same number for each texture, so every build makes the same pixels and
        // adding a row to the table does not change the others.
        uint32_t noise = 7;
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                noise = noise * 1103515245u + 12345u;
                // The ramp peaks at (15 + 15) * 8 = 240 in the 16x16 seed, so it fits a byte; a
                // larger picture would wrap. In the 300-wide seed each row has 151 transparent
                // pixels, then 149 opaque ones.
                const uint8_t a = t.kind == 2   ? static_cast<uint8_t>((x + y) * 8)
                                  : t.kind == 3 ? static_cast<uint8_t>(noise >> 24)
                                                : static_cast<uint8_t>(x > 150 ? 255 : 0);
                image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(a / 2),
                                                     static_cast<uint8_t>(noise >> 16), a, a});
            }
        }
        Bytes bytes;
        std::string error;
        ok &= TexCodec::encode(image, bytes, error) && writeSeed(out / "tex", t.name, bytes);
    }
    return ok ? 0 : 1;
}

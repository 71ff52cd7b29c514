// The desktop's FontFace: FreeType, with light hinting, and its stroker for outlines.
#include "engine/scene/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>

namespace {

// One FreeType library for the process, kept alive by every face holding a share, so that
// faces are always done before their library whatever the order of destruction.
std::shared_ptr<FT_LibraryRec_> sharedLibrary() {
    // Held weakly, so this static does not keep FreeType running: when the last face lets go the
    // library shuts down, and the next open starts a new one.
    static std::weak_ptr<FT_LibraryRec_> _library;
    std::shared_ptr<FT_LibraryRec_> library = _library.lock();
    if (library) {
        return library;
    }
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        return nullptr;
    }
    // FT_Library is a plain pointer to an opaque record, so the shared pointer needs
    // FT_Done_FreeType as its deleter.
    library.reset(raw, [](FT_LibraryRec_* l) { FT_Done_FreeType(l); });
    _library = library;
    return library;
}

// Owns one FT_Face together with shares in the two things that face depends on, the library and
// the font bytes. Sizes come out of FreeType in 26.6 fixed point, 64 units to a pixel, hence the
// divisions by 64.
class FreeTypeFace : public FontFace {
public:
    FreeTypeFace(std::shared_ptr<FT_LibraryRec_> library,
                 std::shared_ptr<const std::vector<uint8_t>> bytes, FT_Face face)
        : mLibrary(std::move(library)), mBytes(std::move(bytes)), mFace(face) {}
    // The body runs before the members are destroyed, so the face closes while its bytes and
    // library are still there.
    ~FreeTypeFace() override { FT_Done_Face(mFace); }
    // A copy would close the same FT_Face a second time.
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // Rounded up to whole pixels: 1184 units are 18.5 pixels and give 19.
    float getAscent() const override {
        return std::ceil(static_cast<float>(mFace->size->metrics.ascender) / 64.0f);
    }
    float getLineHeight() const override {
        return std::ceil(static_cast<float>(mFace->size->metrics.height) / 64.0f);
    }
    bool hasKerning() const override { return FT_HAS_KERNING(mFace); }
    unsigned glyphIndex(char32_t codepoint) override { return FT_Get_Char_Index(mFace, codepoint); }
    // A failed lookup counts as no kerning, so callers need no error path.
    float getKerning(unsigned left, unsigned right) override {
        FT_Vector delta{};
        if (FT_Get_Kerning(mFace, left, right, FT_KERNING_DEFAULT, &delta) != 0) {
            return 0.0f;
        }
        return static_cast<float>(delta.x) / 64.0f;
    }
    bool render(unsigned index, int outline, Bitmap& out) override;

private:
    std::shared_ptr<FT_LibraryRec_> mLibrary;
    std::shared_ptr<const std::vector<uint8_t>> mBytes; // FreeType reads from these
    FT_Face mFace;
};

// Loads the glyph, copies it out of the face's slot, grows it if an outline is asked for,
// rasterises it and packs the pixels into `out`. Clearing `out` first keeps an earlier glyph's
// pixels from surviving a failure, though the advance may already be set when false is returned.
bool FreeTypeFace::render(unsigned index, int outline, Bitmap& out) {
    out = Bitmap();
    if (FT_Load_Glyph(mFace, index, FT_LOAD_TARGET_LIGHT) != 0) {
        return false;
    }
    // Taken before any stroking, so an outlined glyph advances the pen exactly as the plain one
    // does.
    out.advance = static_cast<float>(mFace->glyph->advance.x) / 64.0f;
    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(mFace->glyph, &shape) != 0) {
        return false;
    }
    bool ok = true;
    // Only vector shapes can be stroked; a glyph stored as a bitmap goes on without an outline.
    if (outline > 0 && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        ok = FT_Stroker_New(mLibrary.get(), &stroker) == 0;
        if (ok) {
            // The radius is in 26.6 units too: an outline of 2 pixels is 128.
            FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The outer border alone, filled: the shape grown by `outline` pixels, which
            // the plain glyph then covers.
            ok = FT_Glyph_StrokeBorder(&shape, stroker, 0, 1) == 0;
            FT_Stroker_Done(stroker);
        }
    }
    // The last argument frees the glyph being replaced, on success only. `shape` therefore names
    // the one live glyph whichever step failed, and the single FT_Done_Glyph at the end is enough.
    ok = ok && FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_LIGHT, nullptr, 1) == 0;
    if (ok) {
        const FT_BitmapGlyph rendered = reinterpret_cast<FT_BitmapGlyph>(shape);
        const FT_Bitmap& bitmap = rendered->bitmap;
        ok = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if (ok) {
            out.left = rendered->left;
            out.top = rendered->top;
            out.width = static_cast<int>(bitmap.width);
            out.height = static_cast<int>(bitmap.rows);
            out.coverage.resize(static_cast<size_t>(out.width) * out.height);
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                // Source rows lie `pitch` bytes apart, which may include padding, while the rows
                // of `out` are packed at exactly `width` bytes.
                const unsigned char* source =
                    bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                uint8_t* target = &out.coverage[static_cast<size_t>(row) * out.width];
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    // Mono bitmaps hold eight pixels a byte, highest bit first: column 10 is byte
                    // 1, mask 0x20. Set bits become 255, so both formats end as 0..255 coverage.
                    target[col] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                      ? ((source[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0)
                                      : source[col];
                }
            }
        }
    }
    FT_Done_Glyph(shape);
    return ok;
}

} // namespace

std::unique_ptr<FontFace> FontFace::open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                         int pixelSize, std::string& error) {
    std::shared_ptr<FT_LibraryRec_> library = sharedLibrary();
    if (!library || !bytes || bytes->empty()) {
        error = library ? "no data" : "FreeType does not start";
        return nullptr;
    }
    FT_Face face = nullptr;
    // FreeType reads the memory in place rather than copying it, which is why the face must keep
    // `bytes`.
    const FT_Error failed = FT_New_Memory_Face(library.get(), bytes->data(),
                                               static_cast<FT_Long>(bytes->size()), 0, &face);
    if (failed != 0) {
        error = "FreeType cannot read it (error " + std::to_string(failed) + ")";
        return nullptr;
    }
    // Wrapped before the size is set, so that the failure return below closes the face through the
    // destructor.
    auto opened = std::make_unique<FreeTypeFace>(std::move(library), std::move(bytes), face);
    // Fonts with only fixed-size bitmaps are refused. A width of 0 means the same as the height,
    // and the size set here is the one the ascent, line height and glyphs are measured at.
    if (!FT_IS_SCALABLE(face) ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        error = "cannot be drawn at " + std::to_string(pixelSize) + " pixels";
        return nullptr;
    }
    return opened;
}

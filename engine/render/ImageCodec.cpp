/*
 * Both entry points let sniff() choose the format from the leading bytes, then hand over to the
 * matching reader. readInfo() parses just enough of the header to find a size, and may be given
 * only the start of a file; decode() needs all of it and brings each format to premultiplied
 * alpha. PNG and JPEG sizes found in headers pass through checkSize(), so both obey the same
 * limits.
 */
#include "engine/render/ImageCodec.h"

#include "engine/render/JpegCodec.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TexCodec.h"
#include "engine/render/TextureImage.h"

#include <algorithm>

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The first byte is the most significant: 0x03 0x20 gives 800. The caller checks that the bytes
// are there, and at most four fit the result.
uint32_t readBigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// Compares while the values are still unsigned, because a PNG field can exceed what an int holds;
// the casts happen only once both are within MAX_SIDE. On failure `info` keeps its zero size.
bool checkSize(uint32_t width, uint32_t height, ImageInfo& info, std::string& error) {
    const auto maxSide = static_cast<uint32_t>(TextureImage::MAX_SIDE);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most " + std::to_string(TextureImage::MAX_SIDE) + " a side";
        return false;
    }
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    return true;
}

// The frame header (SOFn) holds a JPEG's size; markers before it are stepped over by their
// lengths.
bool readJpegSize(const uint8_t* data, size_t size, bool complete, ImageInfo& info, bool& needMore,
                  std::string& error) {
    // Starts after the two-byte start-of-image marker, which sniff() has already matched.
    size_t at = 2;
    for (;;) {
        while (at < size && data[at] != 0xFF) {
            ++at; // stray bytes between segments: skipped, as decoders do
        }
        while (at < size && data[at] == 0xFF) {
            ++at; // fill bytes
        }
        if (at >= size) {
            break;
        }
        const uint8_t marker = data[at++];
        // These markers carry no length field, so reading one would take unrelated bytes for a
        // length.
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) {
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            error = "no frame header before the image data";
            return false;
        }
        if (at + 2 > size) {
            break;
        }
        const uint32_t length = readBigEndian(data + at, 2);
        // The length counts its own two bytes, so less than 2 is invalid, and 0 would not move
        // past the field.
        if (length < 2) {
            error = "a segment of impossible length";
            return false;
        }
        // C4, C8 and CC lie in the same range but are not frame headers: C4 holds Huffman tables,
        // CC arithmetic coding settings, and C8 is reserved.
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (at + 7 > size) {
                break;
            }
            // After the marker come length (2 bytes), precision (1), height (2) and width (2),
            // hence the seven bytes required. Height comes first: 00 11 08 02 58 03 20 is 800 wide
            // and 600 high.
            return checkSize(readBigEndian(data + at + 5, 2), readBigEndian(data + at + 3, 2), info,
                             error);
        }
        // May land beyond the data, for example after a large metadata segment; the scans at the
        // top of the loop then stop at once and the search ends below.
        at += length;
    }
    if (!complete) {
        needMore = true;
        error = "the size lies beyond the start of the file";
    } else {
        error = "the file ends before its frame header";
    }
    return false;
}

} // namespace

// Each test checks the length before touching bytes, so short or empty input ends as Unknown.
ImageFormat ImageCodec::sniff(const uint8_t* data, size_t size) {
    if (TexCodec::looksLikeTex(data, size)) {
        return ImageFormat::Tex;
    }
    if (size >= sizeof(kPngSignature) &&
        std::equal(kPngSignature, kPngSignature + sizeof(kPngSignature), data)) {
        return ImageFormat::Png;
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::Unknown;
}

const char* ImageCodec::formatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Tex:
        return "texture";
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Jpeg:
        return "JPEG";
    default:
        return "image";
    }
}

// Clears `info` and `needMore` first, so nothing from an earlier call survives. The format is
// filled in even when the size cannot be read, so a caller can still name it in a message.
bool ImageCodec::readInfo(const uint8_t* data, size_t size, bool complete, ImageInfo& info,
                          bool& needMore, std::string& error) {
    needMore = false;
    info = ImageInfo();
    info.format = sniff(data, size);
    switch (info.format) {
    case ImageFormat::Tex: {
        bool premultiplied = false;
        return TexCodec::readHeader(data, size, info.width, info.height, premultiplied, error);
    }
    case ImageFormat::Png:
        // The signature, then the IHDR chunk: length, type, width, height.
        if (size < 24 || readBigEndian(data + 12, 4) != 0x49484452) {
            error = "no PNG header chunk";
            return false;
        }
        return checkSize(readBigEndian(data + 16, 4), readBigEndian(data + 20, 4), info, error);
    case ImageFormat::Jpeg:
        return readJpegSize(data, size, complete, info, needMore, error);
    default:
        error = size == 0 ? "empty file" : "neither a texture file, a PNG nor a JPEG";
        return false;
    }
}

bool ImageCodec::decode(const std::vector<uint8_t>& data, DecodedImage& out, std::string& error) {
    switch (sniff(data.data(), data.size())) {
    case ImageFormat::Tex:
        if (!TexCodec::decode(data.data(), data.size(), out, error)) {
            return false;
        }
        break;
    case ImageFormat::Jpeg:
        // Opaque: premultiplying would change nothing.
        if (!JpegCodec::decode(data, out, error)) {
            return false;
        }
        out.premultiplied = true;
        return true;
    case ImageFormat::Png:
        if (!PngCodec::decode(data, out, error)) {
            return false;
        }
        break;
    default:
        error = data.empty() ? "empty file" : "neither a texture file, a PNG nor a JPEG";
        return false;
    }
    // Texture files may already be premultiplied; multiplying by alpha a second time would darken
    // translucent pixels.
    if (!out.premultiplied) {
        TextureImage::premultiply(out.rgba);
        out.premultiplied = true;
    }
    return true;
}

// The browser build's JpegCodec: stb_image through StbImage (the desktop's is libjpeg,
// engine/render/JpegCodec.cpp). Greyscale and colour come out as opaque RGBA.
#include "engine/render/JpegCodec.h"

#include "engine/render/stb/StbImage.h"

bool JpegCodec::decode(const std::vector<uint8_t>& data, DecodedImage& out, std::string& error) {
    if (!looksLikeJpeg(data)) {
        error = "not a JPEG file";
        return false;
    }
    if (!StbImage::decode(data, "JPEG", out, error)) {
        return false;
    }
    out.premultiplied = true; // opaque
    return true;
}

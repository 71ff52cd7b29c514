#include "engine/render/JpegCodec.h"

#include "engine/render/TextureImage.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to
// decode() with the message instead of letting the library exit the process.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onFatalError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a corrupt byte libjpeg can step over) are not worth a log line per byte.
void onMessage(j_common_ptr, int) {}

} // namespace

bool JpegCodec::decode(const std::vector<uint8_t>& data, DecodedImage& out, std::string& error) {
    if (!looksLikeJpeg(data)) {
        error = "not a JPEG file";
        return false;
    }
    jpeg_decompress_struct info{};
    ErrorManager manager{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = onFatalError;
    manager.base.emit_message = onMessage;
    // The jump back skips destructors, so every object with one is made before setjmp;
    // after a jump only the decompressor needs destroying.
    DecodedImage image;
    std::vector<uint8_t> row;
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&info);
        error = manager.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > static_cast<JDIMENSION>(TextureImage::MAX_SIDE) ||
        info.image_height > static_cast<JDIMENSION>(TextureImage::MAX_SIDE)) {
        error = "image of " + std::to_string(info.image_width) + " x " +
                std::to_string(info.image_height) + " pixels; at most " +
                std::to_string(TextureImage::MAX_SIDE) + " a side";
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    row.resize(static_cast<size_t>(width) * 3);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* to = image.rgba.data() + y * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            to[x * 4 + 0] = row[static_cast<size_t>(x) * 3 + 0];
            to[x * 4 + 1] = row[static_cast<size_t>(x) * 3 + 1];
            to[x * 4 + 2] = row[static_cast<size_t>(x) * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out = std::move(image);
    return true;
}

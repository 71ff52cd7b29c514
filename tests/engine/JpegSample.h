// JPEG files made in memory for the codec tests: one colour, RGB or grey, with an optional
// application segment that pushes the frame header further into the file.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Runs the whole libjpeg compression sequence into memory and returns a copy of the result. For
// grey pictures `r` is the level, and `g` and `b` are ignored.
inline std::vector<uint8_t> encodeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                       bool grey = false, size_t padding = 0) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on an error, so there is no failure to return.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer makes libjpeg allocate one, which the caller must free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space to be set already.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (padding) {
        const std::vector<uint8_t> metadata(padding, 'x');
        // Markers must go between the start and the first scanline. One segment holds at most
        // 65533 bytes.
        jpeg_write_marker(&info, JPEG_APP0 + 1, metadata.data(), static_cast<unsigned>(padding));
    }
    // One row serves for the whole picture, since its colour is uniform.
    std::vector<uint8_t> row(static_cast<size_t>(width) * (grey ? 1 : 3));
    for (int x = 0; x < width; ++x) {
        if (grey) {
            row[static_cast<size_t>(x)] = r;
        } else {
            row[static_cast<size_t>(x) * 3 + 0] = r;
            row[static_cast<size_t>(x) * 3 + 1] = g;
            row[static_cast<size_t>(x) * 3 + 2] = b;
        }
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Pointer and size are final once compression has finished.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

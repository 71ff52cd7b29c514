// The browser build's font rasteriser is stb_truetype's.
#include "engine/scene/stb/StbFontFace.h"

std::unique_ptr<FontFace> FontFace::open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                         int pixelSize, std::string& error) {
    return StbFontFace::create(std::move(bytes), pixelSize, error);
}

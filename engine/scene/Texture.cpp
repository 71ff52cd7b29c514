/*
 * Builds textures from raw pixels, from an image file or from encoded bytes in memory. Each create
 * function makes a Texture, fills its mImage and passes the outcome to autoreleased, which returns
 * the object or drops it and returns null. Raw and decoded pixels go through updatePixels, while a
 * file hands over only its size and path, leaving the pixels for later.
 */
#include "engine/scene/Texture.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/render/ImageCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char* const kTag = "texture";

// Takes over the creator's reference: a failed texture is released at once, a good one is left to
// the autorelease pool, so a caller that keeps it has to retain it.
Texture* autoreleased(Texture* texture, bool ok) {
    if (!ok) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// Reads the format and size of the image file at `path`: its first bytes, or the whole
// file when a JPEG keeps its size further in.
bool readFileInfo(const std::string& path, ImageInfo& info, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> head(ImageCodec::HEAD_SIZE);
    head.resize(std::fread(head.data(), 1, head.size(), file));
    // A short read means the file has ended, so the parser is told that no more bytes will come.
    bool complete = head.size() < ImageCodec::HEAD_SIZE;
    bool needMore = false;
    bool ok = ImageCodec::readInfo(head.data(), head.size(), complete, info, needMore, error);
    if (!ok && needMore) {
        std::vector<uint8_t> rest(1 << 16);
        size_t got = 0;
        // Appends 64 KiB at a time until the file ends or the limit is reached; the limit is
        // checked before a chunk is added, so the last one may run past it.
        while ((got = std::fread(rest.data(), 1, rest.size(), file)) > 0 &&
               head.size() < Files::MAX_READ_SIZE) {
            head.insert(head.end(), rest.begin(), rest.begin() + static_cast<ptrdiff_t>(got));
        }
        ok = ImageCodec::readInfo(head.data(), head.size(), true, info, needMore, error);
    }
    std::fclose(file);
    return ok;
}

} // namespace

Texture* Texture::create(int width, int height, std::vector<uint8_t> rgba,
                         TextureImage::Alpha alpha) {
    auto* texture = new Texture();
    return autoreleased(texture, texture->updatePixels(width, height, std::move(rgba), alpha));
}

Texture* Texture::createFromFile(const std::string& path, const std::string& name) {
    ImageInfo info;
    std::string error;
    if (!readFileInfo(path, info, error)) {
        LOG_WARNING(kTag, "%s: cannot read the %s: %s", name.c_str(),
                    ImageCodec::formatName(info.format), error.c_str());
        return nullptr;
    }
    auto* texture = new Texture();
    texture->mName = name;
    return autoreleased(texture, texture->mImage.setFile(info.width, info.height, path, name));
}

Texture* Texture::createFromFileData(const std::vector<uint8_t>& data, const std::string& name) {
    DecodedImage image;
    std::string error;
    if (!ImageCodec::decode(data, image, error)) {
        // The format name is sniffed from the bytes again, because a failed decode leaves no
        // result to take it from.
        LOG_WARNING(kTag, "%s: cannot decode the %s: %s", name.c_str(),
                    ImageCodec::formatName(ImageCodec::sniff(data.data(), data.size())),
                    error.c_str());
        return nullptr;
    }
    auto* texture = new Texture();
    texture->mName = name;
    return autoreleased(texture,
                        texture->updatePixels(image.width, image.height, std::move(image.rgba),
                                              TextureImage::Alpha::Premultiplied));
}

bool Texture::updatePixels(int width, int height, std::vector<uint8_t> rgba,
                           TextureImage::Alpha alpha) {
    return mImage.setPixels(width, height, std::move(rgba), alpha);
}

void Texture::prefetch() const {
    const RenderBackend* backend = Stage::getInstance().getRenderer().getBackend();
    // Without a backend, or with one that reads no pixels, decoding would be wasted work.
    if (backend && backend->readsPixels()) {
        mImage.prefetch();
    }
}

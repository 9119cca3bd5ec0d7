/*
 * Creates RGBA textures, either blank or decoded from image bytes in memory, and reads or writes
 * single pixels as packed 32-bit numbers. The stb_image implementation is compiled here, without
 * its file functions. SetPixel and GetPixel share one index formula and one byte order, so a value
 * written comes back unchanged.
 */
#include "engine/Texture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "engine/Log.h"

namespace engine {

std::shared_ptr<Texture> Texture::Make(std::string name, int width, int height) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    // Sizes below 1 become 1: asking for 0 by 5 gives a 1 by 5 texture with 20 zero bytes, fully
    // transparent.
    t->width = width > 0 ? width : 1;
    t->height = height > 0 ? height : 1;
    t->rgba.assign(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4, 0);
    return t;
}

std::shared_ptr<Texture> Texture::FromEncoded(const std::string& name, const std::string& bytes) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb deliver four channels whatever the image holds, which is why the
    // copy below can count on w * h * 4 bytes.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        LogError("Texture '" + name + "' could not be read: " + stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return t;
}

void Texture::SetPixel(int x, int y, std::uint32_t c) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    // Rows follow one another, four bytes a pixel: at width 10, pixel (3, 2) starts at (2 * 10 +
    // 3) * 4 = 92.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    // Red sits in the top byte and alpha in the lowest: 0xFF800040 is stored as 255, 128, 0, 64.
    rgba[i] = static_cast<std::uint8_t>(c >> 24);
    rgba[i + 1] = static_cast<std::uint8_t>(c >> 16);
    rgba[i + 2] = static_cast<std::uint8_t>(c >> 8);
    rgba[i + 3] = static_cast<std::uint8_t>(c);
}

std::uint32_t Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    // Widened before shifting, since a byte would be promoted to a signed int and a large red
    // value would reach its sign bit.
    return (std::uint32_t(rgba[i]) << 24) | (std::uint32_t(rgba[i + 1]) << 16) |
           (std::uint32_t(rgba[i + 2]) << 8) | std::uint32_t(rgba[i + 3]);
}

}  // namespace engine

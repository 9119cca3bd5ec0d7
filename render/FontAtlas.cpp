#include "render/FontAtlas.h"

#include <vector>

namespace render {

GlTexture MakeFontTexture(const GlyphFont& font) {
    std::vector<std::uint8_t> rgba(font.coverage.size() * 4, 255);
    for (std::size_t i = 0; i < font.coverage.size(); ++i) {
        rgba[i * 4 + 3] = font.coverage[i];
    }
    GlTexture texture = MakeTexture(font.atlasWidth, font.atlasHeight, rgba.data());
    // Small text and far world text sample a smaller copy instead of skipping texels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kGlyphMipLevels);
    return texture;
}

}  // namespace render

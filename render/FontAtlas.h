#pragma once
#include "render/GlResources.h"
#include "render/TextLayout.h"

namespace render {

// The baked font and its texture, shared by the 3D text and the canvas.
struct FontAtlas {
    GlyphFont font;
    GlTexture texture;
    bool loaded = false;
};

// The texture of a baked font's coverage atlas, one channel (draw it as
// Texels::Coverage), with the mip levels small text samples; left bound.
GlTexture MakeFontTexture(const GlyphFont& font);

}  // namespace render

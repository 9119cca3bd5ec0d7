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

}  // namespace render

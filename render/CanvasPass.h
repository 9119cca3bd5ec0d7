#pragma once
#include <string_view>
#include <vector>

#include "render/UiGeometry.h"

namespace engine {
class Canvas;
}

namespace render {

class FlatBatch;
class GlCache;
struct FontAtlas;
struct Frame;

// The canvases over the scene, in screen pixels: images (simple, sliced, filled
// along a side or round the centre) and texts. A rect mask cuts what lies below
// it to its rect; a graphic that asks to show outside its masks is drawn only
// where they do not cover, so the mask becomes a hole in it (stencil).
class CanvasPass {
public:
    void Draw(Frame& frame, FlatBatch& batch, GlCache& cache, const FontAtlas& font);

private:
    std::vector<engine::Canvas*> canvases_;
    std::vector<UiQuad> quads_, rims_;
    std::vector<std::string_view> lines_;
};

}  // namespace render

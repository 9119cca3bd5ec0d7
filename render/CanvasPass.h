#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/UiGeometry.h"

namespace engine {
class Canvas;
struct CanvasElement;
class Text;
struct Texture;
}  // namespace engine

namespace render {

class FlatBatch;
class GlCache;
struct FontAtlas;
struct GlyphFont;
struct Frame;

// The canvases over the scene, in screen pixels: images (simple, sliced, filled
// along a side or round the centre) and texts. A rect mask cuts what lies below
// it to its rect; a graphic that asks to show outside its masks is drawn only
// where they do not cover, so the mask becomes a hole in it (stencil).
class CanvasPass {
public:
    void Draw(Frame& frame, FlatBatch& batch, GlCache& cache, const FontAtlas& font);

private:
    // A text's glyph quads as last laid out, kept while it shows unchanged: most
    // texts read the same from frame to frame.
    struct LaidOut {
        std::string text;
        float pixelSize = 0.0f, outline = 0.0f, outlineOpacity = 0.0f, bakeSize = 0.0f;
        engine::Rect rect;
        int alignment = 0;
        std::vector<UiQuad> quads;
        std::vector<std::uint32_t> codePoints;
        // One quad a glyph for the outline, each drawn from its glyph's rim.
        std::vector<UiQuad> rims;
        std::vector<std::shared_ptr<engine::Texture>> rimTextures;
        unsigned frame = 0;
    };
    const LaidOut& Layout(const engine::Text& text, const engine::CanvasElement& e,
                          const FontAtlas& atlas);
    // A glyph's rim at a width in atlas pixels and an opacity, white with the rim
    // as alpha, made on first use; with how far it reaches past the glyph's cell.
    struct Rim {
        std::shared_ptr<engine::Texture> texture;
        int pad = 0;
    };
    const Rim& RimOf(const GlyphFont& font, std::uint32_t codePoint, float width, float opacity);

    std::vector<engine::Canvas*> canvases_;
    std::vector<std::string_view> lines_;
    std::unordered_map<const engine::Text*, LaidOut> laidOut_;
    // By bake size, opacity in 64ths, width in quarter pixels and code point.
    std::unordered_map<std::uint64_t, Rim> rimsMade_;
    unsigned frame_ = 0;
};

}  // namespace render

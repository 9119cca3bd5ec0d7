#include "render/CanvasPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "render/FlatBatch.h"
#include "render/FontAtlas.h"
#include "render/Frame.h"
#include "render/Projection.h"

namespace render {

using engine::Color;
using engine::Vec4;

void CanvasPass::Draw(Frame& frame, FlatBatch& batch, GlCache& cache, const FontAtlas& atlas) {
    batch.Begin(frame,
                PixelOrthoMatrix(static_cast<float>(frame.width), static_cast<float>(frame.height)),
                false);
    SetBlend(Blend::Alpha);
    glDisable(GL_DEPTH_TEST);
    canvases_.clear();
    engine::Canvas::GetRootCanvases(canvases_);
    bool scissor = false;
    engine::Rect clip;
    std::array<UiQuad, 9> pieces;
    auto setClip = [&](bool on, const engine::Rect& r) {
        if (on == scissor && (!on || r == clip)) {
            return;
        }
        batch.Flush();
        scissor = on;
        clip = r;
        if (on) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.width))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    };
    auto flatQuad = [&](const engine::Rect& s, const engine::Rect& uv, const Vec4& col) {
        batch.PushQuad({s.x, s.y, 0.0f}, {s.xMax(), s.y, 0.0f}, {s.xMax(), s.yMax(), 0.0f},
                       {s.x, s.yMax(), 0.0f}, uv, col);
    };
    for (engine::Canvas* canvas : canvases_) {
        canvas->Rebuild();
        for (const engine::CanvasElement& e : canvas->elements()) {
            const engine::Graphic* g = e.graphic;
            if (g == nullptr) {
                continue;
            }
            const Color c = g->color();
            const Vec4 col{c.r, c.g, c.b, c.a * e.alpha};
            if (col.a <= 0.002f || e.rect.width <= 0.0f || e.rect.height <= 0.0f) {
                continue;
            }
            setClip(e.clipped, e.clip);
            if (g->graphicKind() == engine::GraphicKind::Image) {
                const auto* image = static_cast<const engine::Image*>(g);
                int tw = 0, th = 0;
                GLuint tex = 0;
                if (image->sprite() && !image->sprite()->texture.empty()) {
                    tex = cache.Texture(image->sprite()->texture, &tw, &th);
                }
                batch.UseTexture(tex != 0 ? tex : cache.white());
                const ImageShape shape = ShapeOf(*image, e.rect, e.pixelScale, tw, th);
                const int n = BuildImageQuads(shape, pieces);
                for (int i = 0; i < n; ++i) {
                    flatQuad(pieces[static_cast<std::size_t>(i)].screen,
                             pieces[static_cast<std::size_t>(i)].uv, col);
                }
            } else if (g->graphicKind() == engine::GraphicKind::Text && atlas.loaded) {
                const auto* text = static_cast<const engine::Text*>(g);
                batch.UseTexture(atlas.texture.get());
                quads_.clear();
                LayoutText(atlas.font, text->text(),
                           static_cast<float>(text->fontSize()) * e.pixelScale.y, e.rect,
                           text->alignment(), true, quads_, lines_);
                for (const UiQuad& q : quads_) {
                    flatQuad(q.screen, q.uv, col);
                }
            }
        }
    }
    batch.Flush();
    setClip(false, {});
    glEnable(GL_DEPTH_TEST);
}

}  // namespace render

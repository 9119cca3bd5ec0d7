/*
 * Draws the text meshes of the world as coverage-textured quads through the shared flat batch.
 * Draw walks the renderer list twice, first for depth-tested texts and then for those on top, and
 * hands each match to Add. Add lays the string out in local space, moves the quad corners to world
 * space and pushes them. The two layout vectors are members, so their storage is reused from one
 * text to the next.
 */
#include "render/TextPass.h"

#include <GLES3/gl3.h>

#include "engine/Transform.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/TextMesh.h"
#include "render/FlatBatch.h"
#include "render/FontAtlas.h"
#include "render/Frame.h"
#include "render/Posed.h"

namespace render {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

void TextPass::Draw(engine::RenderWorld& world, Frame& frame, FlatBatch& batch,
                    const FontAtlas& atlas, const PoseTable& pose) {
    if (!atlas.loaded) {
        return;
    }
    batch.UseCoverage(atlas.texture.get());
    // Texts in the scene first; then the signs drawn over everything.
    for (const bool onTop : {false, true}) {
        if (onTop) {
            // The scene texts have to be submitted while the depth test is still on, so the batch
            // is emptied before the state changes.
            batch.Flush();
            SetEnabled(GL_DEPTH_TEST, false);
        }
        for (engine::Renderer* r : world.renderers()) {
            if (r->kind() != engine::Renderer::Kind::Text || !r->ShouldDraw()) {
                continue;
            }
            auto* tm = static_cast<engine::TextMesh*>(r);
            if (tm->drawnOnTop() != onTop) {
                continue;
            }
            Add(*tm, frame, batch, atlas, pose);
        }
    }
    batch.Flush();
    SetEnabled(GL_DEPTH_TEST, true);
}

void TextPass::Add(const engine::TextMesh& text, const Frame& frame, FlatBatch& batch,
                   const FontAtlas& atlas, const PoseTable& pose) {
    const engine::TextMesh* tm = &text;
    // Without this the previous text's quads would be pushed again with this text's matrix.
    quads_.clear();
    // Laid out in the object's xy plane, metres per em as the glyph height.
    const float size = tm->characterSize() * static_cast<float>(tm->fontSize()) * 0.1f;
    LayoutText(atlas.font, tm->text(), size, {0.0f, 0.0f, 0.0f, 0.0f}, tm->anchor(), false, quads_,
               lines_);
    Mat4 m = pose.DrawMatrix(tm->transform());
    // Seen from behind, the text is mirrored back so it still reads left to right.
    if (glm::dot(-Vec3(m[2]), frame.cameraPos - Vec3(m[3])) < 0.0f) {
        m[0] = -m[0];
    }
    const engine::Color c = tm->color();
    const Vec4 col{c.r, c.g, c.b, c.a};
    for (const UiQuad& q : quads_) {
        auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
        batch.PushQuad(at(q.screen.x, q.screen.y), at(q.screen.xMax(), q.screen.y),
                       at(q.screen.xMax(), q.screen.yMax()), at(q.screen.x, q.screen.yMax()), q.uv,
                       col, Texels::Coverage);
    }
}

}  // namespace render

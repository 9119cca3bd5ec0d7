/*
 * Walks the root canvases element by element and turns images and texts into screen-space quads
 * and triangles pushed to a FlatBatch. Clipping is GL state, a scissor for the inside of a mask
 * and a stencil for the outside, so the batch is flushed before that state changes. Texts pass
 * through Layout, which caches glyph quads per text, and RimOf, which caches baked outline
 * textures per glyph. A frame counter raised by Draw decides which layouts are kept; rims stay as
 * long as the pass does.
 */
#include "render/CanvasPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/Texture.h"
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

// Returns the cached layout when everything it was made from is unchanged, else rebuilds it in
// place. The reference points into laidOut_ and holds until Draw erases the entry, since an
// unordered_map does not move its elements when it grows.
const CanvasPass::LaidOut& CanvasPass::Layout(const engine::Text& text,
                                              const engine::CanvasElement& e,
                                              const FontAtlas& atlas) {
    const float size = static_cast<float>(text.fontSize()) * e.pixelScale.y;
    const float outline = text.outlineWidth() * e.pixelScale.y;
    const int alignment = static_cast<int>(text.alignment());
    // Keyed by the text's address, but only what it was laid out from decides: a
    // new text where a gone one was, reading the same, lays out the same.
    LaidOut& l = laidOut_[&text];
    // Marked before the early return, so that a reused layout also survives the sweep at the end
    // of Draw.
    l.frame = frame_;
    const float opacity = text.outlineColor().a;
    // The text's colour and the outline's red, green and blue are not compared, because they are
    // applied when drawing. The outline's opacity is, because it is baked into the rim textures.
    if (l.pixelSize == size && l.outline == outline && l.outlineOpacity == opacity &&
        l.alignment == alignment && l.rect == e.rect && l.bakeSize == atlas.font.bakeSize &&
        l.text == text.text()) {
        return l;
    }
    l.text = text.text();
    l.pixelSize = size;
    l.outline = outline;
    l.outlineOpacity = opacity;
    l.alignment = alignment;
    l.rect = e.rect;
    l.bakeSize = atlas.font.bakeSize;
    l.quads.clear();
    l.codePoints.clear();
    l.rims.clear();
    l.rimTextures.clear();
    LayoutText(atlas.font, text.text(), size, e.rect, text.alignment(), true, l.quads, lines_,
               l.codePoints);
    if (outline > 0.0f && atlas.font.bakeSize > 0.0f) {
        // Atlas pixels to screen pixels; the rim's width is baked in atlas pixels.
        const float scale = size / atlas.font.bakeSize;
        // quads and codePoints run in parallel. rims can be shorter than both, since glyphs
        // without a rim are skipped, so rims pairs up with rimTextures only.
        for (std::size_t i = 0; i < l.quads.size(); ++i) {
            // For text of 30 pixels from a bake of 60, scale is 0.5: an outline of 2 screen pixels
            // is asked for as 4 atlas pixels, and a pad of 6 grows the quad by 3 screen pixels on
            // each side.
            const Rim& rim = RimOf(atlas.font, l.codePoints[i], outline / scale, opacity);
            if (rim.texture == nullptr) {
                continue;
            }
            const float grow = static_cast<float>(rim.pad) * scale;
            const engine::Rect& g = l.quads[i].screen;
            // A rim has a texture to itself, so its quad takes the full 0 to 1 range.
            l.rims.push_back(
                {{g.x - grow, g.y - grow, g.width + 2.0f * grow, g.height + 2.0f * grow},
                 {0.0f, 0.0f, 1.0f, 1.0f}});
            l.rimTextures.push_back(rim.texture);
        }
    }
    return l;
}

// Rounds the width to quarters and the opacity to 64ths, so that nearly equal outlines share a
// texture, and bakes only when the resulting key is new. Entries are never erased, so the
// reference stays good while the map grows.
const CanvasPass::Rim& CanvasPass::RimOf(const GlyphFont& font, std::uint32_t codePoint,
                                         float width, float opacity) {
    // Code points take 21 bits, widths (in quarters, up to 1023) 10, opacities 7.
    const auto quarters =
        static_cast<std::uint64_t>(std::clamp(std::lround(width * 4.0f), 0L, 1023L));
    const auto sixtyfourths =
        static_cast<std::uint64_t>(std::clamp(std::lround(opacity * 64.0f), 0L, 64L));
    const auto bake = static_cast<std::uint64_t>(std::lround(font.bakeSize));
    // The code point sits in bits 0 to 20, the quarters in 21 to 30, the opacity in 31 to 37 and
    // the bake size from 40 up. A width of 1.5 is stored as 6, an opacity of 0.5 as 32. The clamps
    // above keep a field from spilling into the next.
    const std::uint64_t key = bake << 40 | sixtyfourths << 31 | quarters << 21 | codePoint;
    auto it = rimsMade_.find(key);
    if (it != rimsMade_.end()) {
        return it->second;
    }
    // The entry exists before the bake, so a glyph that yields no rim is remembered with a null
    // texture and is not baked again.
    Rim& rim = rimsMade_[key];
    // Baked from the rounded values and not from the arguments, so the picture depends on nothing
    // the key leaves out.
    const GlyphRim baked = BakeGlyphRim(font, codePoint, static_cast<float>(quarters) / 4.0f,
                                        static_cast<float>(sixtyfourths) / 64.0f);
    if (baked.width > 0) {
        rim.pad = baked.pad;
        // Named by the whole key: the texture cache knows a made texture by its name.
        rim.texture =
            engine::Texture::Make("rim " + std::to_string(key), baked.width, baked.height);
        // The loop writes four bytes for each coverage value, so rgba has to hold four times as
        // many bytes as there are values.
        std::uint8_t* px = rim.texture->rgba.data();
        for (const std::uint8_t a : baked.coverage) {
            *px++ = 255;
            *px++ = 255;
            *px++ = 255;
            *px++ = a;
        }
    }
    return rim;
}

// Draws in element order with the depth test off, so later graphics cover earlier ones. On return
// the scissor and stencil tests are off and the depth test is on.
void CanvasPass::Draw(Frame& frame, FlatBatch& batch, GlCache& cache, const FontAtlas& atlas) {
    ++frame_;
    batch.Begin(frame,
                PixelOrthoMatrix(static_cast<float>(frame.width), static_cast<float>(frame.height)),
                false);
    SetBlend(Blend::Alpha);
    SetEnabled(GL_DEPTH_TEST, false);
    canvases_.clear();
    engine::Canvas::GetRootCanvases(canvases_);
    // scissor and stencil mirror the GL state from here on. Both tests are expected to be off on
    // entry: nothing switches them off while the mirrors say false.
    bool scissor = false;
    engine::Rect clip;
    // Graphics shown only outside their masks test the stencil, which holds 1
    // inside the rect last written there.
    bool stencil = false;
    bool stencilWritten = false;
    engine::Rect stencilRect;
    std::array<UiQuad, 9> pieces;
    std::array<UiVertex, kRadialFillMaxVertices> fan;
    // Quads already queued must be drawn under the scissor they were pushed with, so a change
    // flushes first. An unchanged state returns early, which keeps the batch together. Width and
    // height are held at zero or more because glScissor rejects negative sizes.
    auto setClip = [&](bool on, const engine::Rect& r) {
        if (on == scissor && (!on || r == clip)) {
            return;
        }
        batch.Flush();
        scissor = on;
        clip = r;
        if (on) {
            SetEnabled(GL_SCISSOR_TEST, true);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.width))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.height))));
        } else {
            SetEnabled(GL_SCISSOR_TEST, false);
        }
    };
    // Marks r in the stencil with two clears, 0 over the whole buffer and then 1 inside r, relying
    // on glClear being cut by the scissor. The marks are reused while the same rect is asked for.
    auto setOutside = [&](bool on, const engine::Rect& r) {
        if (on && (!stencilWritten || !(r == stencilRect))) {
            batch.Flush();
            // Switched off through setClip so that its mirror stays right; the raw scissor calls
            // below end with the test off again.
            setClip(false, {});
            SetEnabled(GL_STENCIL_TEST, false);
            // glClear obeys the stencil write mask, which an earlier masked graphic may have left
            // at zero.
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            SetEnabled(GL_SCISSOR_TEST, true);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.width))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.height))));
            glClearStencil(1);
            glClear(GL_STENCIL_BUFFER_BIT);
            SetEnabled(GL_SCISSOR_TEST, false);
            glClearStencil(0);
            stencilWritten = true;
            stencilRect = r;
            // The test was disabled above, so the mirror must say so, or the code below would not
            // turn it back on.
            stencil = false;
        }
        if (on == stencil) {
            return;
        }
        batch.Flush();
        stencil = on;
        if (on) {
            SetEnabled(GL_STENCIL_TEST, true);
            // Passes where the stored value is not 1, that is outside the rect. Keeping values and
            // masking writes leaves the marks whole for the next graphic.
            glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glStencilMask(0x00);
        } else {
            SetEnabled(GL_STENCIL_TEST, false);
        }
    };
    auto flatQuad = [&](const engine::Rect& s, const engine::Rect& uv, const Vec4& col,
                        Texels texels = Texels::Color) {
        batch.PushQuad({s.x, s.y, 0.0f}, {s.xMax(), s.y, 0.0f}, {s.xMax(), s.yMax(), 0.0f},
                       {s.x, s.yMax(), 0.0f}, uv, col, texels);
    };
    if (atlas.loaded) {
        batch.UseCoverage(atlas.texture.get());
    }
    for (engine::Canvas* canvas : canvases_) {
        canvas->Rebuild();
        for (const engine::CanvasElement& e : canvas->elements()) {
            const engine::Graphic* g = e.graphic;
            if (g == nullptr) {
                continue;
            }
            const Color c = g->color();
            const Vec4 col{c.r, c.g, c.b, c.a * e.alpha};
            // An alpha of 0.002 is about half a step of an 8-bit channel, so what is skipped here
            // would hardly show.
            if (col.a <= 0.002f || e.rect.width <= 0.0f || e.rect.height <= 0.0f) {
                continue;
            }
            // Inside the masks is a rect intersection, which the scissor cuts exactly;
            // outside them is the rest of the screen, which the stencil keeps.
            const bool outside =
                e.clipped && g->maskInteraction() == engine::MaskInteraction::Outside;
            if (outside) {
                setOutside(true, e.clip);
                // A scissor left on by an earlier graphic would cut this one, which has to reach
                // the rest of the screen.
                setClip(false, {});
            } else {
                setOutside(false, {});
                setClip(e.clipped, e.clip);
            }
            if (g->graphicKind() == engine::GraphicKind::Image) {
                const auto* image = static_cast<const engine::Image*>(g);
                TextureRegion region;
                if (image->sprite() && !image->sprite()->texture.empty()) {
                    const int uploads = cache.uploads();
                    region = cache.Texture(image->sprite()->texture);
                    // A changed upload count means the cache may have bound a texture itself, so
                    // the binding the batch remembers can be out of date.
                    if (cache.uploads() != uploads) {
                        batch.ForgetTextureBinding();
                    }
                }
                // A plain block (or a sprite whose texture is missing) is white.
                const bool plain = region.texture == 0;
                if (plain) {
                    region = cache.whiteRegion();
                }
                batch.UseTexture(region.texture);
                // A plain image passes a size of 0 by 0, so the white region's own size does not
                // influence the shape.
                const ImageShape shape =
                    ShapeOf(*image, e.rect, e.pixelScale, plain ? 0 : region.width,
                            plain ? 0 : region.height);
                if (shape.type == engine::ImageType::Filled &&
                    shape.fillMethod == engine::FillMethod::Radial360) {
                    const int v = BuildRadialFill(shape, fan);
                    auto corner = [&](const UiVertex& u) {
                        // Texture rows run down while uv y runs up.
                        const engine::Vec2 uv = region.Map(u.uv);
                        return FlatVertex{{u.screen.x, u.screen.y, 0.0f}, {uv.x, 1.0f - uv.y}, col};
                    };
                    // v counts vertices, three to a triangle: v = 6 gives i = 0 and 3.
                    for (int i = 0; i + 2 < v; i += 3) {
                        batch.PushTriangle(corner(fan[static_cast<std::size_t>(i)]),
                                           corner(fan[static_cast<std::size_t>(i + 1)]),
                                           corner(fan[static_cast<std::size_t>(i + 2)]));
                    }
                    continue;
                }
                const int n = BuildImageQuads(shape, pieces);
                for (int i = 0; i < n; ++i) {
                    flatQuad(pieces[static_cast<std::size_t>(i)].screen,
                             region.Map(pieces[static_cast<std::size_t>(i)].uv), col);
                }
            } else if (g->graphicKind() == engine::GraphicKind::Text && atlas.loaded) {
                const auto* text = static_cast<const engine::Text*>(g);
                const LaidOut& l = Layout(*text, e, atlas);
                if (!l.rims.empty()) {
                    const Color oc = text->outlineColor();
                    // The rim's own opacity is in its texture.
                    const Vec4 rim{oc.r, oc.g, oc.b, col.a};
                    // The rims are pushed before all of the text's glyphs, so an outline cannot
                    // cover a neighbouring letter.
                    for (std::size_t i = 0; i < l.rims.size(); ++i) {
                        const int uploads = cache.uploads();
                        const TextureRegion region = cache.Texture(l.rimTextures[i]);
                        if (cache.uploads() != uploads) {
                            batch.ForgetTextureBinding();
                        }
                        if (region.texture == 0) {
                            continue;
                        }
                        batch.UseTexture(region.texture);
                        flatQuad(l.rims[i].screen, region.Map(l.rims[i].uv), rim);
                    }
                }
                for (const UiQuad& q : l.quads) {
                    // These sample the atlas given to UseCoverage before the loop, so no
                    // UseTexture call is needed here.
                    flatQuad(q.screen, q.uv, col, Texels::Coverage);
                }
            }
        }
    }
    // Needed although both lambdas below can flush: they return early when their test is already
    // off.
    batch.Flush();
    setClip(false, {});
    setOutside(false, {});
    // Only a stencil written here has its write mask changed.
    if (stencilWritten) {
        glStencilMask(0xFF);
    }
    SetEnabled(GL_DEPTH_TEST, true);
    // Texts not drawn this frame are let go.
    std::erase_if(laidOut_, [this](const auto& entry) { return entry.second.frame != frame_; });
}

}  // namespace render

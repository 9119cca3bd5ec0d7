#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui/Text.h"
#include "render/UiGeometry.h"

namespace engine {
class Canvas;
class Resources;
}  // namespace engine

namespace render {

// The game's font in the resource folder: a subset holding exactly the
// characters of the game's texts (OpenType with CFF outlines).
inline constexpr const char* kGameFontPath = "Fonts/GameFont.otf";

// Empty atlas pixels around each glyph, so the atlas's smaller mip levels do not
// blend a neighbour's ink into a glyph's edge.
inline constexpr int kGlyphPadding = 4;
// The mip levels the padding keeps clean (1/2 and 1/4 size): a text drawn at a
// quarter of the bake size still samples only its own glyph.
inline constexpr int kGlyphMipLevels = 2;

// The font file a baked font keeps for what it looks up later (kerning).
struct FontFace;

// One character of a baked font: its box relative to the pen on the baseline
// (y up), its advance, and where it sits in the atlas (uv y up).
struct Glyph {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float advance = 0.0f;
    engine::Rect uv;
};

// A font baked at one pixel size into a coverage atlas (rows from the top), with
// every character the font file has and the kerning between them.
struct GlyphFont {
    float bakeSize = 0.0f;
    float ascent = 0.0f;
    // Below the baseline: negative.
    float descent = 0.0f;
    float lineGap = 0.0f;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<std::uint8_t> coverage;

    bool Has(std::uint32_t codePoint) const { return glyphs.count(codePoint) != 0; }
    // The glyph for a code point. One the font lacks is left out: an empty box
    // with the width of a space, reported in the log the first time it is asked for.
    const Glyph& Get(std::uint32_t codePoint) const;
    float LineHeight(float pixelSize) const;
    // The pen adjustment from `left` to `right` at the bake size; 0 when none or
    // when either is not in the font. A baked font reads a pair from the font
    // file the first time it is asked for and keeps the answer.
    float Kerning(std::uint32_t left, std::uint32_t right) const;
    // Sets a pair's adjustment at the bake size, for a font made by hand.
    void SetKerning(std::uint32_t left, std::uint32_t right, float adjustment);
    static std::uint64_t PairKey(std::uint32_t left, std::uint32_t right) {
        return static_cast<std::uint64_t>(left) << 32 | right;
    }

private:
    friend bool BakeGlyphFont(const std::string& bytes, float bakeSize, GlyphFont& font);

    // The file the font was baked from; none for a font made by hand.
    std::shared_ptr<const FontFace> face_;
    // Pairs asked for so far (left << 32 | right), unkerned ones too, at the bake size.
    mutable std::unordered_map<std::uint64_t, float> kerning_;
    mutable Glyph missing_;
    mutable std::unordered_set<std::uint32_t> reported_;
};

// Bakes an OpenType font (TrueType or CFF outlines) from its bytes; false (font
// untouched) when they are not one.
bool BakeGlyphFont(const std::string& bytes, float bakeSize, GlyphFont& font);
// Bakes a font file; false (font untouched) when the file is missing or bad.
bool LoadGlyphFont(const std::string& path, float bakeSize, GlyphFont& font);
// How many screen pixels a canvas unit of text takes: the largest scale of the
// root canvases, or without any the screen's size against the 1080x1920
// reference (the geometric mean of width and height). `roots` is scratch space.
float TextScaleFor(int screenWidth, int screenHeight, std::vector<engine::Canvas*>& roots);
// The bake size (line height in atlas pixels) that keeps text sharp at a text
// scale: the layouts' big captions are about 96 canvas units, so they are baked
// at that size scaled, in steps of 16 so a small resize keeps the atlas; smaller
// text samples the atlas's mip levels.
float FontBakeSize(float textScale);
// Bakes the game's font from the resource folder; false (with a log line) when
// it is missing or bad.
bool LoadGameFont(const engine::Resources& resources, float bakeSize, GlyphFont& font);

// Next code point of UTF-8 text from `i`, moving `i` past it; bad bytes read as U+FFFD.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i);

// Pen width of a piece of text at a pixel size.
float MeasureText(const GlyphFont& font, std::string_view text, float pixelSize);

// Lays the text out in `rect` at `pixelSize` pixels per em, lines broken at '\n'
// and, when `wrap`, between words that would pass the rect's width. Anchored as
// the canvas text is; a zero-size rect anchors at its corner point. Appends one
// quad per visible glyph; `lines` is scratch space kept between calls.
void LayoutText(const GlyphFont& font, std::string_view text, float pixelSize,
                const engine::Rect& rect, engine::TextAnchor anchor, bool wrap,
                std::vector<UiQuad>& out, std::vector<std::string_view>& lines);

// Lays the text out as LayoutText does, and appends each visible glyph's code
// point to `codePoints`, one per quad.
void LayoutText(const GlyphFont& font, std::string_view text, float pixelSize,
                const engine::Rect& rect, engine::TextAnchor anchor, bool wrap,
                std::vector<UiQuad>& out, std::vector<std::string_view>& lines,
                std::vector<std::uint32_t>& codePoints);

// A glyph's rim `width` atlas pixels wide: what eight copies of the glyph pushed
// out to the sides and the diagonals would cover, each `opacity` opaque, drawn
// one over another (so one quad of it draws what eight did). Rows from the top,
// `pad` pixels wider than the glyph's cell in the atlas on each side; empty for a
// glyph with no cell.
struct GlyphRim {
    int width = 0, height = 0, pad = 0;
    std::vector<std::uint8_t> coverage;
};
GlyphRim BakeGlyphRim(const GlyphFont& font, std::uint32_t codePoint, float width,
                      float opacity = 1.0f);

}  // namespace render

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui/Text.h"
#include "render/UiGeometry.h"

namespace engine {
class Resources;
}

namespace render {

// The game's font in the resource folder: a subset holding exactly the
// characters of the game's texts (OpenType with CFF outlines).
inline constexpr const char* kGameFontPath = "Fonts/GameFont.otf";

// One character of a baked font: its box relative to the pen on the baseline
// (y up), its advance, and where it sits in the atlas (uv y up).
struct Glyph {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float advance = 0.0f;
    engine::Rect uv;
};

// A font baked at one pixel size into a coverage atlas (rows from the top), with
// every character the font file has.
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

private:
    mutable Glyph missing_;
    mutable std::unordered_set<std::uint32_t> reported_;
};

// Bakes an OpenType font (TrueType or CFF outlines) from its bytes; false (font
// untouched) when they are not one.
bool BakeGlyphFont(const std::string& bytes, float bakeSize, GlyphFont& font);
// Bakes a font file; false (font untouched) when the file is missing or bad.
bool LoadGlyphFont(const std::string& path, float bakeSize, GlyphFont& font);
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

}  // namespace render

#include "render/TextLayout.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace render {

const Glyph& GlyphFont::Get(std::uint32_t cp) const {
    // Dashes outside the baked range still read as dashes.
    if (cp == 0x2013u || cp == 0x2014u || cp == 0x2212u) {
        cp = '-';
    }
    if (cp < static_cast<std::uint32_t>(kFirst) ||
        cp >= static_cast<std::uint32_t>(kFirst + kCount)) {
        cp = '?';
    }
    return glyphs[cp - kFirst];
}

float GlyphFont::LineHeight(float pixelSize) const {
    if (bakeSize <= 0.0f) {
        return pixelSize;
    }
    return (ascent - descent + lineGap) * pixelSize / bakeSize;
}

bool LoadGlyphFont(const std::string& path, float bakeSize, GlyphFont& font) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    stbtt_fontinfo info;
    if (bytes.empty() ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        return false;
    }
    const int w = 512, h = 512;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
    stbtt_bakedchar baked[GlyphFont::kCount];
    if (stbtt_BakeFontBitmap(bytes.data(), 0, bakeSize, pixels.data(), w, h, GlyphFont::kFirst,
                             GlyphFont::kCount, baked) == 0) {
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font.bakeSize = bakeSize;
    font.ascent = static_cast<float>(ascent) * scale;
    font.descent = static_cast<float>(descent) * scale;
    font.lineGap = static_cast<float>(gap) * scale;
    for (int i = 0; i < GlyphFont::kCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = font.glyphs[static_cast<std::size_t>(i)];
        const float gw = static_cast<float>(b.x1 - b.x0);
        const float gh = static_cast<float>(b.y1 - b.y0);
        g.x0 = b.xoff;
        g.x1 = b.xoff + gw;
        g.y1 = -b.yoff;
        g.y0 = -b.yoff - gh;
        g.advance = b.xadvance;
        // Atlas rows run from the top; uv y runs up.
        g.uv = {static_cast<float>(b.x0) / w, 1.0f - static_cast<float>(b.y1) / h, gw / w, gh / h};
    }
    font.atlasWidth = w;
    font.atlasHeight = h;
    font.coverage = std::move(pixels);
    return true;
}

std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) {
        return c;
    }
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
    if (extra < 0) {
        return '?';
    }
    std::uint32_t cp = c & (0x3fu >> extra);
    while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3fu);
    }
    return cp;
}

float MeasureText(const GlyphFont& font, std::string_view text, float pixelSize) {
    if (font.bakeSize <= 0.0f) {
        return 0.0f;
    }
    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        pen += font.Get(NextCodePoint(text, i)).advance;
    }
    return pen * pixelSize / font.bakeSize;
}

namespace {

void BreakLines(const GlyphFont& font, std::string_view text, float pixelSize, float maxWidth,
                bool wrap, std::vector<std::string_view>& lines) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        while (wrap && maxWidth > 0.0f && MeasureText(font, line, pixelSize) > maxWidth) {
            // Break at the last space that still fits; a single long word stays whole.
            std::size_t cut = std::string_view::npos;
            for (std::size_t sp = line.find(' '); sp != std::string_view::npos;
                 sp = line.find(' ', sp + 1)) {
                if (MeasureText(font, line.substr(0, sp), pixelSize) > maxWidth) {
                    break;
                }
                cut = sp;
            }
            if (cut == std::string_view::npos || cut == 0) {
                break;
            }
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut + 1);
        }
        lines.push_back(line);
        start = end + 1;
    }
}

}  // namespace

void LayoutText(const GlyphFont& font, std::string_view text, float pixelSize,
                const engine::Rect& rect, engine::TextAnchor anchor, bool wrap,
                std::vector<UiQuad>& out, std::vector<std::string_view>& lines) {
    lines.clear();
    if (font.bakeSize <= 0.0f || pixelSize <= 0.0f || text.empty()) {
        return;
    }
    BreakLines(font, text, pixelSize, rect.width, wrap, lines);
    const float scale = pixelSize / font.bakeSize;
    const float lineHeight = font.LineHeight(pixelSize);
    const float total = lineHeight * static_cast<float>(lines.size());
    const int a = static_cast<int>(anchor);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    float top = rect.yMax();
    if (row == 1) {
        top = rect.y + rect.height * 0.5f + total * 0.5f;
    } else if (row == 2) {
        top = rect.y + total;
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string_view line = lines[l];
        const float width = MeasureText(font, line, pixelSize);
        float pen = rect.x;
        if (column == 1) {
            pen = rect.x + (rect.width - width) * 0.5f;
        } else if (column == 2) {
            pen = rect.xMax() - width;
        }
        const float baseline = top - font.ascent * scale - lineHeight * static_cast<float>(l);
        for (std::size_t i = 0; i < line.size();) {
            const Glyph& g = font.Get(NextCodePoint(line, i));
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                out.push_back({engine::Rect::MinMax({pen + g.x0 * scale, baseline + g.y0 * scale},
                                                    {pen + g.x1 * scale, baseline + g.y1 * scale}),
                               g.uv});
            }
            pen += g.advance * scale;
        }
    }
}

}  // namespace render

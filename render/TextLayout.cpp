#include "render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace render {

namespace {

std::string Utf8(std::uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return out;
}

std::uint32_t Be32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// The font reader trusts the offsets inside a file, so a file is only handed to
// it when it is a single OpenType font whose tables all lie inside it.
bool LooksLikeOpenType(const std::string& b) {
    if (b.size() < 12) {
        return false;
    }
    const std::uint32_t tag = Be32(b, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4f54544fu /* OTTO */) {
        return false;
    }
    const std::size_t tables = Be32(b, 4) >> 16;
    if (tables == 0 || 12 + tables * 16 > b.size()) {
        return false;
    }
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t at = 12 + t * 16;
        const std::uint64_t offset = Be32(b, at + 8);
        const std::uint64_t length = Be32(b, at + 12);
        if (offset + length > b.size()) {
            return false;
        }
    }
    return true;
}

// The code points from U+0020 to U+FFFF the font has a glyph for, in order, the
// space always among them. Read off the ranges of the font's character map, so
// only code points inside a range are looked up, not all 65k.
std::vector<int> MappedCodePoints(const stbtt_fontinfo& info, std::size_t size) {
    const unsigned char* d = info.data;
    const auto at = static_cast<std::size_t>(info.index_map);
    // Reads past the end of the file give 0, which ends every loop below.
    auto u16 = [&](std::size_t o) -> std::uint32_t {
        return o + 2 <= size ? static_cast<std::uint32_t>(d[o]) << 8 | d[o + 1] : 0u;
    };
    auto u32 = [&](std::size_t o) -> std::uint32_t { return u16(o) << 16 | u16(o + 2); };
    // Inclusive ranges; a code point outside all of them has no glyph.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges{{' ', ' '}};
    switch (u16(at)) {
        case 0:  // one byte per code point below the table's end
            if (const std::uint32_t length = u16(at + 2); length > 6) {
                ranges.push_back({0, length - 7});
            }
            break;
        case 6:  // one run of code points
            if (const std::uint32_t count = u16(at + 8); count > 0) {
                ranges.push_back({u16(at + 6), u16(at + 6) + count - 1});
            }
            break;
        case 4: {  // segments: end codes, a pad, then start codes
            const std::size_t segments = u16(at + 6) / 2;
            for (std::size_t i = 0; i < segments && at + 16 + (segments + i) * 2 + 2 <= size; ++i) {
                ranges.push_back({u16(at + 16 + (segments + i) * 2), u16(at + 14 + i * 2)});
            }
            break;
        }
        case 12:
        case 13: {  // groups of start, end and glyph
            const std::size_t groups = u32(at + 12);
            for (std::size_t i = 0; i < groups && at + 16 + i * 12 + 8 <= size; ++i) {
                ranges.push_back({u32(at + 16 + i * 12), u32(at + 20 + i * 12)});
            }
            break;
        }
        default:  // the reader maps nothing else
            break;
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<int> out;
    std::uint32_t next = 0x20;  // the first code point not yet looked at
    for (auto [first, last] : ranges) {
        first = std::max(first, next);
        last = std::min<std::uint32_t>(last, 0xffff);
        for (std::uint32_t cp = first; cp <= last; ++cp) {
            if (cp == ' ' || stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0) {
                out.push_back(static_cast<int>(cp));
            }
        }
        next = std::max(next, last + 1);
    }
    return out;
}

}  // namespace

struct FontFace {
    std::string bytes;
    stbtt_fontinfo info{};
    // Font units to pixels at the bake size.
    float scale = 0.0f;
    // Whether the file has pair adjustments at all.
    bool kerns = false;
};

const Glyph& GlyphFont::Get(std::uint32_t cp) const {
    if (auto it = glyphs.find(cp); it != glyphs.end()) {
        return it->second;
    }
    if (reported_.insert(cp).second) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        const bool printable = cp >= 0x20 && cp != 0x7f && cp != 0xfffd;
        engine::LogWarning(std::string("TextLayout: the font has no glyph for ") + code +
                           (printable ? " \"" + Utf8(cp) + "\"" : std::string()) +
                           "; it is left out");
    }
    // Left out, but it keeps a space's room so the words around it stay apart.
    auto space = glyphs.find(' ');
    missing_ = Glyph{};
    missing_.advance = space != glyphs.end() ? space->second.advance : bakeSize * 0.3f;
    return missing_;
}

float GlyphFont::Kerning(std::uint32_t left, std::uint32_t right) const {
    const std::uint64_t key = PairKey(left, right);
    if (auto it = kerning_.find(key); it != kerning_.end()) {
        return it->second;
    }
    if (face_ == nullptr || !face_->kerns) {
        return 0.0f;
    }
    float k = 0.0f;
    if (Has(left) && Has(right)) {
        const stbtt_fontinfo& info = face_->info;
        const int units =
            stbtt_GetGlyphKernAdvance(&info, stbtt_FindGlyphIndex(&info, static_cast<int>(left)),
                                      stbtt_FindGlyphIndex(&info, static_cast<int>(right)));
        k = static_cast<float>(units) * face_->scale;
    }
    kerning_.emplace(key, k);
    return k;
}

void GlyphFont::SetKerning(std::uint32_t left, std::uint32_t right, float adjustment) {
    kerning_[PairKey(left, right)] = adjustment;
}

float TextScaleFor(int screenWidth, int screenHeight, std::vector<engine::Canvas*>& roots) {
    roots.clear();
    engine::Canvas::GetRootCanvases(roots);
    float scale = 0.0f;
    for (const engine::Canvas* c : roots) {
        scale = std::max(scale, c->scaleFactor());
    }
    if (scale > 0.0f || screenWidth <= 0 || screenHeight <= 0) {
        return scale;
    }
    return std::sqrt(static_cast<float>(screenWidth) / 1080.0f * static_cast<float>(screenHeight) /
                     1920.0f);
}

float FontBakeSize(float textScale) {
    if (!(textScale > 0.0f)) {
        return 48.0f;
    }
    return std::clamp(std::round(96.0f * textScale / 16.0f) * 16.0f, 32.0f, 128.0f);
}

float GlyphFont::LineHeight(float pixelSize) const {
    if (bakeSize <= 0.0f) {
        return pixelSize;
    }
    return (ascent - descent + lineGap) * pixelSize / bakeSize;
}

bool BakeGlyphFont(const std::string& bytes, float bakeSize, GlyphFont& font) {
    if (!LooksLikeOpenType(bytes) || bakeSize <= 0.0f) {
        return false;
    }
    // The font keeps its file: kerning is read a pair at a time when text asks.
    auto face = std::make_shared<FontFace>();
    face->bytes = bytes;
    stbtt_fontinfo& info = face->info;
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
    if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        return false;
    }
    // Every character the font has: the shipped font is cut to the game's texts.
    std::vector<int> codePoints = MappedCodePoints(info, face->bytes.size());
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    face->scale = scale;
    face->kerns = info.gpos != 0 || info.kern != 0;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The smallest atlas the glyphs fit in: square, or twice as wide as tall. Each
    // size is tried with the glyphs' boxes alone and only the one they fit in is
    // drawn, so the first frame rasterises the font once rather than once per size.
    // The boxes are measured once (for these outlines that means running each
    // glyph's program): they do not depend on the atlas's size.
    std::vector<stbrp_rect> boxes;
    int count = 0;
    std::vector<stbrp_rect> rects(codePoints.size());
    std::vector<stbtt_packedchar> packed(codePoints.size());
    stbtt_pack_range range{};
    range.font_size = bakeSize;
    range.array_of_unicode_codepoints = codePoints.data();
    range.num_chars = static_cast<int>(codePoints.size());
    range.chardata_for_range = packed.data();
    for (int step = 0; step < 9; ++step) {
        const int width = 256 << ((step + 1) / 2);
        const int height = 256 << (step / 2);
        stbtt_pack_context pack;
        if (stbtt_PackBegin(&pack, nullptr, width, height, 0, kGlyphPadding, nullptr) == 0) {
            return false;
        }
        if (boxes.empty()) {
            boxes.resize(codePoints.size());
            count = stbtt_PackFontRangesGatherRects(&pack, &info, &range, 1, boxes.data());
        }
        std::copy(boxes.begin(), boxes.end(), rects.begin());
        stbtt_PackFontRangesPackRects(&pack, rects.data(), count);
        const bool fits = std::all_of(rects.begin(), rects.begin() + count,
                                      [](const stbrp_rect& r) { return r.was_packed != 0; });
        // A zeroed block rather than a sized vector: a size-optimised web build
        // zeroes a vector a call per byte, a good part of a phone's start here.
        const std::size_t area = static_cast<std::size_t>(width) * height;
        std::unique_ptr<std::uint8_t[]> pixels;
        int drawn = 0;
        if (fits) {
            pixels.reset(new std::uint8_t[area]());
            pack.pixels = pixels.get();
            drawn = stbtt_PackFontRangesRenderIntoRects(&pack, &info, &range, 1, rects.data());
        }
        stbtt_PackEnd(&pack);
        if (drawn == 0) {
            continue;
        }
        font.glyphs.clear();
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        for (std::size_t i = 0; i < codePoints.size(); ++i) {
            const stbtt_packedchar& p = packed[i];
            Glyph g;
            g.x0 = p.xoff;
            g.x1 = p.xoff2;
            g.y1 = -p.yoff;
            g.y0 = -p.yoff2;
            g.advance = p.xadvance;
            // Atlas rows run from the top; uv y runs up.
            g.uv = {static_cast<float>(p.x0) / w, 1.0f - static_cast<float>(p.y1) / h,
                    static_cast<float>(p.x1 - p.x0) / w, static_cast<float>(p.y1 - p.y0) / h};
            font.glyphs[static_cast<std::uint32_t>(codePoints[i])] = g;
        }
        font.kerning_.clear();
        font.face_ = std::move(face);
        font.bakeSize = bakeSize;
        font.ascent = static_cast<float>(ascent) * scale;
        font.descent = static_cast<float>(descent) * scale;
        font.lineGap = static_cast<float>(gap) * scale;
        font.atlasWidth = width;
        font.atlasHeight = height;
        font.coverage.assign(pixels.get(), pixels.get() + area);
        return true;
    }
    return false;
}

bool LoadGlyphFont(const std::string& path, float bakeSize, GlyphFont& font) {
    // C stdio: file streams would bring the locale machinery into the web build.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::string bytes;
    char chunk[16384];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes.append(chunk, n);
    }
    std::fclose(file);
    return BakeGlyphFont(bytes, bakeSize, font);
}

bool LoadGameFont(const engine::Resources& resources, float bakeSize, GlyphFont& font) {
    std::string bytes;
    if (!resources.ReadFile(kGameFontPath, bytes)) {
        engine::LogError(std::string("TextLayout: no font at ") + resources.root() + "/" +
                         kGameFontPath + "; texts will not show");
        return false;
    }
    if (!BakeGlyphFont(bytes, bakeSize, font)) {
        engine::LogError(std::string("TextLayout: ") + kGameFontPath +
                         " is not a font that can be read; texts will not show");
        return false;
    }
    return true;
}

std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) {
        return c;
    }
    const int extra = c >= 0xf8 ? -1 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
    if (extra < 0) {
        return 0xfffdu;
    }
    std::uint32_t cp = c & (0x3fu >> extra);
    int read = 0;
    for (; read < extra && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80;
         ++read) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3fu);
    }
    // A sequence cut short is one bad character; what follows is read afresh.
    return read == extra ? cp : 0xfffdu;
}

float MeasureText(const GlyphFont& font, std::string_view text, float pixelSize) {
    if (font.bakeSize <= 0.0f) {
        return 0.0f;
    }
    float pen = 0.0f;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodePoint(text, i);
        pen += font.Kerning(previous, cp) + font.Get(cp).advance;
        previous = cp;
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

namespace {

void Lay(const GlyphFont& font, std::string_view text, float pixelSize, const engine::Rect& rect,
         engine::TextAnchor anchor, bool wrap, std::vector<UiQuad>& out,
         std::vector<std::string_view>& lines, std::vector<std::uint32_t>* codePoints) {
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
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::uint32_t cp = NextCodePoint(line, i);
            pen += font.Kerning(previous, cp) * scale;
            previous = cp;
            const Glyph& g = font.Get(cp);
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                out.push_back({engine::Rect::MinMax({pen + g.x0 * scale, baseline + g.y0 * scale},
                                                    {pen + g.x1 * scale, baseline + g.y1 * scale}),
                               g.uv});
                if (codePoints != nullptr) {
                    codePoints->push_back(cp);
                }
            }
            pen += g.advance * scale;
        }
    }
}

}  // namespace

void LayoutText(const GlyphFont& font, std::string_view text, float pixelSize,
                const engine::Rect& rect, engine::TextAnchor anchor, bool wrap,
                std::vector<UiQuad>& out, std::vector<std::string_view>& lines) {
    Lay(font, text, pixelSize, rect, anchor, wrap, out, lines, nullptr);
}

void LayoutText(const GlyphFont& font, std::string_view text, float pixelSize,
                const engine::Rect& rect, engine::TextAnchor anchor, bool wrap,
                std::vector<UiQuad>& out, std::vector<std::string_view>& lines,
                std::vector<std::uint32_t>& codePoints) {
    Lay(font, text, pixelSize, rect, anchor, wrap, out, lines, &codePoints);
}

GlyphRim BakeGlyphRim(const GlyphFont& font, std::uint32_t codePoint, float width, float opacity) {
    GlyphRim rim;
    const auto it = font.glyphs.find(codePoint);
    if (it == font.glyphs.end() || !(width > 0.0f) || font.atlasWidth <= 0 ||
        font.coverage.size() < static_cast<std::size_t>(font.atlasWidth) * font.atlasHeight) {
        return rim;
    }
    // The glyph's cell in the atlas, rows from the top (uv y runs up).
    const engine::Rect& uv = it->second.uv;
    const auto aw = static_cast<float>(font.atlasWidth), ah = static_cast<float>(font.atlasHeight);
    const int left = static_cast<int>(std::lround(uv.x * aw));
    const int top = static_cast<int>(std::lround((1.0f - uv.yMax()) * ah));
    const int cw = static_cast<int>(std::lround(uv.xMax() * aw)) - left;
    const int ch = static_cast<int>(std::lround((1.0f - uv.y) * ah)) - top;
    if (cw <= 0 || ch <= 0) {
        return rim;
    }
    rim.pad = static_cast<int>(std::ceil(width)) + 1;
    rim.width = cw + 2 * rim.pad;
    rim.height = ch + 2 * rim.pad;
    rim.coverage.assign(static_cast<std::size_t>(rim.width) * rim.height, 0);
    // The cell's coverage between texel centres, and none outside it: a
    // neighbour's ink in the atlas is not this glyph's.
    auto texel = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= cw || y >= ch) {
            return 0.0f;
        }
        return static_cast<float>(
                   font.coverage[static_cast<std::size_t>(top + y) * font.atlasWidth + left + x]) /
               255.0f;
    };
    auto at = [&](float x, float y) {
        const float fx = x - 0.5f, fy = y - 0.5f;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const float upper = texel(ix, iy) + (texel(ix + 1, iy) - texel(ix, iy)) * tx;
        const float lower = texel(ix, iy + 1) + (texel(ix + 1, iy + 1) - texel(ix, iy + 1)) * tx;
        return upper + (lower - upper) * ty;
    };
    // Diagonal copies at the same distance, so corners come out round, not square.
    const float d = width * 0.70710678f;
    const float offsets[8][2] = {{width, 0.0f}, {-width, 0.0f}, {0.0f, width}, {0.0f, -width},
                                 {d, d},        {-d, d},        {d, -d},       {-d, -d}};
    for (int y = 0; y < rim.height; ++y) {
        for (int x = 0; x < rim.width; ++x) {
            // A pixel's centre in the cell's own coordinates.
            const float cx = static_cast<float>(x - rim.pad) + 0.5f;
            const float cy = static_cast<float>(y - rim.pad) + 0.5f;
            // Each copy laid over the others lets through what it does not cover.
            float through = 1.0f;
            for (const auto& o : offsets) {
                through *= 1.0f - opacity * at(cx - o[0], cy - o[1]);
            }
            rim.coverage[static_cast<std::size_t>(y) * rim.width + x] =
                static_cast<std::uint8_t>(std::lround((1.0f - through) * 255.0f));
        }
    }
    return rim;
}

}  // namespace render

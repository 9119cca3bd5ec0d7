#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "render/TextLayout.h"

// A copy of the font reader of our own, private to this file: the reference the
// baked font's characters and kerning are checked against.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace {

namespace fs = std::filesystem;

// The text inside the string literals of C++ source, escapes resolved (byte
// escapes taken as UTF-8), comments skipped.
std::string LiteralText(const std::string& code) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) {
                break;
            }
            ++i;
        } else if (code[i] == '\'') {
            // A character literal: skipped whole, so '"' does not open a string.
            for (++i; i < code.size() && code[i] != '\'' && code[i] != '\n'; ++i) {
                i += code[i] == '\\';
            }
        } else if (code[i] == '"') {
            for (++i; i < code.size() && code[i] != '"' && code[i] != '\n'; ++i) {
                if (code[i] != '\\') {
                    out += code[i];
                    continue;
                }
                const char e = code[++i];
                if (e == 'u' || e == 'x') {
                    const std::size_t digits = e == 'u' ? 4 : 2;
                    const auto v = std::stoul(code.substr(i + 1, digits), nullptr, 16);
                    i += digits;
                    if (e == 'x') {
                        out += static_cast<char>(v);
                    } else if (v < 0x800) {
                        out += static_cast<char>(0xc0 | (v >> 6));
                        out += static_cast<char>(0x80 | (v & 0x3f));
                    } else {
                        out += static_cast<char>(0xe0 | (v >> 12));
                        out += static_cast<char>(0x80 | ((v >> 6) & 0x3f));
                        out += static_cast<char>(0x80 | (v & 0x3f));
                    }
                } else if (e == '"' || e == '\\' || e == '\'') {
                    out += e;
                }
            }
        }
    }
    return out;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class GameFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Runtime rt;
        auto& res = rt.GetService<engine::Resources>();
        res.SetRoot(PULLRUN_RESOURCES_DIR);
        font_ = new render::GlyphFont();
        loaded_ = render::LoadGameFont(res, 48.0f, *font_);
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static render::GlyphFont* font_;
    static bool loaded_;
};
render::GlyphFont* GameFontTest::font_ = nullptr;
bool GameFontTest::loaded_ = false;

TEST_F(GameFontTest, EveryCharacterOfTheGamesTextsHasAGlyph) {
    ASSERT_TRUE(loaded_);
    const fs::path source = fs::path(PULLRUN_RESOURCES_DIR).parent_path().parent_path();
    std::string text;
    for (const char* dir : {"analytics", "app", "content", "data", "engine", "framework",
                            "gameplay", "render", "ui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".cpp" || ext == ".h") {
                text += LiteralText(ReadAll(entry.path()));
            }
        }
    }
    text += ReadAll(source / "content/resources/Data/GameData.json");
    // What text is built from at run time, and a few that matter most.
    for (int c = 0x20; c < 0x7f; ++c) {
        text += static_cast<char>(c);
    }
    text +=
        "\u2013\u2014\u3000 m \u2014\u2014 $1,234 模型中没有名为: PullPoint 的拖拽点，请先设置！ "
        "初始速度： 调试数值";
    std::set<std::uint32_t> missing;
    std::size_t checked = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = render::NextCodePoint(text, i);
        if (cp >= 0x20) {
            ++checked;
            if (!font_->Has(cp)) {
                missing.insert(cp);
            }
        }
    }
    EXPECT_GT(checked, 1000u);
    EXPECT_TRUE(missing.empty()) << "first missing: U+" << std::hex
                                 << (missing.empty() ? 0u : *missing.begin())
                                 << "; run tools/font_subset.py";
}

TEST_F(GameFontTest, ChineseAndDashesAreRealGlyphsAndTheFontStaysSmall) {
    ASSERT_TRUE(loaded_);
    for (std::uint32_t cp : {0x6a21u /*模*/, 0x901fu /*速*/, 0x2014u, 0x2013u, 0x41u}) {
        SCOPED_TRACE(cp);
        ASSERT_TRUE(font_->Has(cp));
        const render::Glyph& g = font_->Get(cp);
        EXPECT_GT(g.x1 - g.x0, 5.0f);
        EXPECT_GT(g.advance, 10.0f);
        // Ink in the atlas where the glyph sits.
        const int x0 = static_cast<int>(g.uv.x * font_->atlasWidth);
        const int x1 = static_cast<int>((g.uv.x + g.uv.width) * font_->atlasWidth);
        const int top = static_cast<int>((1.0f - g.uv.y - g.uv.height) * font_->atlasHeight);
        const int bottom = static_cast<int>((1.0f - g.uv.y) * font_->atlasHeight);
        int ink = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = x0; x < x1; ++x) {
                ink += font_->coverage[static_cast<std::size_t>(y * font_->atlasWidth + x)] > 128;
            }
        }
        EXPECT_GT(ink, 20);
    }
    // A CJK glyph is about an em wide, a Latin one about half.
    EXPECT_GT(font_->Get(0x6a21u).advance, font_->Get('A').advance * 1.4f);
    // The full font is several megabytes; the subset must stay small for the web.
    EXPECT_LT(fs::file_size(fs::path(PULLRUN_RESOURCES_DIR) / render::kGameFontPath), 100u * 1024u);
    // Exactly the game's characters, not a whole script.
    EXPECT_LT(font_->glyphs.size(), 1000u);
}

TEST_F(GameFontTest, CapitalsAndChineseAreFullSizedAndCentredInAOneLineBox) {
    ASSERT_TRUE(loaded_);
    // The text size is the line height, 1.2 em: at 120 px a capital (0.74 em)
    // stands 74 px and a Chinese character (0.85 over, 0.09 under the baseline)
    // 94 px. The face's own 1.45 em line would make them 61 and 78 px.
    const engine::Rect box{0, 0, 600, 200};
    for (const auto& [text, tall] : std::vector<std::pair<std::string, float>>{
             {"H", 74.0f}, {"\u6a21", 94.0f}, {"HE\u6a21\u901f", 94.0f}}) {
        SCOPED_TRACE(text);
        std::vector<render::UiQuad> quads;
        std::vector<std::string_view> lines;
        render::LayoutText(*font_, text, 120.0f, box, engine::TextAnchor::MiddleCenter, false,
                           quads, lines);
        ASSERT_FALSE(quads.empty());
        float bottom = 1e9f, top = -1e9f;
        for (const render::UiQuad& q : quads) {
            bottom = std::min(bottom, q.screen.y);
            top = std::max(top, q.screen.yMax());
        }
        // Glyph boxes carry a pixel of padding on each side.
        EXPECT_NEAR(top - bottom, tall, 4.0f);
        // Ink centred on the box's middle (100) to within a few pixels.
        EXPECT_NEAR((top + bottom) * 0.5f, 100.0f, 4.0f);
    }
}

TEST_F(GameFontTest, CapitalPairsAreKernedAsTheFontSays) {
    ASSERT_TRUE(loaded_);
    // T then o is pulled in by 83/1000 em: 8.3 px at 120 px (an em of 100 px);
    // H then H is not kerned; Chinese never is.
    struct Case {
        const char* a;
        const char* b;
        float kern;
    };
    for (const Case& c :
         {Case{"T", "o", -8.3f}, Case{"H", "H", 0.0f}, Case{"\u6a21", "\u901f", 0.0f}}) {
        SCOPED_TRACE(std::string(c.a) + c.b);
        const float apart =
            render::MeasureText(*font_, c.a, 120.0f) + render::MeasureText(*font_, c.b, 120.0f);
        EXPECT_NEAR(render::MeasureText(*font_, std::string(c.a) + c.b, 120.0f) - apart, c.kern,
                    0.15f);
    }
}

// The shipped font file read with the reference reader.
class GameFontFileTest : public GameFontTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded_);
        bytes_ = ReadAll(fs::path(PULLRUN_RESOURCES_DIR) / render::kGameFontPath);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
        ASSERT_TRUE(stbtt_InitFont(&info_, data, stbtt_GetFontOffsetForIndex(data, 0)));
    }
    std::string bytes_;
    stbtt_fontinfo info_{};
};

TEST_F(GameFontFileTest, TheFontHasEveryCodePointItsFileMapsAndNoOther) {
    // Every code point asked for in turn, the space whatever the file says.
    std::set<std::uint32_t> mapped;
    for (int cp = 0x20; cp <= 0xffff; ++cp) {
        if (cp == ' ' || stbtt_FindGlyphIndex(&info_, cp) != 0) {
            mapped.insert(static_cast<std::uint32_t>(cp));
        }
    }
    std::set<std::uint32_t> baked;
    for (const auto& [cp, glyph] : font_->glyphs) {
        baked.insert(cp);
    }
    ASSERT_GT(mapped.size(), 150u);
    EXPECT_EQ(baked, mapped);
}

TEST_F(GameFontFileTest, EveryPairKernsAsTheFontFileSays) {
    std::vector<std::uint32_t> cps;
    for (const auto& [cp, glyph] : font_->glyphs) {
        cps.push_back(cp);
    }
    std::sort(cps.begin(), cps.end());
    const float scale = stbtt_ScaleForPixelHeight(&info_, font_->bakeSize);
    std::vector<float> expected;
    expected.reserve(cps.size() * cps.size());
    int kerned = 0;
    for (std::uint32_t a : cps) {
        for (std::uint32_t b : cps) {
            const int units =
                stbtt_GetGlyphKernAdvance(&info_, stbtt_FindGlyphIndex(&info_, static_cast<int>(a)),
                                          stbtt_FindGlyphIndex(&info_, static_cast<int>(b)));
            expected.push_back(static_cast<float>(units) * scale);
            kerned += units != 0;
        }
    }
    ASSERT_GT(kerned, 100);
    // Asked twice, the second time in the other order: a pair answered from
    // what was kept must not be another pair's answer.
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::size_t k = pass == 0 ? i : expected.size() - 1 - i;
            const std::uint32_t a = cps[k / cps.size()], b = cps[k % cps.size()];
            if (font_->Kerning(a, b) != expected[k] && mismatches++ < 5) {
                ADD_FAILURE() << "pass " << pass << ": U+" << std::hex << a << " U+" << b
                              << " kerns " << font_->Kerning(a, b) << ", the file says "
                              << expected[k];
            }
        }
        EXPECT_EQ(mismatches, 0u) << "pass " << pass;
    }
    // A character the font lacks, or none before the first, is never kerned.
    ASSERT_FALSE(font_->Has(0xe9u));
    EXPECT_EQ(font_->Kerning('T', 0xe9u), 0.0f);
    EXPECT_EQ(font_->Kerning(0xe9u, 'o'), 0.0f);
    EXPECT_EQ(font_->Kerning(0, 'T'), 0.0f);
}

TEST(GameFont, ItBakesSharpForAPhoneScreenInAModestAtlas) {
    engine::Runtime rt;
    auto& res = rt.GetService<engine::Resources>();
    res.SetRoot(PULLRUN_RESOURCES_DIR);
    // A 1080x1920 screen bakes at 96 px: the atlas stays within 2048x1024 with the
    // padding the mip levels need, and the metrics scale with the bake size.
    render::GlyphFont font;
    ASSERT_TRUE(render::LoadGameFont(res, render::FontBakeSize(1.0f), font));
    EXPECT_EQ(font.bakeSize, 96.0f);
    EXPECT_LE(font.atlasWidth, 2048);
    EXPECT_LE(font.atlasHeight, 1024);
    EXPECT_NEAR(font.ascent, 76.8f, 0.01f);
    EXPECT_NEAR(font.Kerning('T', 'o'), -6.64f, 0.01f);
    // The capital H: 741/1000 em tall at an em of 80 px, with ink to the edges.
    const render::Glyph& h = font.Get('H');
    EXPECT_NEAR(h.y1 - h.y0, 59.3f, 2.0f);
    // No two glyphs come closer than the padding in the atlas.
    std::vector<engine::Rect> boxes;
    for (const auto& [cp, g] : font.glyphs) {
        if (g.uv.width > 0.0f) {
            boxes.push_back({g.uv.x * font.atlasWidth, g.uv.y * font.atlasHeight,
                             g.uv.width * font.atlasWidth, g.uv.height * font.atlasHeight});
        }
    }
    ASSERT_GT(boxes.size(), 150u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const engine::Rect& a = boxes[i];
            const engine::Rect& b = boxes[j];
            const float gapX = std::max(b.x - a.xMax(), a.x - b.xMax());
            const float gapY = std::max(b.y - a.yMax(), a.y - b.yMax());
            ASSERT_GE(std::max(gapX, gapY), render::kGlyphPadding - 0.01f) << i << " " << j;
        }
    }
}

TEST(GameFont, EachBakeSizeTakesTheSmallestAtlasItsGlyphsFitIn) {
    engine::Runtime rt;
    auto& res = rt.GetService<engine::Resources>();
    res.SetRoot(PULLRUN_RESOURCES_DIR);
    // The sizes are tried smallest first; a bake that skipped one would take four
    // times the memory, one that stopped early would lose glyphs.
    struct Case {
        float bake;
        int width, height;
    };
    for (const Case c : {Case{32.0f, 512, 512}, Case{48.0f, 1024, 512}, Case{80.0f, 1024, 1024},
                         Case{128.0f, 2048, 1024}}) {
        render::GlyphFont font;
        ASSERT_TRUE(render::LoadGameFont(res, c.bake, font)) << c.bake;
        EXPECT_EQ(font.atlasWidth, c.width) << c.bake;
        EXPECT_EQ(font.atlasHeight, c.height) << c.bake;
        ASSERT_EQ(font.coverage.size(), static_cast<std::size_t>(c.width) * c.height);
        // Every glyph was drawn into the atlas it was packed for.
        const render::Glyph& h = font.Get('H');
        const int x = static_cast<int>((h.uv.x + h.uv.width * 0.5f) * font.atlasWidth);
        const int y = static_cast<int>((1.0f - h.uv.y - h.uv.height * 0.5f) * font.atlasHeight);
        int ink = 0;
        for (int dx = -2; dx <= 2; ++dx) {
            ink += font.coverage[static_cast<std::size_t>(y * font.atlasWidth + x + dx)] > 128;
        }
        EXPECT_GT(ink, 0) << c.bake;
    }
}

TEST(GameFont, AMissingFontFileIsReportedAndNothingElseIsRead) {
    engine::LogCapture log;
    engine::Runtime rt;
    auto& res = rt.GetService<engine::Resources>();
    res.SetRoot("/nonexistent/resources");
    render::GlyphFont font;
    EXPECT_FALSE(render::LoadGameFont(res, 48.0f, font));
    EXPECT_EQ(font.bakeSize, 0.0f);
    EXPECT_EQ(log.Entries(),
              (std::vector<engine::LogEntry>{
                  {engine::LogLevel::Error,
                   "TextLayout: no font at /nonexistent/resources/Fonts/GameFont.otf; texts will "
                   "not show"}}));
    // Bytes that are not a font, or a font cut short, are refused before reading.
    const std::string real = ReadAll(fs::path(PULLRUN_RESOURCES_DIR) / render::kGameFontPath);
    ASSERT_GT(real.size(), 1000u);
    for (const std::string& bytes : {std::string("not a font at all"), real.substr(0, 11),
                                     real.substr(0, 200), real.substr(0, real.size() / 2)}) {
        EXPECT_FALSE(render::BakeGlyphFont(bytes, 48.0f, font)) << bytes.size();
    }
    EXPECT_EQ(font.bakeSize, 0.0f);
    EXPECT_TRUE(render::BakeGlyphFont(real, 48.0f, font));
}

}  // namespace

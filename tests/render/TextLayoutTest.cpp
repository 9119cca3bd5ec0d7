#include "render/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::Rect;
using engine::TextAnchor;

// Every glyph 10 wide with a pen advance of 10 at a bake size of 10: ascent 8, descent -2.
render::GlyphFont BoxFont() {
    render::GlyphFont f;
    f.bakeSize = 10.0f;
    f.ascent = 8.0f;
    f.descent = -2.0f;
    // Printable ASCII only.
    for (std::uint32_t cp = 33; cp < 127; ++cp) {
        f.glyphs[cp] = {0.0f, -2.0f, 10.0f, 8.0f, 10.0f, {0.0f, 0.0f, 0.1f, 0.1f}};
    }
    f.glyphs[' '] = {0, 0, 0, 0, 10.0f, {}};  // space: advance only
    return f;
}

struct Layout {
    std::vector<render::UiQuad> quads;
    std::vector<std::string_view> lines;
};

Layout Lay(std::string_view text, float size, Rect rect, TextAnchor a, bool wrap = true) {
    static const render::GlyphFont font = BoxFont();
    Layout l;
    render::LayoutText(font, text, size, rect, a, wrap, l.quads, l.lines);
    return l;
}

TEST(TextLayout, AnchorsPlaceTheBlockInTheRect) {
    const Rect r{100, 100, 200, 100};
    // Two glyphs at size 20 make a block 40 wide, one line of 20.
    Layout l = Lay("ab", 20, r, TextAnchor::UpperLeft);
    ASSERT_EQ(l.quads.size(), 2u);
    EXPECT_FLOAT_EQ(l.quads[0].screen.x, 100);
    EXPECT_FLOAT_EQ(l.quads[0].screen.yMax(), 200);
    EXPECT_FLOAT_EQ(l.quads[1].screen.x, 120);

    l = Lay("ab", 20, r, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(l.quads[0].screen.x, 180);
    EXPECT_FLOAT_EQ(l.quads[1].screen.xMax(), 220);
    EXPECT_FLOAT_EQ(l.quads[0].screen.center().y, 150);

    l = Lay("ab", 20, r, TextAnchor::LowerRight);
    EXPECT_FLOAT_EQ(l.quads[1].screen.xMax(), 300);
    EXPECT_FLOAT_EQ(l.quads[0].screen.y, 100);
}

TEST(TextLayout, BreaksAtNewlinesAndWrapsAtSpaces) {
    Layout l = Lay("ab\ncd", 10, {0, 0, 100, 100}, TextAnchor::UpperLeft);
    ASSERT_EQ(l.lines.size(), 2u);
    ASSERT_EQ(l.quads.size(), 4u);
    EXPECT_FLOAT_EQ(l.quads[2].screen.x, 0);
    EXPECT_FLOAT_EQ(l.quads[0].screen.y - l.quads[2].screen.y, 10);

    // "aaa bbb" is 70 wide; a 50 wide rect puts "bbb" on its own line.
    l = Lay("aaa bbb", 10, {0, 0, 50, 100}, TextAnchor::UpperLeft);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0], "aaa");
    EXPECT_EQ(l.lines[1], "bbb");
    EXPECT_FLOAT_EQ(l.quads[3].screen.x, 0);

    // Without wrapping (world text) the line stays whole; one long word is never split.
    EXPECT_EQ(Lay("aaa bbb", 10, {0, 0, 50, 100}, TextAnchor::UpperLeft, false).lines.size(), 1u);
    EXPECT_EQ(Lay("aaaaaaaa", 10, {0, 0, 50, 100}, TextAnchor::UpperLeft).lines.size(), 1u);
}

TEST(TextLayout, ZeroSizeRectAnchorsAtThePoint) {
    Layout l = Lay("ab", 1, {0, 0, 0, 0}, TextAnchor::MiddleCenter, false);
    ASSERT_EQ(l.quads.size(), 2u);
    EXPECT_FLOAT_EQ(l.quads[0].screen.x, -1);
    EXPECT_FLOAT_EQ(l.quads[1].screen.xMax(), 1);
    EXPECT_FLOAT_EQ(l.quads[0].screen.center().y, 0);
}

TEST(TextLayout, DecodesUtf8AndLeavesOutCharactersTheFontLacksReportingEachOnce) {
    std::size_t i = 0;
    const std::string s = "\xc3\xa9x\xe2\x82\xac";  // é x €
    EXPECT_EQ(render::NextCodePoint(s, i), 0xe9u);
    EXPECT_EQ(render::NextCodePoint(s, i), static_cast<std::uint32_t>('x'));
    EXPECT_EQ(render::NextCodePoint(s, i), 0x20acu);
    EXPECT_EQ(i, s.size());
    // Bytes that are no UTF-8, and a sequence cut short, read as U+FFFD.
    for (std::string_view bad : {"\xff", "\x80", "\xe2\x82"}) {
        i = 0;
        EXPECT_EQ(render::NextCodePoint(bad, i), 0xfffdu);
    }
    i = 0;
    EXPECT_EQ(render::NextCodePoint("\xe2\x82x", i), 0xfffdu);
    EXPECT_EQ(render::NextCodePoint("\xe2\x82x", i), static_cast<std::uint32_t>('x'));

    engine::LogCapture log;
    const render::GlyphFont font = BoxFont();
    Layout l;
    // é and € are not in the font: nothing drawn for them (no '?'), but each
    // keeps a space's width, so x sits at 10.
    render::LayoutText(font, s, 10, {0, 0, 300, 50}, TextAnchor::UpperLeft, true, l.quads, l.lines);
    ASSERT_EQ(l.quads.size(), 1u);
    EXPECT_FLOAT_EQ(l.quads[0].screen.x, 10);
    EXPECT_FLOAT_EQ(render::MeasureText(font, s, 10), 30);
    render::LayoutText(font, s + "\xff", 10, {0, 0, 300, 50}, TextAnchor::UpperLeft, true, l.quads,
                       l.lines);
    EXPECT_EQ(log.Entries(),
              (std::vector<engine::LogEntry>{
                  {engine::LogLevel::Warning,
                   "TextLayout: the font has no glyph for U+00E9 \"\xc3\xa9\"; it is left out"},
                  {engine::LogLevel::Warning,
                   "TextLayout: the font has no glyph for U+20AC \"\xe2\x82\xac\"; it is left out"},
                  {engine::LogLevel::Warning,
                   "TextLayout: the font has no glyph for U+FFFD; it is left out"}}));
    EXPECT_FALSE(font.Has(0x20ac));
    EXPECT_TRUE(font.Has('x'));
}

TEST(TextLayout, KerningMovesThePenBetweenThePairOnly) {
    render::GlyphFont font = BoxFont();
    // A then V is pulled 2 together at the bake size 10, so 4 at size 20.
    font.SetKerning('A', 'V', -2.0f);
    struct Case {
        const char* text;
        float width;
    };
    for (const Case& c : {Case{"AV", 36}, Case{"VA", 40}, Case{"AVA", 56}, Case{"AVAV", 72},
                          Case{"A V", 60}, Case{"A\xc3\xa9V", 60}}) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(render::MeasureText(font, c.text, 20), c.width);
    }
    Layout l;
    engine::LogCapture log;  // é is not in the font
    render::LayoutText(font, "AVA", 20, {0, 0, 100, 40}, TextAnchor::MiddleCenter, true, l.quads,
                       l.lines);
    ASSERT_EQ(l.quads.size(), 3u);
    // The kerned block (56) is what is centred: it starts at 22.
    EXPECT_FLOAT_EQ(l.quads[0].screen.x, 22);
    EXPECT_FLOAT_EQ(l.quads[1].screen.x, 38);
    EXPECT_FLOAT_EQ(l.quads[2].screen.x, 58);
}

TEST(TextLayout, WithoutCanvasesTheBakeSizeFollowsTheScreenInStepsOf16) {
    engine::Runtime rt;
    std::vector<engine::Canvas*> roots;
    struct Case {
        int w, h;
        float bake;
    };
    for (const Case& c :
         {Case{1080, 1920, 96}, Case{540, 960, 48}, Case{720, 1280, 64}, Case{1440, 2560, 128},
          Case{1920, 1080, 96}, Case{1170, 2532, 112}, Case{320, 480, 32}, Case{4000, 4000, 128},
          Case{0, 0, 48}, Case{-5, 900, 48}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(render::FontBakeSize(render::TextScaleFor(c.w, c.h, roots)), c.bake);
    }
}

TEST(TextLayout, TheBakeSizeFollowsTheCanvasScaleInStepsOf16) {
    struct Case {
        float scale, bake;
    };
    for (const Case& c :
         {Case{1.0f, 96}, Case{0.5f, 48}, Case{2.0f / 3.0f, 64}, Case{4.0f / 3.0f, 128},
          Case{1.185f, 112}, Case{0.55f, 48}, Case{0.6f, 64}, Case{0.2f, 32}, Case{3.0f, 128},
          Case{0.0f, 48}, Case{-1.0f, 48}}) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(render::FontBakeSize(c.scale), c.bake);
    }
}

TEST(TextLayout, TheTextScaleIsTheLargestRootCanvasScale) {
    engine::Runtime rt;
    std::vector<engine::Canvas*> roots{nullptr};  // left from before: cleared
    EXPECT_FLOAT_EQ(render::TextScaleFor(540, 960, roots), 0.5f);
    EXPECT_FLOAT_EQ(render::TextScaleFor(1920, 1080, roots), 1.0f);
    // A landscape window: a canvas matching the width scales by 1280/1080, one
    // matching the height by 720/1920; the text follows the larger.
    engine::Screen::SetSize(1280, 720);
    auto* wide = engine::GameObject::Create("Wide")->AddComponent<engine::Canvas>();
    wide->SetMatchWidthOrHeight(0.0f);
    auto* tall = engine::GameObject::Create("Tall")->AddComponent<engine::Canvas>();
    tall->SetMatchWidthOrHeight(1.0f);
    EXPECT_NEAR(render::TextScaleFor(1280, 720, roots), 1280.0f / 1080.0f, 1e-5f);
    wide->gameObject()->SetActive(false);
    EXPECT_NEAR(render::TextScaleFor(1280, 720, roots), 0.375f, 1e-5f);
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

// A glyph's rim covers what eight copies pushed out by its width would: the
// glyph's own ink and up to the width around it, nothing beyond, and never the
// ink of a neighbour next to its cell in the atlas.
TEST(TextLayout, AGlyphsRimIsItsInkGrownByTheWidth) {
    // A 12 x 12 atlas: the glyph's cell is the 8 x 8 block at (2, 2), inked in its
    // middle 4 x 4; a neighbour's ink sits just left of the cell.
    render::GlyphFont font;
    font.atlasWidth = font.atlasHeight = 12;
    font.coverage.assign(144, 0);
    for (int y = 4; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            font.coverage[static_cast<std::size_t>(y) * 12 + x] = 255;
        }
    }
    font.coverage[5 * 12 + 1] = 255;
    render::Glyph g;
    g.uv = {2.0f / 12.0f, 1.0f - 10.0f / 12.0f, 8.0f / 12.0f, 8.0f / 12.0f};
    font.glyphs['o'] = g;

    const render::GlyphRim rim = render::BakeGlyphRim(font, 'o', 2.0f);
    ASSERT_EQ(rim.pad, 3);
    ASSERT_EQ(rim.width, 8 + 6);
    ASSERT_EQ(rim.height, 8 + 6);
    // In rim pixels the cell starts at (3, 3) and the ink covers 5..8 each way.
    auto at = [&](int x, int y) {
        return static_cast<int>(rim.coverage[static_cast<std::size_t>(y) * rim.width + x]);
    };
    EXPECT_EQ(at(6, 6), 255) << "under the ink";
    EXPECT_EQ(at(3, 6), 255) << "two to the left of the ink";
    EXPECT_EQ(at(10, 6), 255) << "two to the right";
    EXPECT_EQ(at(6, 10), 255) << "two below";
    EXPECT_EQ(at(0, 0), 0) << "beyond the width";
    EXPECT_EQ(at(13, 13), 0);
    EXPECT_EQ(at(0, 6), 0) << "the neighbour's ink, left of the cell, is not this glyph's";
    EXPECT_TRUE(render::BakeGlyphRim(font, 'x', 2.0f).coverage.empty()) << "a glyph the font lacks";
}

TEST(GlyphFont, AMissingFileLeavesTheFontEmpty) {
    render::GlyphFont f;
    EXPECT_FALSE(render::LoadGlyphFont("/nonexistent/font.ttf", 32.0f, f));
    EXPECT_EQ(f.bakeSize, 0.0f);
    std::vector<render::UiQuad> out;
    std::vector<std::string_view> lines;
    render::LayoutText(f, "abc", 10, {0, 0, 100, 100}, TextAnchor::UpperLeft, true, out, lines);
    EXPECT_TRUE(out.empty());
}

}  // namespace

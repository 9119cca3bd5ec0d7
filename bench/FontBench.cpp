// What the first frame spends on text: baking the game's font for the screen
// and turning its atlas into a texture. The texture needs a display: run under
// `xvfb-run -a`.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <string>

#include "render/FontAtlas.h"
#include "render/TextLayout.h"
#include "support/BenchTarget.h"

namespace {

const std::string& GameFontBytes() {
    static const std::string bytes = [] {
        std::string out;
        const std::string path = std::string(PULLRUN_RESOURCES_DIR) + "/" + render::kGameFontPath;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char chunk[16384];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
                out.append(chunk, n);
            }
            std::fclose(file);
        }
        return out;
    }();
    return bytes;
}

// The bake sizes of a small phone (48) and of a 1080 x 1920 screen (96).
void BM_BakeGameFont(benchmark::State& state) {
    const std::string& bytes = GameFontBytes();
    const auto size = static_cast<float>(state.range(0));
    for (auto _ : state) {
        render::GlyphFont font;
        if (!render::BakeGlyphFont(bytes, size, font)) {
            state.SkipWithError("the game's font does not bake");
            return;
        }
        benchmark::DoNotOptimize(font.coverage.data());
    }
}
BENCHMARK(BM_BakeGameFont)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond);

// The atlas of a bake turned into a texture with its mip levels, waited for.
void BM_MakeFontTexture(benchmark::State& state) {
    if (!BindBenchTarget(state)) {
        return;
    }
    render::GlyphFont font;
    if (!render::BakeGlyphFont(GameFontBytes(), static_cast<float>(state.range(0)), font)) {
        state.SkipWithError("the game's font does not bake");
        return;
    }
    for (auto _ : state) {
        render::GlTexture texture = render::MakeFontTexture(font);
        glFinish();
        benchmark::DoNotOptimize(texture.get());
    }
    state.counters["atlas_px"] = static_cast<double>(font.coverage.size());
}
BENCHMARK(BM_MakeFontTexture)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond);

// Laying out a caption on a warm font: the cost every changed text pays.
void BM_LayoutCaption(benchmark::State& state) {
    render::GlyphFont font;
    if (!render::BakeGlyphFont(GameFontBytes(), 96.0f, font)) {
        state.SkipWithError("the game's font does not bake");
        return;
    }
    std::vector<render::UiQuad> quads;
    std::vector<std::string_view> lines;
    const std::string text = "Level 12  Tap To Play  $1,234,567  \u521d\u59cb\u901f\u5ea6";
    for (auto _ : state) {
        quads.clear();
        render::LayoutText(font, text, 64.0f, {0.0f, 0.0f, 900.0f, 200.0f},
                           engine::TextAnchor::MiddleCenter, true, quads, lines);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_LayoutCaption)->Unit(benchmark::kMicrosecond);

}  // namespace

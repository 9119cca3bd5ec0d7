// webicons OUT_DIR: the web app's icons (icon-32.png for the page's tab, which the
// build writes into the page itself, icon-192.png, icon-512.png), drawn from the
// game's own art: the Rex head of the animal atlas on a round badge.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "content/Icons.h"
#include "engine/Texture.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Sample(const engine::Texture& atlas, int cellX, int cellY, float u, float v) {
    // Bilinear inside one 128 x 128 cell of the atlas.
    const float size = static_cast<float>(content::kIconSize);
    const float x = std::clamp(u * size - 0.5f, 0.0f, size - 1.0f);
    const float y = std::clamp(v * size - 0.5f, 0.0f, size - 1.0f);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, content::kIconSize - 1);
    const int y1 = std::min(y0 + 1, content::kIconSize - 1);
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int px, int py) {
        const std::size_t i = static_cast<std::size_t>(
            ((cellY * content::kIconSize + py) * atlas.width + cellX * content::kIconSize + px) *
            4);
        const float a = atlas.rgba[i + 3] / 255.0f;
        // Premultiplied, so transparent edges do not bleed their colour.
        return Rgba{atlas.rgba[i] / 255.0f * a, atlas.rgba[i + 1] / 255.0f * a,
                    atlas.rgba[i + 2] / 255.0f * a, a};
    };
    const Rgba p00 = at(x0, y0), p10 = at(x1, y0), p01 = at(x0, y1), p11 = at(x1, y1);
    auto mix = [](Rgba a, Rgba b, float t) {
        return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                    a.a + (b.a - a.a) * t};
    };
    return mix(mix(p00, p10, fx), mix(p01, p11, fx), fy);
}

bool WriteIcon(const engine::Texture& atlas, int cellX, int cellY, int size,
               const std::string& path) {
    std::vector<unsigned char> out(static_cast<std::size_t>(size * size * 4));
    const Rgba back{0.169f, 0.129f, 0.094f, 1.0f};  // the page's background
    const Rgba badge{0.965f, 0.651f, 0.137f, 1.0f};
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) / s - 0.5f;
            const float py = (static_cast<float>(y) + 0.5f) / s - 0.5f;
            // A badge inside the safe zone of a maskable icon (80% of the size).
            const float d = std::sqrt(px * px + py * py);
            const float inBadge = std::clamp((0.4f - d) * s, 0.0f, 1.0f);
            Rgba c{back.r + (badge.r - back.r) * inBadge, back.g + (badge.g - back.g) * inBadge,
                   back.b + (badge.b - back.b) * inBadge, 1.0f};
            // The head fills 64% of the icon, centred.
            const float u = px / 0.64f + 0.5f, v = py / 0.64f + 0.5f;
            if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) {
                const Rgba h = Sample(atlas, cellX, cellY, u, v);
                c = {h.r + c.r * (1.0f - h.a), h.g + c.g * (1.0f - h.a), h.b + c.b * (1.0f - h.a),
                     1.0f};
            }
            unsigned char* p = &out[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = static_cast<unsigned char>(std::lround(c.r * 255.0f));
            p[1] = static_cast<unsigned char>(std::lround(c.g * 255.0f));
            p[2] = static_cast<unsigned char>(std::lround(c.b * 255.0f));
            p[3] = 255;
        }
    }
    return stbi_write_png(path.c_str(), size, size, 4, out.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: webicons OUT_DIR\n");
        return 2;
    }
    const auto atlas = content::BuildNormalAtlasTexture();
    // "Head_Rex" is the eighth head: column 3 of row 1.
    constexpr int kRex = 7;
    const int cellX = kRex % content::kAtlasColumns, cellY = kRex / content::kAtlasColumns;
    const std::string dir = argv[1];
    for (const int size : {32, 192, 512}) {
        const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
        if (!WriteIcon(*atlas, cellX, cellY, size, path)) {
            std::fprintf(stderr, "webicons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

#pragma once
#include <cstdint>
#include <vector>

#include "render/GlResources.h"

namespace engine {
class LineRenderer;
class RenderWorld;
}  // namespace engine

namespace render {

class FlatBatch;
class PoseTable;
struct Frame;

// Strips drawn with a scrolling pattern (a trail scroller sets it on their
// material): speed trails, flowing arrows. The pattern repeats along the strip
// by its length, moved on by the scroller's offset; the strip turns to the camera
// or lies flat on the ground. Alpha-blended ones first, then additive ones.
class TrailPass {
public:
    bool Init();
    // Whether DrawLines leaves this line to the trail pass.
    static bool IsTrail(const engine::LineRenderer& line);
    void Draw(engine::RenderWorld& world, Frame& frame, FlatBatch& batch, const PoseTable& pose);

    // The pattern textures, for tests: streaks, then chevrons, each kSize square.
    static constexpr int kSize = 64;
    static std::vector<std::uint8_t> PatternPixels(int pattern);

private:
    GlTexture streaks_, chevrons_;
};

}  // namespace render

#pragma once

namespace engine {
class RenderWorld;
}

namespace render {

class FlatBatch;
class GlCache;
class PoseTable;
struct Frame;

// Ropes and other line renderers as camera-facing ribbons.
void DrawLines(engine::RenderWorld& world, Frame& frame, FlatBatch& batch, GlCache& cache,
               const PoseTable& pose);
// Particles as camera-facing soft spots: the alpha-blended ones, then the additive ones.
// Those outside the view are skipped, and none covers more than a fifth of the
// screen's height.
void DrawParticles(engine::RenderWorld& world, Frame& frame, FlatBatch& batch, GlCache& cache,
                   const PoseTable& pose);

}  // namespace render

#pragma once

namespace engine {
class RenderWorld;
}

namespace render {

class FlatBatch;
class GlCache;
struct Frame;

// Soft dark patches on the ground under the objects that carry a ContactShadow,
// fading as the object rises; drawn over the opaque scene, under what stands on it.
void DrawContactShadows(engine::RenderWorld& world, Frame& frame, FlatBatch& batch, GlCache& cache);

// The sky from the horizon's colour up to the zenith's; drawn first, under the scene.
void DrawSky(Frame& frame, FlatBatch& batch, GlCache& cache);

}  // namespace render

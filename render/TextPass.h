#pragma once
#include <string_view>
#include <vector>

#include "render/UiGeometry.h"

namespace engine {
class RenderWorld;
class TextMesh;
}  // namespace engine

namespace render {

class FlatBatch;
struct FontAtlas;
class PoseTable;
struct Frame;

// Text meshes in the world (the distance plate above the team), laid out in their
// object's xy plane and turned to read left to right from the camera.
class TextPass {
public:
    void Draw(engine::RenderWorld& world, Frame& frame, FlatBatch& batch, const FontAtlas& font,
              const PoseTable& pose);

private:
    void Add(const engine::TextMesh& text, const Frame& frame, FlatBatch& batch,
             const FontAtlas& atlas, const PoseTable& pose);

    std::vector<UiQuad> quads_;
    std::vector<std::string_view> lines_;
};

}  // namespace render

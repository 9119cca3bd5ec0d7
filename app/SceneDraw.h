#pragma once

namespace engine {
class Runtime;
}
namespace render {
class Renderer;
}

// Draws the runtime's frame into the bound framebuffer in the look of the level
// in play (its sky colours the clear and the fog).
void DrawScene(render::Renderer& renderer, engine::Runtime& runtime, int width, int height);

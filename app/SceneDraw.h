#pragma once
#include "render/RenderScale.h"

namespace engine {
class Runtime;
}
namespace render {
class Renderer;
}

// Draws the runtime's frame into the bound framebuffer in the look of the level
// in play (its sky colours the clear and the fog).
void DrawScene(render::Renderer& renderer, engine::Runtime& runtime, int width, int height);

// Holds the display's rate with the scene's quality where a player watches (the
// window, the page): fed the time of each frame shown, it picks the quality the
// next frame's scene is drawn at. Screenshots and tests do without it and see
// every pixel drawn at full size.
class SceneQualityControl {
public:
    // Once the GL context is current.
    void Start();
    // Before each frame is drawn: the time now in seconds and the frame's height.
    void BeforeDraw(render::Renderer& renderer, double nowSeconds, int height);
    const render::RenderScalePolicy& policy() const { return policy_; }

private:
    render::RenderScalePolicy policy_;
};

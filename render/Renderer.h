#pragma once
#include <memory>
#include <string>

#include "engine/Color.h"
#include "render/RenderScale.h"

namespace engine {
class Runtime;
}

namespace render {

// Colours of the place being drawn: the sky also colours the fog and, with the
// ground, the light that comes from all round; the sun tints the key light.
struct FrameLook {
    engine::Color sky{0.53f, 0.77f, 0.95f, 1.0f};
    engine::Color ground{0.49f, 0.78f, 0.31f, 1.0f};
    engine::Color sun{1.0f, 1.0f, 1.0f, 1.0f};
};

// Draws a frame of a runtime's scene and canvases with OpenGL ES 3 into the bound
// framebuffer. It only reads the scene. Needs a current GL context from Init on.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs and bakes the font; false (with a message on stderr)
    // when the context cannot run them.
    bool Init();
    void Render(engine::Runtime& runtime, int width, int height, const FrameLook& look);

    // From the next frame on, the 3D scene is drawn at this quality into a target
    // of the renderer's own and stretched over the frame; the canvas stays at full
    // size. Until this is called the scene goes straight into the bound framebuffer
    // (screenshots and tests see every pixel as drawn).
    void SetSceneQuality(const SceneQuality& quality);
    // Whether the scene's own target can be multisampled here.
    static bool CanMultisample();

    // What the last Render sent to GL, for budgets and benchmarks.
    struct FrameStats {
        int draws = 0;
        long triangles = 0;
    };
    const FrameStats& lastFrame() const;
    // The pixel size the font was last baked at (or tried at): 0 until some text,
    // on a canvas or in the world, is there to draw.
    float fontBakeSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads the bound framebuffer and writes it to a PNG file.
bool SaveFramebufferPng(const std::string& path, int width, int height);

}  // namespace render

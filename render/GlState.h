#pragma once
#include <GLES3/gl3.h>

namespace render {

enum class Blend { None, Alpha, Additive };

// GL's switches as the renderer last set them, so that setting one to what it
// already is costs no call: in a browser every call is a round of checks and a
// message to the GPU process. Within a frame the renderer changes these only
// through here; the state is forgotten (asked for afresh) at the start of every
// frame and when a context's passes are made, since other code may have set them.
//
// The switches kept: GL_BLEND (through SetBlend), GL_DEPTH_TEST, GL_CULL_FACE,
// GL_SCISSOR_TEST, GL_STENCIL_TEST and GL_POLYGON_OFFSET_FILL.
void SetEnabled(GLenum capability, bool on);
void SetDepthWrite(bool on);
void SetBlend(Blend blend);
void ForgetGlState();

}  // namespace render

/*
 * Remembers the last value given to some GL switches, the depth mask and the blend function, and
 * calls GL only when a new value differs, so ForgetGlState has to run after other code changes any
 * of them, or a needed call is skipped.
 */
#include "render/GlState.h"

#include <array>
#include <cstdint>

namespace render {

namespace {

constexpr std::array<GLenum, 6> kKept = {GL_BLEND,        GL_DEPTH_TEST,   GL_CULL_FACE,
                                         GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_POLYGON_OFFSET_FILL};

// -1: not known; else 0 or 1. The blend's equation: -1, or the Blend it was set for.
struct Known {
    std::array<std::int8_t, kKept.size()> enabled;
    std::int8_t depthWrite;
    std::int8_t blendFunc;
};
Known g_known = {{-1, -1, -1, -1, -1, -1}, -1, -1};

}  // namespace

void SetEnabled(GLenum capability, bool on) {
    for (std::size_t i = 0; i < kKept.size(); ++i) {
        if (kKept[i] == capability) {
            if (g_known.enabled[i] == static_cast<std::int8_t>(on)) {
                return;
            }
            g_known.enabled[i] = static_cast<std::int8_t>(on);
            break;
        }
    }
    // A capability outside kKept matches no slot, so it gets here and reaches GL on every call.
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

void SetDepthWrite(bool on) {
    if (g_known.depthWrite != static_cast<std::int8_t>(on)) {
        g_known.depthWrite = static_cast<std::int8_t>(on);
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
}

void SetBlend(Blend b) {
    SetEnabled(GL_BLEND, b != Blend::None);
    // The function does nothing while blending is off, so None leaves it remembered: Alpha, None,
    // Alpha sets it once.
    if (b == Blend::None || g_known.blendFunc == static_cast<std::int8_t>(b)) {
        return;
    }
    g_known.blendFunc = static_cast<std::int8_t>(b);
    if (b == Blend::Additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void ForgetGlState() {
    g_known.enabled.fill(-1);
    g_known.depthWrite = -1;
    g_known.blendFunc = -1;
}

}  // namespace render

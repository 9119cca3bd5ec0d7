#include "engine/decor/DepthTextureSwitch.h"

#include "engine/Camera.h"

namespace engine {

namespace {
bool g_deviceSupport = false;
}

void DepthTextureSwitch::SetDeviceSupport(bool supported) {
    g_deviceSupport = supported;
}

bool DepthTextureSwitch::DeviceSupport() {
    return g_deviceSupport;
}

void DepthTextureSwitch::OnEnable() {
    Apply(wanted && g_deviceSupport);
}

void DepthTextureSwitch::OnDisable() {
    Apply(false);
}

// Every frame: the renderer may find out only after the scene is built, or give
// up on depth later.
void DepthTextureSwitch::LateUpdate() {
    Apply(wanted && g_deviceSupport);
}

void DepthTextureSwitch::Apply(bool on) {
    auto* camera = GetComponent<Camera>();
    if (camera == nullptr) {
        active_ = false;
        return;
    }
    if (on) {
        camera->SetDepthTextureMode(DepthTextureMode::Depth);
    } else if (active_) {
        // Only what this switch turned on is turned off.
        camera->SetDepthTextureMode(DepthTextureMode::None);
    }
    active_ = on;
}

}  // namespace engine

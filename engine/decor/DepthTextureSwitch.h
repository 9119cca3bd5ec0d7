#pragma once
#include "engine/Component.h"

namespace engine {

class Camera;

// Turns the depth texture of the camera on its object on (effects that soften
// where they meet the scene read it), and off again where the device cannot give
// one: then the camera asks for none and the effects draw with hard edges.
class DepthTextureSwitch : public Component {
public:
    // Whether depth is wanted here at all.
    bool wanted = true;

    // What the device can do; the renderer says once it has tried. Until then,
    // and where nothing draws (headless), there is none.
    static void SetDeviceSupport(bool supported);
    static bool DeviceSupport();

    // Whether the camera asks for depth because of this switch.
    bool active() const { return active_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Apply(bool on);

    bool active_ = false;
};

}  // namespace engine

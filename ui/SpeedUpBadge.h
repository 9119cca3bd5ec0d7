#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

// A taken speed-up in view for as long as it runs: `body` shows, beating gently,
// and the radial `speedUpTimer` empties with the time it has left.
class SpeedUpBadge : public engine::Component {
public:
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::Image> speedUpTimer;

    void Update() override;

private:
    float phase_ = 0.0f;
};

#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "gameplay/SpeedUpBuff.h"

// Says "tap me" over a speed-up pad: while a run goes on, `marker` (a tapping
// finger, a ring and a "TAP!" label, all letting presses through) follows the
// nearest uncollected pad on screen and hides when there is none.
class PadInvite : public engine::Component {
public:
    engine::Ref<engine::GameObject> marker;
    // Screen pixels a pad must be inside the edges to count as in view.
    float margin = 24.0f;

    void OnEnable() override;
    void LateUpdate() override;

    // The pad the marker shows, or null.
    SpeedUpBuff* shownPad() const { return shown_.Get(); }

private:
    std::vector<engine::Ref<SpeedUpBuff>> pads_;
    engine::Ref<SpeedUpBuff> shown_;
    bool looked_ = false;
};

#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

// Put on every pooled copy: where it returns to, and after how long.
class ObjectInfo : public engine::Component {
public:
    // Seconds of scaled time until the copy returns itself; 0 means never.
    float lifetime = 0.0f;
    std::string poolName;

    // Each activation starts its own countdown; deactivation ends it, so an old
    // countdown never returns a copy that has been taken again.
    void OnEnable() override;

private:
    engine::Routine CountDown(float seconds);
};

#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"

// Base of the game's scene components: a reset-to-start hook and a delayed call.
class Mono : public engine::Component {
public:
    // Called by the game manager on every active Mono when it restores start values.
    virtual void InitStartValue() {}
    // Calls action after `delay` seconds of scaled time, never before the wait
    // has been taken once; the call dies with this component.
    void Invoke(std::function<void()> action, float delay);

private:
    engine::Routine DelayInvoke(std::function<void()> action, float delay);
};

#pragma once
#include <cstdint>

#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/Mono.h"

namespace engine {
class Collider;
}

// The finish line: reaching it completes the level.
// Its shape stays hidden from the trigger area until the start-up sweep arms it.
class TargetLine : public Mono {
public:
    engine::Ref<engine::Transform> fx;
    std::int32_t m_iRewardValue = 0;
    engine::Ref<engine::Collider> m_triggerArea;

    void Awake() override;
    void InitStartValue() override;

    void SetRewardValue(std::int32_t value) { m_iRewardValue = value; }
    std::int32_t GetRewardValue() const { return m_iRewardValue; }
    // Shows the effect and hides the shape, so the line is never found again.
    void Complete();
};

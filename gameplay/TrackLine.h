#pragma once
#include <cstdint>

#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/Mono.h"

namespace engine {
class Collider;
}

// A line across the runway that the trigger area finds once. Its shape stays
// hidden until the start-up sweep arms it, and is hidden again once reached.
class TrackLine : public Mono {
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
    // Armed by the start-up sweep and not reached yet.
    bool IsWaiting() const;
};

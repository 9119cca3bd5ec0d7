#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "framework/CallBack.h"
#include "framework/Mono.h"

namespace engine {
class Animator;
class Material;
}  // namespace engine

// The animal on the rope. It decides nothing itself: the player controller tells it
// how fast to walk and how tired it is, and it shows that through its animator,
// its position, its effects and its skin.
class AnimalBase : public Mono {
public:
    // Set by the template.
    engine::Ref<engine::Transform> m_tPullPoint;
    engine::Ref<engine::Transform> m_tLStandPoint;
    engine::Ref<engine::Transform> m_tRStandPoint;
    // Sits at the head: its position is the head position.
    engine::Ref<engine::Transform> m_fxTire;
    engine::Ref<engine::Transform> m_fxRun;
    float fxScale = 1.0f;
    float textScale = 1.0f;
    float scaleOffset = 0.1f;

    // Run-time state.
    engine::Ref<engine::Animator> m_animator;
    std::vector<std::shared_ptr<engine::Material>> m_skinMaterials;
    engine::Ref<engine::Transform> m_rope;
    static constexpr const char* SKIN_SHADER_1 = "ASE/HalfLambert";
    float footstepDistance = 0.5f;
    float footstepTime = 1.0f;
    float m_fCurStaminaRatio = 1.0f;
    float m_fCurMoveAnimatPower = 1.0f;
    bool m_bIsRunStatus = false;
    bool m_bIsMoveStatus = false;
    engine::Vec3 startScale{1.0f};
    // Forward travel since the last recorded footstep.
    float m_fMoveOffset = 0.0f;

    // Name of the rope child in every animal template.
    static constexpr const char* kRopeChildName = "Rope";

    void Awake() override;
    void OnDisable() override;
    void InitStartValue() override;

    void SetRopeParent(engine::Transform* parent);
    // The scale for a count offset: what SetScale sets and SetScaleByAnimation
    // grows to.
    engine::Vec3 ScaleFor(std::int32_t countOffset) const;
    void SetScale(std::int32_t countOffset);
    void SetScaleByAnimation(std::int32_t countOffset);
    void SwitchProgress(CallBack finishCallback);
    void SetAnimationPower(float value) { m_fCurMoveAnimatPower = value; }
    engine::Transform* GetPullPoint() const { return m_tPullPoint.Get(); }

    void StartMove();
    void StayMove(float moveSpeed);
    void StopMove(float moveSpeed);
    void RunStatus(bool _enable);
    void FinishForwardMove(float moveSpeed);
    void FailOver();

    void UpdateStamina(float value);
    void UpdateSkinStatus(float ratio);

    engine::Vec3 GetModelPosition() const;
    engine::Vec3 GetHeadPosition() const;
    void RecordPosition() { m_fMoveOffset = 0.0f; }
    float GetFootMoveDistance() const { return footstepDistance; }
    float GetAnimationMoveSpeed() const { return footstepDistance / footstepTime; }
    float GetMaxStandZValue() const;
    void CreatFootprint();

    engine::Routine ScaleAnimation(engine::Vec3 endScale, float duration, CallBack callBack);
    engine::Routine SkinFlash(engine::Color flashColor, float flashDelay, std::int32_t flashCount);
    engine::Routine FinishForwardMove_(float speed, float duration);
    engine::Routine Reback();

private:
    void SetFxActive(const engine::Ref<engine::Transform>& fx, bool active);
};

/*
 * Moves an animal along the runway and drives its animator, effects, skin materials and scale.
 * Awake finds the animator and rope and records the base scale, and InitStartValue collects the
 * skin materials that the stamina tint and the flashes write to. StartMove, a StayMove for each
 * frame of travel, and StopMove form one pull, with m_fMoveOffset holding the progress and
 * StopMove starting a short slide back. Timed effects run as routines that advance once per frame
 * or wait between steps. Missing effects, animator or rope are skipped.
 */
#include "gameplay/AnimalBase.h"

#include <algorithm>
#include <string>

#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "framework/Log.h"
#include "framework/ObjectPoolManager.h"

namespace {

constexpr const char* kGradualAmount = "_GradualAmount";
constexpr const char* kFresnelColor = "_FresnelColor";
constexpr float kMaxGradualAmount = 1.5f;
constexpr float kTiredBelow = 0.6f;
constexpr float kRebackDuration = 0.3f;
constexpr float kRebackMax = 0.15f;

// Lands exactly on b at t = 1, so animations end on their target.
float Lerp(float a, float b, float t) {
    // The routines overshoot on their last frame: 0.52 of 0.5 seconds gives t = 1.04, which is
    // clamped to 1.
    t = std::clamp(t, 0.0f, 1.0f);
    return a * (1.0f - t) + b * t;
}

engine::Vec3 Lerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a * (1.0f - t) + b * t;
}

}  // namespace

void AnimalBase::Awake() {
    m_animator = gameObject()->GetComponentInChildren<engine::Animator>();
    m_rope = transform()->Find(kRopeChildName);
    SetFxActive(m_fxTire, false);
    SetFxActive(m_fxRun, false);
    // Every later scale is computed from this one, so it must be recorded before any scaling, or
    // the offsets would add up.
    startScale = transform()->localScale();
}

void AnimalBase::OnDisable() {
    // The rope may hang under the rope solver by now; it still goes with its animal.
    if (engine::Transform* rope = m_rope.Get()) {
        rope->gameObject()->SetActive(false);
    }
}

void AnimalBase::InitStartValue() {
    // Cleared first, so a repeated call does not list a material twice.
    m_skinMaterials.clear();
    std::vector<engine::Renderer*> renderers;
    gameObject()->GetComponentsInChildren<engine::Renderer>(renderers);
    for (engine::Renderer* renderer : renderers) {
        for (const auto& material : renderer->materials()) {
            if (material && material->shader() == SKIN_SHADER_1) {
                m_skinMaterials.push_back(material);
            }
        }
    }
    if (!m_tPullPoint) {
        Log::Error(gameObject()->name() + "模型中没有名为: PullPoint 的拖拽点，请先设置！");
    }
    // Comes after the list is filled, so that the collected materials also start at full stamina,
    // with a tint of 0.
    UpdateStamina(1.0f);
}

// The reference stored in Awake still reaches the rope after it has left this transform, where a
// new search among the children would not.
void AnimalBase::SetRopeParent(engine::Transform* parent) {
    if (engine::Transform* rope = m_rope.Get()) {
        rope->SetParent(parent);
    }
}

// With a start scale of 1 and a scaleOffset of 0.1, a count of 3 gives 1.3. Counting from
// startScale makes repeated calls with one count give the same size.
engine::Vec3 AnimalBase::ScaleFor(std::int32_t countOffset) const {
    return startScale + engine::Vec3(1.0f) * scaleOffset * static_cast<float>(countOffset);
}

void AnimalBase::SetScale(std::int32_t countOffset) {
    transform()->SetLocalScale(ScaleFor(countOffset));
}

void AnimalBase::SetScaleByAnimation(std::int32_t countOffset) {
    StartRoutine(ScaleAnimation(ScaleFor(countOffset), 0.5f, nullptr));
    // Four flashes of two 0.06 second waits take about 0.48 seconds, close to the 0.5 of the
    // scaling.
    StartRoutine(SkinFlash(engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.06f, 4));
}

void AnimalBase::SwitchProgress(CallBack finishCallback) {
    // The switch always grows to the same size, whatever the count.
    const engine::Vec3 end = startScale + engine::Vec3(1.0f) * scaleOffset * 4.0f;
    // finishCallback runs when the growth ends, not the flash; both are set to last about 0.8
    // seconds.
    StartRoutine(ScaleAnimation(end, 0.8f, std::move(finishCallback)));
    StartRoutine(SkinFlash(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.1f, 4));
}

void AnimalBase::StartMove() {
    m_bIsMoveStatus = true;
    // A run status set before the move started takes effect here, as RunStatus shows the effect
    // only while moving.
    SetFxActive(m_fxRun, m_bIsRunStatus);
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetSpeed(m_fCurMoveAnimatPower);
        animator->SetBool("Move", true);
    }
}

// Advances one frame's travel, so it has to be called once per frame. At speed 5 and a frame of
// 0.02 seconds the step is 0.1; with a forward z of 0.8 the progress grows by 0.08.
void AnimalBase::StayMove(float moveSpeed) {
    engine::Transform* t = transform();
    const engine::Vec3 f = t->forward();
    const float step = engine::Time::DeltaTime() * moveSpeed;
    t->SetPosition(t->position() + f * step);
    // Only travel along the runway counts as progress.
    m_fMoveOffset += f.z * step;
}

void AnimalBase::StopMove(float /*moveSpeed*/) {
    // Cleared before the slide starts, because Reback runs only while this flag is false.
    m_bIsMoveStatus = false;
    SetFxActive(m_fxRun, false);
    if (engine::Animator* animator = m_animator.Get()) {
        // Undoes the speed set by StartMove, so the animations that follow play at normal rate.
        animator->SetSpeed(1.0f);
        animator->SetBool("Move", false);
    }
    // One slide at a time: a second release must not replay the first one's path.
    StopRoutine("Reback");
    StartRoutine("Reback", Reback());
}

void AnimalBase::RunStatus(bool _enable) {
    m_bIsRunStatus = _enable;
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetBool("Run", _enable);
    }
    SetFxActive(m_fxRun, m_bIsMoveStatus && m_bIsRunStatus);
}

void AnimalBase::FinishForwardMove(float moveSpeed) {
    StartRoutine(FinishForwardMove_(moveSpeed, 1.0f));
}

void AnimalBase::FailOver() {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetTrigger("Death");
    }
}

void AnimalBase::UpdateStamina(float value) {
    m_fCurStaminaRatio = value;
    // The tired effect shows at 0.3, but not at 0.6 or above, nor at exactly 0.
    SetFxActive(m_fxTire, value != 0.0f && value < kTiredBelow);
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetFloat("Stamina", value);
    }
    // The tint runs against stamina: 1 gives 0, 0.5 gives 0.75 and 0 gives the full 1.5.
    UpdateSkinStatus(1.0f - value);
}

void AnimalBase::UpdateSkinStatus(float ratio) {
    const float amount = Lerp(0.0f, kMaxGradualAmount, ratio);
    for (const auto& material : m_skinMaterials) {
        material->SetFloat(kGradualAmount, amount);
    }
}

engine::Vec3 AnimalBase::GetModelPosition() const {
    if (const engine::Animator* animator = m_animator.Get()) {
        return animator->transform()->position();
    }
    return transform()->position();
}

// The tired effect's transform serves as the head marker; without one the animal's own position is
// used.
engine::Vec3 AnimalBase::GetHeadPosition() const {
    if (const engine::Transform* head = m_fxTire.Get()) {
        return head->position();
    }
    return transform()->position();
}

// Takes the foot further ahead, the only foot if one is missing, or the animal's own z if both
// are.
float AnimalBase::GetMaxStandZValue() const {
    const engine::Transform* left = m_tLStandPoint.Get();
    const engine::Transform* right = m_tRStandPoint.Get();
    if (left != nullptr && right != nullptr) {
        return std::max(left->position().z, right->position().z);
    }
    if (left != nullptr || right != nullptr) {
        return (left != nullptr ? left : right)->position().z;
    }
    return transform()->position().z;
}

void AnimalBase::CreatFootprint() {
    const engine::Transform* left = m_tLStandPoint.Get();
    const engine::Transform* right = m_tRStandPoint.Get();
    // The foot further ahead; the right one on a tie.
    const engine::Transform* foot = right;
    if (left != nullptr && (right == nullptr || left->position().z > right->position().z)) {
        foot = left;
    }
    // Without stand points the mark goes to the animal's own position.
    const engine::Vec3 p = foot != nullptr ? foot->position() : transform()->position();

    engine::GameObject* go = nullptr;
    engine::Vec3 scale{1.0f};
    // Above half stamina a step raises smoke; at 0.5 or below it leaves a footprint.
    if (m_fCurStaminaRatio > 0.5f) {
        go = ObjectPoolManager::instance().GetSceneObject(G::FX_SMOKE, 2.0f);
        scale = engine::Vec3(0.6f) * fxScale;
    } else {
        go = ObjectPoolManager::instance().GetSceneObject(G::FX_FOOTPRINTS, 5.2f);
        scale = engine::Vec3(1.0f) * fxScale;
    }
    if (go == nullptr) {
        return;
    }
    // Scale and position are set each time, since a pooled object may still carry those of an
    // earlier use.
    go->transform()->SetLocalScale(scale);
    // The height is fixed whatever the foot's own, and the mark sits 0.15 behind it: a foot at z 4
    // marks 3.85.
    go->transform()->SetPosition(engine::Vec3(p.x, 0.03f, p.z - 0.15f));
}

// The timer advances before the scale is set, so the last pass reaches t = 1 and lands on
// endScale. A duration of 0 skips the loop, leaving the scale unchanged and calling back at once.
engine::Routine AnimalBase::ScaleAnimation(engine::Vec3 endScale, float duration,
                                           CallBack callBack) {
    const engine::Vec3 start = transform()->localScale();
    float timer = 0.0f;
    while (timer < duration) {
        timer += engine::Time::DeltaTime();
        transform()->SetLocalScale(Lerp(start, endScale, timer / duration));
        co_await engine::Wait::NextFrame();
    }
    if (callBack) {
        callBack();
    }
}

engine::Routine AnimalBase::SkinFlash(engine::Color flashColor, float flashDelay,
                                      std::int32_t flashCount) {
    const engine::WaitAwaiter wait = engine::Wait::Seconds(flashDelay);
    std::int32_t remaining = flashCount;
    // The colours are recorded once, before the first flash, so each round restores the same ones.
    std::vector<engine::Color> saved;
    saved.reserve(m_skinMaterials.size());
    for (const auto& material : m_skinMaterials) {
        saved.push_back(material->GetColor(kFresnelColor));
    }
    while (remaining > 0) {
        --remaining;
        for (const auto& material : m_skinMaterials) {
            material->SetColor(kFresnelColor, flashColor);
        }
        co_await wait;
        // InitStartValue may have rebuilt the list meanwhile; restore what we recorded.
        const std::size_t n = std::min(saved.size(), m_skinMaterials.size());
        for (std::size_t i = 0; i < n; ++i) {
            m_skinMaterials[i]->SetColor(kFresnelColor, saved[i]);
        }
        co_await wait;
    }
}

engine::Routine AnimalBase::FinishForwardMove_(float speed, float duration) {
    float timer = 0.0f;
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetBool("Move", true);
    }
    while (timer < duration) {
        timer += engine::Time::DeltaTime();
        // Moves through StayMove, so this final run also counts as progress.
        StayMove(speed);
        co_await engine::Wait::NextFrame();
    }
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetBool("Move", false);
        animator->SetTrigger("Celebrate");
    }
}

engine::Routine AnimalBase::Reback() {
    float timer = 0.0f;
    const float duration = kRebackDuration;
    const engine::Vec3 start = transform()->position();
    const float zStart = m_fMoveOffset;
    // The slide never goes back further than the progress made: 0.1 slides to 0, 2 slides to 1.85,
    // and a negative progress does not slide.
    const float zBack = std::clamp(m_fMoveOffset, 0.0f, kRebackMax);
    const float zEnd = m_fMoveOffset - zBack;
    // A new StartMove ends the slide early, leaving the animal where it has got to.
    while (timer < duration && !m_bIsMoveStatus) {
        timer += engine::Time::DeltaTime();
        const float t = timer / duration;
        // Progress and position use the same t, so they stay in step even if the slide is cut
        // short.
        m_fMoveOffset = Lerp(zStart, zEnd, t);
        transform()->SetPosition(engine::Vec3(start.x, start.y, start.z - Lerp(0.0f, zBack, t)));
        co_await engine::Wait::NextFrame();
    }
}

// An unset or dead reference is ignored, so a model may lack an effect.
void AnimalBase::SetFxActive(const engine::Ref<engine::Transform>& fx, bool active) {
    if (engine::Transform* t = fx.Get()) {
        t->gameObject()->SetActive(active);
    }
}

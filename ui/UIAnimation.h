#pragma once
#include <cstdint>
#include <functional>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/tween/Curve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/CallBack.h"
#include "framework/MathUtilLite.h"
#include "framework/Mono.h"

enum class AnimationType : std::int32_t {
    LocalPosition = 0,
    LocalEulerAngles = 1,
    LocalScale = 2,
    Position = 3,
    EulerAngles = 4,
    ImgColor = 5,
    GroupAlpha = 6,
};

// StartEnd: start and target are absolute. Offset: both are added to the value the
// element had when it was enabled.
enum class ValueType : std::int32_t { StartEnd = 0, Offset = 1 };

// Animates one property of its element along a keyframe curve (time -> progress,
// 0 at the start value, 1 at the target), on real time, once, looping or
// ping-ponging. Every play is its own routine; routines read the fields afresh on
// every frame.
class UIAnimation : public Mono {
public:
    engine::WrapMode animationMode = engine::WrapMode::Once;
    AnimationType animationType = AnimationType::LocalPosition;
    ValueType valueType = ValueType::StartEnd;
    engine::Vec3 startVector3{0.0f};
    engine::Vec3 targetVector3{0.0f};
    engine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color targetColor{1.0f, 1.0f, 1.0f, 1.0f};
    float startAlpha = 0.0f;
    float targetAlpha = 1.0f;
    // Plays whenever the component is enabled.
    bool autoPlay = true;
    // Stretches the curve to `duration`.
    bool selfSetTime = false;
    float duration = 1.0f;
    // Game time before a play starts.
    float delay = 0.0f;
    // UpdateEaseCurve builds the curve from `ease` in `keyCount` segments.
    bool useEase = false;
    std::int32_t keyCount = 100;
    EaseType ease = EaseType::easeInQuad;
    engine::Curve animationCurveShow;

    // Captured when enabled.
    engine::Vec3 m_vLocalPostion{0.0f};
    engine::Vec3 m_vLocalEulerAngles{0.0f};
    engine::Vec3 m_vLocalScale{1.0f};
    engine::Vec3 m_vPosition{0.0f};
    engine::Vec3 m_vEulerAngles{0.0f};
    // What the vector types play between, resolved by InitValue.
    engine::Vec3 m_vStartValue{0.0f};
    engine::Vec3 m_vTargetValue{0.0f};
    bool stopPlay = false;
    engine::Ref<engine::Image> m_tempImg;
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    // Runs when a vector animation completes.
    CallBack callBack;
    std::int32_t lastEaseIndex = -99;
    std::int32_t lastKeyCount = -99;

    void OnEnable() override;
    void OnDisable() override;

    // Resolves start and target and puts the element at its start value.
    void InitValue();
    // Starts one more play; plays already running go on beside it.
    void ShowCurveAnimation();
    // Stops running plays, in Loop mode only.
    void StopUIAnimation();
    // Re-arms a vector animation: the element jumps to the new start and the
    // completion becomes exactly `action`.
    void ResetVector3UIAniamtion(engine::WrapMode mode, AnimationType type, engine::Vec3 startValue,
                                 engine::Vec3 targetValue, CallBack action);
    // Adds to the completion; earlier actions stay.
    void SetCallBack(CallBack action);
    // Swaps every start with its target and plays. Vector plays use the values
    // resolved last, so for them the swap shows from the next InitValue on.
    void FlipShowAniamtion();
    // Builds the curve from the easing function (an authoring step: templates call
    // it when they are built); nothing when useEase is off or nothing changed.
    void UpdateEaseCurve();
    // Forgets the last built curve so the next UpdateEaseCurve builds it again.
    void NotUseEaseCurve();

    // The vector value for curve value c, with its overshoot and negative rules.
    static engine::Vec3 VectorAt(const engine::Vec3& start, const engine::Vec3& target, float c);

private:
    struct PlayClock {
        float speed = 1.0f;
        float length = 0.0f;
        bool repeat = false;
    };
    PlayClock MakeClock() const;
    // One frame's step of the play clock; the curve time after it.
    static float Advance(const PlayClock& clock, float timer);
    void ApplyVector(const engine::Vec3& value);

    // Plays the curve after the delay, handing `apply` the curve value each frame;
    // with `callsBack` the completion runs once the curve has played out.
    engine::Routine CurveAnimation(std::function<void(float)> apply, bool callsBack);
};

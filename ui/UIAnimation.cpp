/*
 * Animates one property of an interface object along a curve: a transform vector, an image colour
 * or a group alpha. OnEnable records the pose, and InitValue resolves the start and target and
 * puts the object at its start. ShowCurveAnimation starts the CurveAnimation coroutine with a
 * function that writes the chosen property, and each frame the coroutine moves its timer through
 * Advance, evaluates the curve and hands the value to that function.
 */
#include "ui/UIAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "framework/ComUtil.h"
#include "framework/Log.h"

namespace {

engine::Color LerpColor(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void UIAnimation::OnEnable() {
    engine::Transform* t = transform();
    // Captured before InitValue moves the transform, because Offset values are added to this pose.
    m_vLocalPostion = t->localPosition();
    m_vLocalEulerAngles = t->localEulerAngles();
    m_vLocalScale = t->localScale();
    m_vEulerAngles = t->eulerAngles();
    m_vPosition = t->position();
    // Cleared before autoPlay starts a routine, which would otherwise end after applying one
    // value.
    stopPlay = false;
    // The curve has to wrap the way the clock does: in PingPong the timer runs past the curve's
    // end for the way back.
    animationCurveShow.SetPostWrapMode(animationMode);
    InitValue();
    if (autoPlay) {
        ShowCurveAnimation();
    }
}

void UIAnimation::OnDisable() {
    if (animationMode == engine::WrapMode::Loop) {
        stopPlay = true;
    }
}

void UIAnimation::InitValue() {
    m_vStartValue = startVector3;
    m_vTargetValue = targetVector3;
    const bool offset = valueType == ValueType::Offset;
    // With Offset, a captured x of 100, a start of -50 and a target of 0 run from 50 to 100;
    // otherwise both vectors stay as given.
    const auto resolve = [&](const engine::Vec3& captured) {
        if (offset) {
            m_vStartValue += captured;
            m_vTargetValue += captured;
        }
    };
    switch (animationType) {
        case AnimationType::LocalPosition:
            resolve(m_vLocalPostion);
            break;
        case AnimationType::LocalEulerAngles:
            resolve(m_vLocalEulerAngles);
            break;
        case AnimationType::LocalScale:
            resolve(m_vLocalScale);
            break;
        case AnimationType::Position:
            resolve(m_vPosition);
            break;
        case AnimationType::EulerAngles:
            resolve(m_vEulerAngles);
            break;
        case AnimationType::ImgColor:
            m_tempImg = gameObject()->GetComponent<engine::Image>();
            if (engine::Image* img = m_tempImg.Get()) {
                img->SetColor(startColor);
            }
            // Leaves before ApplyVector, as colour and alpha have no vector to write.
            return;
        case AnimationType::GroupAlpha:
            m_canvasGroup = ComUtil::GetOrAddComponent<engine::CanvasGroup>(gameObject());
            m_canvasGroup->SetAlpha(startAlpha);
            return;
    }
    // Moves the object to its start at once, so it waits there through a delay or until it is
    // played.
    ApplyVector(m_vStartValue);
}

void UIAnimation::ApplyVector(const engine::Vec3& value) {
    engine::Transform* t = transform();
    switch (animationType) {
        case AnimationType::LocalPosition:
            t->SetLocalPosition(value);
            break;
        case AnimationType::LocalEulerAngles:
            t->SetLocalEulerAngles(value);
            break;
        case AnimationType::LocalScale:
            t->SetLocalScale(value);
            break;
        case AnimationType::Position:
            t->SetPosition(value);
            break;
        case AnimationType::EulerAngles:
            t->SetEulerAngles(value);
            break;
        case AnimationType::ImgColor:
        case AnimationType::GroupAlpha:
            break;
    }
}

void UIAnimation::ShowCurveAnimation() {
    switch (animationType) {
        case AnimationType::LocalPosition:
        case AnimationType::LocalEulerAngles:
        case AnimationType::LocalScale:
        case AnimationType::Position:
        case AnimationType::EulerAngles:
            // Only the vector types pass true, so callBack runs at the end of their play and not
            // after a colour or alpha one.
            StartRoutine(CurveAnimation(
                [this](float c) { ApplyVector(VectorAt(m_vStartValue, m_vTargetValue, c)); },
                true));
            break;
        case AnimationType::ImgColor:
            m_tempImg = gameObject()->GetComponent<engine::Image>();
            if (!m_tempImg) {
                Log::Error("UI Animation Error, Image NULL");
                return;
            }
            StartRoutine(CurveAnimation(
                [this](float c) {
                    // Resolved on each call, since the routine spans many frames and the image
                    // found at the start may be gone.
                    if (engine::Image* img = m_tempImg.Get()) {
                        img->SetColor(
                            LerpColor(startColor, targetColor, std::clamp(c, 0.0f, 1.0f)));
                    }
                },
                false));
            break;
        case AnimationType::GroupAlpha:
            m_canvasGroup = ComUtil::GetOrAddComponent<engine::CanvasGroup>(gameObject());
            StartRoutine(CurveAnimation(
                [this](float c) {
                    if (engine::CanvasGroup* group = m_canvasGroup.Get()) {
                        group->SetAlpha(startAlpha +
                                        (targetAlpha - startAlpha) * std::clamp(c, 0.0f, 1.0f));
                    }
                },
                false));
            break;
    }
}

void UIAnimation::StopUIAnimation() {
    if (animationMode == engine::WrapMode::Loop) {
        stopPlay = true;
    }
}

void UIAnimation::ResetVector3UIAniamtion(engine::WrapMode mode, AnimationType type,
                                          engine::Vec3 startValue, engine::Vec3 targetValue,
                                          CallBack action) {
    // Refused before any field changes, so the current setup survives the error.
    if (type == AnimationType::ImgColor || type == AnimationType::GroupAlpha) {
        Log::Error("ResetVector3UIAniamtion is Error");
        return;
    }
    animationMode = mode;
    animationCurveShow.SetPostWrapMode(mode);
    animationType = type;
    startVector3 = startValue;
    targetVector3 = targetValue;
    callBack = std::move(action);
    // Offsets are resolved against the pose captured in OnEnable, not the current one. The object
    // jumps to its new start, and playing still takes a call to ShowCurveAnimation.
    InitValue();
}

void UIAnimation::SetCallBack(CallBack action) {
    callBack += action;
}

void UIAnimation::FlipShowAniamtion() {
    std::swap(startVector3, targetVector3);
    std::swap(startColor, targetColor);
    std::swap(startAlpha, targetAlpha);
    ShowCurveAnimation();
}

void UIAnimation::UpdateEaseCurve() {
    if (!useEase) {
        return;
    }
    // Rebuilds only when the ease or the key count differs from the last build; NotUseEaseCurve
    // resets both remembered values so that the next call builds again.
    if (static_cast<std::int32_t>(ease) == lastEaseIndex && keyCount == lastKeyCount) {
        return;
    }
    // At least two segments, which also keeps zero out of the division below.
    if (keyCount <= 1) {
        keyCount = 2;
    }
    engine::Curve curve;
    curve.SetPostWrapMode(animationMode);
    // The end is included, so keyCount counts segments: 4 gives five keys, at 0, 0.25, 0.5, 0.75
    // and 1.
    for (std::int32_t i = 0; i <= keyCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(keyCount);
        curve.AddKey(t, MathUtilLite::GetEaseValue(ease, 0.0f, 1.0f, t));
    }
    // Slopes through the neighbours, so the many short segments read as one line.
    curve.SmoothTangents();
    animationCurveShow = std::move(curve);
    lastEaseIndex = static_cast<std::int32_t>(ease);
    lastKeyCount = keyCount;
}

void UIAnimation::NotUseEaseCurve() {
    lastEaseIndex = -99;
    lastKeyCount = -99;
}

engine::Vec3 UIAnimation::VectorAt(const engine::Vec3& start, const engine::Vec3& target, float c) {
    const engine::Vec3 base = start + (target - start) * std::clamp(c, 0.0f, 1.0f);
    // From 0 to 10 with c = 1.2, base is 10 and the result is 10 + (0 - 10) * 0.2 = 8.
    if (c > 1.0f) {
        // An overshoot folds back towards the start.
        return base + (start - target) * (c - 1.0f);
    }
    if (c < 0.0f) {
        return -(start + (target - start) * std::clamp(-c, 0.0f, 1.0f));
    }
    return base;
}

UIAnimation::PlayClock UIAnimation::MakeClock() const {
    PlayClock clock;
    const float end = animationCurveShow.EndTime();
    // A curve ending at 1 with a duration of 2 gives speed 0.5, so it takes two seconds; without
    // selfSetTime, curve time runs as seconds.
    clock.speed = selfSetTime ? end / duration : 1.0f;
    clock.repeat =
        animationMode == engine::WrapMode::Loop || animationMode == engine::WrapMode::PingPong;
    // A PingPong cycle is the way out and back, so a curve ending at 1 has a length of 2.
    clock.length = animationMode == engine::WrapMode::PingPong ? 2.0f * end : end;
    return clock;
}

float UIAnimation::Advance(const PlayClock& clock, float timer) {
    // With a zero duration the speed is infinite, and a frame time of zero makes the product NaN;
    // the finite test below catches both.
    const float step = engine::Time::UnscaledDeltaTime() * clock.speed;
    // A zero duration lands on the end at once instead of stepping by infinity.
    timer = std::isfinite(step) ? timer + step : clock.length;
    // A frame landing exactly on the end wraps too: left there, the play loop
    // would see its end and stop a looping play.
    if (clock.repeat && timer >= clock.length && clock.length > 0.0f) {
        // The remainder keeps the overshoot: 1.05 on a length of 1 goes on from 0.05 rather than
        // from 0.
        timer = std::fmod(timer, clock.length);
    }
    return timer;
}

engine::Routine UIAnimation::CurveAnimation(std::function<void(float)> apply, bool callsBack) {
    // Ends before anything is applied, and callBack does not run either.
    if (animationCurveShow.length() < 2) {
        co_return;
    }
    if (delay > 0.0f) {
        co_await engine::Wait::Seconds(delay);
    }
    // Taken after the delay and then fixed, so a later change of duration or mode leaves the
    // running clock alone, while the curve itself is read live on each frame.
    const PlayClock clock = MakeClock();
    float timer = 0.0f;
    // A repeating play of positive length wraps below the end and leaves this loop only through
    // stopPlay. A single play applies one last value at or past the end and then drops out.
    while (timer < clock.length) {
        timer = Advance(clock, timer);
        apply(animationCurveShow.Evaluate(timer));
        // Tested after the value is applied, so a stop requested between frames still lets one
        // more through; this exit skips callBack.
        if (stopPlay) {
            co_return;
        }
        co_await engine::Wait::NextFrame();
    }
    if (callsBack) {
        // The completion armed now: it may re-arm this component while it runs.
        const CallBack done = callBack;
        if (done) {
            done();
        }
    }
    co_await engine::Wait::NextFrame();
}

/*
 * Moves a show point's local position and angles from one framing to the next over time, then runs
 * a callback. Initialization has to supply the first framing before any animation is accepted.
 * Each request replaces the running one and records its target at once, so the next request starts
 * from that target.
 */
#include "gameplay/CameraAction.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "framework/Log.h"

namespace {
float Lerp(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}
}  // namespace

void CameraAction::Initialization(const engine::Vec3& curLocalPosition,
                                  const engine::Vec3& curAngleXYZ) {
    m_vLastPosition = curLocalPosition;
    m_vLastAngleXYZ = curAngleXYZ;
    m_bIsInit = true;
}

void CameraAction::ShowCameraAniamtion(const engine::Vec3& targetLocalPosition, float duration,
                                       float delay, CallBack callBack) {
    ShowCameraAniamtion(targetLocalPosition, m_vLastAngleXYZ, duration, delay, std::move(callBack));
}

void CameraAction::ShowCameraAniamtion(const engine::Vec3& targetLocalPosition,
                                       const engine::Vec3& targetAngleXYZ, float duration,
                                       float delay, CallBack callBack) {
    if (!m_bIsInit) {
        Log::Error("CameraAction::ShowCameraAniamtion-> m_bIsInit is False");
        // The callback is dropped along with the request.
        return;
    }
    // A cancelled animation never calls back.
    StopAllRoutines();
    // Copies first: the targets may be our own fields (the four-argument form).
    const engine::Vec3 position = targetLocalPosition;
    const engine::Vec3 angles = targetAngleXYZ;
    // The routine takes the start framing by value, so recording the new target below does not
    // disturb it.
    StartRoutine(ShowCameraAnimation(m_vLastPosition, m_vLastAngleXYZ, position, angles, duration,
                                     delay, std::move(callBack)));
    m_vLastPosition = position;
    m_vLastAngleXYZ = angles;
}

engine::Routine CameraAction::ShowCameraAnimation(engine::Vec3 startPos, engine::Vec3 startAngle,
                                                  engine::Vec3 targetPos, engine::Vec3 targetAngle,
                                                  float duration, float delay, CallBack callBack) {
    // A timed wait even for no delay: the first move comes in a later frame.
    co_await engine::Wait::Seconds(delay);
    float timer = 0.0f;
    // Time is added before the first step, so that step already moves: with a duration of 0.5 and
    // frames of 0.1, t starts at 0.2. A duration of zero skips the loop and its division, and the
    // lines after it place the show point.
    while (timer < duration) {
        timer += engine::Time::DeltaTime();
        const float t = std::clamp(timer / duration, 0.0f, 1.0f);
        transform()->SetLocalPosition(startPos * (1.0f - t) + targetPos * t);
        // Plain numbers: no wrapping to the shorter way round, and never any roll.
        transform()->SetLocalEulerAngles(engine::Vec3(Lerp(startAngle.x, targetAngle.x, t),
                                                      Lerp(startAngle.y, targetAngle.y, t), 0.0f));
        co_await engine::Wait::EndOfFrame();
    }
    transform()->SetLocalPosition(targetPos);
    transform()->SetLocalEulerAngles(engine::Vec3(targetAngle.x, targetAngle.y, 0.0f));
    // Comes last, once the show point stands exactly on its target.
    if (callBack) {
        CallBack call = std::move(callBack);
        callBack = nullptr;
        call();
    }
}

/*
 * Each frame turns the held keys into a unit ground direction, scales it by `speed` and the frame
 * time, and hands the step to `move` or, without one, to this object's transform.
 */
#include "engine/decor/KeyboardTestMove.h"

#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

Vec3 KeyboardTestMove::HeldDirection(const Input& in) {
    auto held = [&in](KeyCode a, KeyCode b) { return in.GetKey(a) || in.GetKey(b) ? 1.0f : 0.0f; };
    const Vec3 d{held(KeyCode::RightArrow, KeyCode::D) - held(KeyCode::LeftArrow, KeyCode::A), 0.0f,
                 held(KeyCode::UpArrow, KeyCode::W) - held(KeyCode::DownArrow, KeyCode::S)};
    // Opposite keys cancel to zero; W with D gives (1, 0, 1), length 1.414, scaled back to (0.707,
    // 0, 0.707).
    const float len = glm::length(d);
    return len > 0.0f ? d / len : Vec3(0.0f);
}

void KeyboardTestMove::Update() {
    if (!DeveloperTools::Enabled()) {
        return;
    }
    const Vec3 dir = HeldDirection(Input::Current());
    if (dir == Vec3(0.0f)) {
        return;
    }
    const Vec3 step = dir * (speed * Time::DeltaTime());
    if (move) {
        move(step);
    } else {
        transform()->Translate(step);
    }
}

}  // namespace engine

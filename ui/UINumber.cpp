/*
 * Plays a pooled text that rises, waits and goes back to its pool. Awake finds the text mesh and
 * remembers its colour, OnEnable clears what the last use left, and ShowPlay sets the new value
 * and starts the motion. Enable and position the object before ShowPlay, since enabling blanks the
 * text and the motion starts from the current position.
 */
#include "ui/UINumber.h"

#include <algorithm>

#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/graphics/TextMesh.h"
#include "framework/ObjectPoolManager.h"

void UINumber::Awake() {
    numberText = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
    if (engine::TextMesh* t = numberText.Get()) {
        startColor = t->color();
    }
}

void UINumber::OnEnable() {
    if (engine::TextMesh* t = numberText.Get()) {
        t->SetText("");
        t->SetColor(startColor);
    }
}

void UINumber::ShowPlay(const std::string& value, float floatHeight) {
    SetValue(value);
    StartRoutine(Floating(floatHeight));
}

// The tint lasts for this use; the next OnEnable restores startColor.
void UINumber::ShowPlay(const std::string& value, float floatHeight, engine::Color showColor) {
    if (engine::TextMesh* t = numberText.Get()) {
        t->SetColor(showColor);
    }
    ShowPlay(value, floatHeight);
}

void UINumber::SetValue(const std::string& value) {
    if (engine::TextMesh* t = numberText.Get()) {
        t->SetText(value);
    }
}

engine::Routine UINumber::Floating(float height) {
    float timer = 0.0f;
    const float duration = 1.0f;
    const engine::Vec3 start = transform()->position();
    const engine::Vec3 target = start + engine::kUp * height;
    while (timer < duration) {
        timer += engine::Time::DeltaTime();
        // The clamp makes the last step land exactly on the target even when a frame overshoots:
        // at 1.02 s t is 1. With height 2, 0.25 s gives t = 0.25 and a rise of 0.5.
        const float t = std::clamp(timer / duration, 0.0f, 1.0f);
        transform()->SetPosition(start + (target - start) * t);
        co_await engine::Wait::NextFrame();
    }
    co_await engine::Wait::Seconds(0.2);
    Recycle();
}

void UINumber::Recycle() {
    ObjectPoolManager::instance().RemoveSceneObject(G::FLY_NUMBER, gameObject(), true);
}

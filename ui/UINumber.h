#pragma once
#include <string>

#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/Mono.h"

namespace engine {
class TextMesh;
}

// A floating number: rises for a second, lingers, and returns itself to its pool.
class UINumber : public Mono {
public:
    void Awake() override;
    void OnEnable() override;

    void ShowPlay(const std::string& value, float floatHeight);
    void ShowPlay(const std::string& value, float floatHeight, engine::Color showColor);
    void SetValue(const std::string& value);
    void Recycle();

    engine::Ref<engine::TextMesh> numberText;
    engine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    engine::Routine Floating(float height);
};

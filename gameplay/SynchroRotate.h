#pragma once
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/Mono.h"

// Keeps its object turned exactly like `target`.
class SynchroRotate : public Mono {
public:
    engine::Ref<engine::Transform> target;

    void Update() override;
};

#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/anim/Animator.h"
#include "framework/CallBack.h"

// The footstep relay on an animal model: the move animation calls "ValidRecord"
// at every footstep, and whoever listens is told.
class ActionEvent : public engine::Component, public engine::AnimationEventReceiver {
public:
    CallBack ValidEvent;

    void ValidRecord();

    void OnAnimationEvent(const std::string& method) override;
};

#pragma once
#include <cstdint>

#include "framework/IEvent.h"

class StateMachine;

// A state of a StateMachine, known by a fixed id.
class IState {
public:
    virtual ~IState() = default;
    virtual std::int32_t GetStateID() = 0;
    virtual void OnEnter(StateMachine* stateMachine, IState* prevState,
                         const ParamList& paramArray) = 0;
    virtual void OnExit(IState* nextState, const ParamList& paramArray) = 0;
    virtual void OnUpdate() = 0;
    virtual void OnFixedUpdate() = 0;
    virtual void OnLateUpdate() = 0;
};

/*
 * Runs at most one registered state at a time. SwitchState looks the new state up by id, exits the
 * current one and enters the new one, while the update methods pass their phase to the current
 * state or do nothing without one. The map holds plain pointers, so a state must outlive its
 * registration.
 */
#include "framework/StateMachine.h"

#include <string>

#include "framework/Log.h"

bool StateMachine::RegistState(IState* state) {
    if (state == nullptr) {
        Log::Warn("StateMachine::RegistState->state is null");
        return false;
    }
    const std::int32_t id = state->GetStateID();
    if (m_dictState.count(id) != 0) {
        Log::Warn("StateMachine::RegistState->state had exist! state id=" + std::to_string(id));
        return false;
    }
    m_dictState[id] = state;
    return true;
}

IState* StateMachine::GetState(std::int32_t iStateId) const {
    auto it = m_dictState.find(iStateId);
    return it == m_dictState.end() ? nullptr : it->second;
}

// The running state is refused, so it has to be stopped or switched away from first. An unknown id
// returns false without a warning.
bool StateMachine::CancelState(std::int32_t iStateID) {
    auto it = m_dictState.find(iStateID);
    if (it == m_dictState.end()) {
        return false;
    }
    if (m_currentState != nullptr && m_currentState->GetStateID() == iStateID) {
        Log::Warn("StateMachine::CancelState->iStateID " + std::to_string(iStateID) +
                  "is running ,can not cancel!");
        return false;
    }
    m_dictState.erase(it);
    return true;
}

// Both checks come before OnExit, so a refused switch leaves the running state untouched. from is
// null when nothing was running.
bool StateMachine::SwitchState(std::int32_t iNewStateID, const ParamList& param1) {
    if (m_currentState != nullptr && m_currentState->GetStateID() == iNewStateID) {
        Log::Warn("StateMachine::SwitchState->iNewStateID " + std::to_string(iNewStateID) +
                  " == iOldStateID");
        return false;
    }
    IState* next = GetState(iNewStateID);
    if (next == nullptr) {
        return false;
    }
    IState* from = m_currentState;
    if (from != nullptr) {
        from->OnExit(next, param1);
    }
    if (m_betweenSwitchStateCallBack) {
        m_betweenSwitchStateCallBack(from, next, param1);
    }
    // Set before OnEnter, so queries made inside it see the new state; during OnExit and the
    // callback they still see the old one.
    m_currentState = next;
    next->OnEnter(this, from, param1);
    return true;
}

// OnExit gets a null next state here, and the between-switch callback is not called.
void StateMachine::StopState(const ParamList& param1) {
    if (m_currentState == nullptr) {
        return;
    }
    m_currentState->OnExit(nullptr, param1);
    m_currentState = nullptr;
}

std::int32_t StateMachine::GetCurStateID() const {
    return m_currentState != nullptr ? m_currentState->GetStateID() : 0;
}

// Id 0 does not match when nothing runs, as a comparison with GetCurStateID would.
bool StateMachine::IsInState(std::int32_t iStateID) const {
    return m_currentState != nullptr && m_currentState->GetStateID() == iStateID;
}

void StateMachine::OnUpdate() {
    if (m_currentState != nullptr) {
        m_currentState->OnUpdate();
    }
}

void StateMachine::OnFixedUpdate() {
    if (m_currentState != nullptr) {
        m_currentState->OnFixedUpdate();
    }
}

void StateMachine::OnLateUpdate() {
    if (m_currentState != nullptr) {
        m_currentState->OnLateUpdate();
    }
}

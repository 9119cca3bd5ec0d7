#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "framework/ILogic.h"
#include "framework/IState.h"

// Holds states by id and at most one current state, and forwards the logic
// phases to it. States belong to whoever made them, who also owns the machine.
class StateMachine : public ILogic {
public:
    using BetweenSwitchState =
        std::function<void(IState* from, IState* to, const ParamList& param1)>;

    bool RegistState(IState* state);
    IState* GetState(std::int32_t iStateId) const;
    bool CancelState(std::int32_t iStateID);
    bool SwitchState(std::int32_t iNewStateID, const ParamList& param1 = nullptr);
    void StopState(const ParamList& param1 = nullptr);
    IState* GetCurState() const { return m_currentState; }
    // The current state's id, or 0 when there is none.
    std::int32_t GetCurStateID() const;
    bool IsInState(std::int32_t iStateID) const;

    const BetweenSwitchState& BetweenSwitchStateCallBack() const {
        return m_betweenSwitchStateCallBack;
    }
    void SetBetweenSwitchStateCallBack(BetweenSwitchState callBack) {
        m_betweenSwitchStateCallBack = std::move(callBack);
    }

    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    std::map<std::int32_t, IState*> m_dictState;
    IState* m_currentState = nullptr;
    BetweenSwitchState m_betweenSwitchStateCallBack;
};

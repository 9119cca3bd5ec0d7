#pragma once
#include <string>
#include <utility>

#include "framework/IEvent.h"
#include "framework/Mono.h"
#include "ui/UIEnums.h"
#include "ui/UIType.h"

// A screen of the game. The UIManager finds it by GetName() and drives its
// lifecycle; only the manager writes its status.
class UIBase : public Mono {
public:
    // The name the panel registers under.
    virtual std::string GetName() const = 0;
    virtual UIShowType GetShowType() const { return UIShowType::Normal; }
    // Whether the panel takes part in the manager's stack.
    virtual bool IsIntoStack() const { return false; }
    // First show; the list may be null.
    virtual void OnEnter(const ParamList& args) = 0;
    // Another panel was stacked on top, or this one was hidden.
    virtual void OnPause() = 0;
    // On top again, or shown again.
    virtual void OnResume() = 0;
    virtual void OnExit() = 0;
    // Refresh with a new list (may be null).
    virtual void OnUpdate(const ParamList& args) = 0;

    UIStatus CurrentStatus() const { return m_UIStatus; }
    void SetCurrentStatus(UIStatus status) { m_UIStatus = status; }

    const UIType& GetUIType() const { return m_UIType; }
    void SetUIType(UIType type) { m_UIType = std::move(type); }

private:
    UIType m_UIType;
    UIStatus m_UIStatus = UIStatus::None;
};

#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "framework/IEvent.h"
#include "framework/SingletonAutoMono.h"
#include "ui/UIBase.h"

// Finds panels by name, loads a panel from "UI/<name>" the first time it is asked
// for, and drives each panel's lifecycle by its status, show type and stacking.
// The top of the stack is the panel that takes input.
class UIManager : public SingletonAutoMono<UIManager> {
public:
    UIManager();

    // Panels already placed in the scene, registered at initialisation.
    std::vector<engine::Ref<UIBase>> UIList;

    // Registers the scene's panels once.
    void InitUIMessage();
    // The panel registered under the name, loading it if needed; none when there
    // is neither a panel nor a template with a UIBase.
    UIBase* GetUIBase(const std::string& uiName);
    // The same panel when it is a T, else none.
    template <class T>
    T* GetUIBase(const std::string& uiName) {
        return dynamic_cast<T*>(GetUIBase(uiName));
    }
    // The first panel of a name wins.
    void AddUIBase(UIBase* uIBase);

    UIBase* ShowUI(const std::string& uiName, const ParamList& args = nullptr);
    // Refreshes a shown panel, or shows it.
    void UpdateUI(const std::string& uiName, const ParamList& args = nullptr);
    void HideUI(const std::string& uiName);
    // Closes a shown panel so that its next show enters it afresh.
    void ExitUI(const std::string& uiName);

    void PushStack(UIBase* ui);
    void PopStack(UIBase* ui);

    // Read access for tools and tests.
    const std::vector<engine::Ref<UIBase>>& UIStack() const { return m_uiStack; }
    engine::GameObject* UIParent() const { return m_gobjUIParent.Get(); }
    bool IsInit() const { return isInit; }
    const std::unordered_map<std::string, engine::Ref<UIBase>>& Panels() const {
        return m_nameUIDict;
    }

private:
    // Shows again a panel that is hidden, or refreshes a shown one.
    static void ReShow(UIBase* ui, const ParamList& args);

    std::unordered_map<std::string, engine::Ref<UIBase>> m_nameUIDict;
    std::vector<engine::Ref<UIBase>> m_uiStack;
    engine::Ref<engine::GameObject> m_gobjUIParent;
    std::string m_strUIPath = "UI";
    bool isInit = false;
};

/*
 * Keeps a name-to-panel registry and a stack of panels, and turns show, update, hide and exit
 * requests into lifecycle calls. Each request resolves its name through GetUIBase, which
 * initialises the manager on first use and loads a panel that is not registered. The panel's
 * status then decides between entering and re-showing, its show type picks the callback, and
 * stacked panels pause or resume the neighbour below. Status is written before the panel's own
 * callback runs, so that callback sees the new state.
 */
#include "ui/UIManager.h"

#include <memory>

#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/device/Audio.h"
#include "engine/ui/EventSystem.h"
#include "framework/Log.h"
#include "framework/ResourceMgr.h"
#include "gameplay/GameSounds.h"

UIManager::UIManager() {
    m_uiStack.reserve(8);
}

// Runs its work once; a second pass would add another click listener and play the sound twice per
// click. If MainCanvas is not found, the parent stays null and loaded panels are instantiated
// without one.
void UIManager::InitUIMessage() {
    if (isInit) {
        return;
    }
    engine::Transform* canvas = transform()->Find("MainCanvas");
    m_gobjUIParent = canvas != nullptr ? canvas->gameObject() : nullptr;
    for (const engine::Ref<UIBase>& panel : UIList) {
        AddUIBase(panel.Get());
    }
    // Every button of every panel clicks alike.
    if (engine::EventSystem* events = engine::EventSystem::Current()) {
        events->onButtonClick.AddListener([] { engine::PlayOneShot(Sounds::Button); });
    }
    isInit = true;
}

void UIManager::AddUIBase(UIBase* uIBase) {
    if (uIBase == nullptr) {
        return;
    }
    // try_emplace leaves an existing entry alone, so a second live panel of the same name is
    // ignored.
    auto [it, added] = m_nameUIDict.try_emplace(uIBase->GetName(), uIBase);
    // A destroyed panel no longer holds its name.
    if (!added && !it->second) {
        it->second = uIBase;
    }
}

// Tries the registry first, drops an entry whose panel has been destroyed, then loads. A failed
// load registers nothing, so the next request for that name tries again.
UIBase* UIManager::GetUIBase(const std::string& uiName) {
    if (!isInit) {
        InitUIMessage();
    }
    if (auto it = m_nameUIDict.find(uiName); it != m_nameUIDict.end()) {
        if (UIBase* live = it->second.Get()) {
            return live;
        }
        m_nameUIDict.erase(it);
    }
    std::shared_ptr<engine::Template> tpl =
        ResourceMgr::Load<engine::Template>(m_strUIPath, uiName);
    if (!tpl) {
        return nullptr;
    }
    engine::GameObject* parent = m_gobjUIParent.Get();
    engine::GameObject* go = tpl->Instantiate(parent != nullptr ? parent->transform() : nullptr);
    if (go == nullptr) {
        return nullptr;
    }
    // A loaded panel starts hidden; its lifecycle activates it.
    go->SetActive(false);
    UIBase* ui = go->GetComponent<UIBase>();
    if (ui == nullptr) {
        return nullptr;
    }
    // Filed under the requested name, not GetName(), so that the next lookup with this string
    // finds it.
    m_nameUIDict[uiName] = ui;
    return ui;
}

// A pop-up is entered from scratch, a normal panel resumes before it receives the new arguments,
// and a fixed one gets no call.
void UIManager::ReShow(UIBase* ui, const ParamList& args) {
    switch (ui->GetShowType()) {
        case UIShowType::PopUp:
            ui->OnEnter(args);
            break;
        case UIShowType::Normal:
            ui->OnResume();
            ui->OnUpdate(args);
            break;
        case UIShowType::Fixed:
            break;
    }
}

UIBase* UIManager::ShowUI(const std::string& uiName, const ParamList& args) {
    UIBase* ui = GetUIBase(uiName);
    if (ui == nullptr) {
        Log::Error("ShowUI " + uiName + " 不存在！");
        return nullptr;
    }
    // The arguments are dropped for a panel already on show; UpdateUI is the call that passes them
    // on.
    if (ui->CurrentStatus() == UIStatus::Show) {
        return ui;
    }
    // Pushing comes first, so the old top is paused before this panel enters or resumes.
    if (ui->IsIntoStack()) {
        PushStack(ui);
    }
    // Saved before the overwrite, because it tells a first entry (None) from the return of a
    // hidden panel.
    const UIStatus previous = ui->CurrentStatus();
    ui->SetCurrentStatus(UIStatus::Show);
    if (previous == UIStatus::None) {
        ui->OnEnter(args);
    } else {
        ReShow(ui, args);
    }
    return ui;
}

void UIManager::UpdateUI(const std::string& uiName, const ParamList& args) {
    UIBase* ui = GetUIBase(uiName);
    if (ui == nullptr) {
        Log::Error("UpdateUI " + uiName + " 不存在！");
        return;
    }
    if (ui->CurrentStatus() != UIStatus::Show) {
        if (ui->IsIntoStack()) {
            PushStack(ui);
        }
        const UIStatus previous = ui->CurrentStatus();
        ui->SetCurrentStatus(UIStatus::Show);
        if (previous == UIStatus::None) {
            ui->OnEnter(args);
            // OnEnter has already received the arguments; going on to ReShow would deliver them a
            // second time.
            return;
        }
    }
    ReShow(ui, args);
}

void UIManager::HideUI(const std::string& uiName) {
    UIBase* ui = GetUIBase(uiName);
    if (ui == nullptr || ui->CurrentStatus() != UIStatus::Show) {
        return;
    }
    ui->SetCurrentStatus(UIStatus::Hide);
    // The panel beneath resumes before this one gets its own exit or pause call.
    if (ui->IsIntoStack()) {
        PopStack(ui);
    }
    switch (ui->GetShowType()) {
        case UIShowType::PopUp:
            ui->OnExit();
            break;
        case UIShowType::Normal:
            ui->OnPause();
            break;
        case UIShowType::Fixed:
            break;
    }
}

void UIManager::ExitUI(const std::string& uiName) {
    UIBase* ui = GetUIBase(uiName);
    if (ui == nullptr || ui->CurrentStatus() != UIStatus::Show) {
        return;
    }
    // None, unlike the Hide set by HideUI, makes the next ShowUI call OnEnter whatever the show
    // type.
    ui->SetCurrentStatus(UIStatus::None);
    if (ui->IsIntoStack()) {
        PopStack(ui);
    }
    ui->OnExit();
}

// A panel already on top is neither paused nor pushed twice. With A on top, pushing B pauses A and
// leaves B above it.
void UIManager::PushStack(UIBase* ui) {
    if (!m_uiStack.empty()) {
        UIBase* top = m_uiStack.back().Get();
        if (top == ui) {
            return;
        }
        if (top != nullptr) {
            top->OnPause();
        }
    }
    m_uiStack.emplace_back(ui);
}

// Acts only when the panel is on top: popping B from A, B resumes A, while popping A there changes
// nothing.
void UIManager::PopStack(UIBase* ui) {
    if (m_uiStack.empty() || m_uiStack.back().Get() != ui) {
        return;
    }
    m_uiStack.pop_back();
    if (!m_uiStack.empty()) {
        if (UIBase* top = m_uiStack.back().Get()) {
            top->OnResume();
        }
    }
}

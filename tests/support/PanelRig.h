#pragma once
// The play scene's canvas set-up on a 1080 x 1920 screen, with the panel
// templates registered and a UI manager to show them: the rig of the panel
// template suites.
#include "content/UiTemplates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "ui/UIManager.h"

struct PanelRig {
    PanelRig() {
        engine::Screen::SetSize(1080, 1920);
        RegisterPanelTemplates(engine::Resources::Current());
        engine::GameObject* mgrGo = engine::GameObject::Create("UIManager");
        canvas = BuildMainCanvas(mgrGo->transform());
        mgr = mgrGo->AddComponent<UIManager>();
    }
    void Frame() { rt.Tick(1.0f / 60.0f); }

    engine::Runtime rt;
    engine::GameObject* canvas = nullptr;
    UIManager* mgr = nullptr;
};

#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "ui/UIBase.h"

// The interface elements the debug switch hides. Hidden elements stay active
// (their scripts keep running) but are invisible and let presses through.
class HideOrShowUI : public UIBase {
public:
    std::vector<engine::Ref<engine::GameObject>> UIList;

    std::string GetName() const override;
    void OnEnter(const ParamList& /*args*/) override {}
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override {}
    void OnUpdate(const ParamList& /*args*/) override {}

    void EnableUIList(bool _enable);
};

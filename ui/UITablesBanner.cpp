/*
 * Switches a strip on and off and fills it with the first argument's error text, formatted by
 * UIDataErrorPanel::Lines.
 */
#include "ui/UITablesBanner.h"

#include <any>

#include "engine/GameObject.h"
#include "ui/UIDataErrorPanel.h"

std::string UITablesBanner::GetName() const {
    return kName;
}

void UITablesBanner::OnEnter(const ParamList& args) {
    gameObject()->SetActive(true);
    OnUpdate(args);
}

void UITablesBanner::OnExit() {
    gameObject()->SetActive(false);
}

void UITablesBanner::OnUpdate(const ParamList& args) {
    std::string error;
    if (args && !args->empty()) {
        // Anything but a std::string, even a literal stored as const char*, leaves the error
        // empty.
        if (const auto* text = std::any_cast<std::string>(&(*args)[0])) {
            error = *text;
        }
    }
    if (engine::Text* text = messageText.Get()) {
        text->SetText(UIDataErrorPanel::Lines(error));
    }
}

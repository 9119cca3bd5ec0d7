/*
 * Turns the first argument into text, puts each "; "-separated part on its own line and writes it
 * to the message, both on entry and on update.
 */
#include "ui/UIDataErrorPanel.h"

#include <any>

#include "engine/GameObject.h"

namespace {

// A missing, empty or differently typed argument gives an empty string, which clears the message.
std::string ReadError(const ParamList& args) {
    if (args && !args->empty()) {
        if (const auto* text = std::any_cast<std::string>(&(*args)[0])) {
            return *text;
        }
    }
    return {};
}

}  // namespace

std::string UIDataErrorPanel::GetName() const {
    return kName;
}

std::string UIDataErrorPanel::Lines(const std::string& error) {
    std::string out;
    out.reserve(error.size());
    for (std::size_t i = 0; i < error.size(); ++i) {
        // compare stops at the string's end, so "a; b;" keeps its last semicolon.
        if (error.compare(i, 2, "; ") == 0) {
            out += '\n';
            ++i;
        } else {
            out += error[i];
        }
    }
    return out;
}

void UIDataErrorPanel::OnEnter(const ParamList& args) {
    OnUpdate(args);
    UIPanelBase::OnEnter(args);
}

void UIDataErrorPanel::OnUpdate(const ParamList& args) {
    if (engine::Text* text = messageText.Get()) {
        text->SetText(Lines(ReadError(args)));
    }
}

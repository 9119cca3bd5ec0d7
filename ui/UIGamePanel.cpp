#include "ui/UIGamePanel.h"

#include <charconv>
#include <string_view>

#include "data/GameConfig.h"

std::string UIGamePanel::GetName() const {
    return UIName::GamePanel;
}

void UIGamePanel::UpdateFootsteps(int steps) {
    engine::Text* text = footstepsText.Get();
    if (text == nullptr) {
        return;
    }
    // Called on every footstep: format on the stack, the text only changes when
    // the digits do.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, steps);
    text->SetText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

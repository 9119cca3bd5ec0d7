#include "ui/UINoticeStrip.h"

#include <algorithm>
#include <any>

#include "engine/GameObject.h"

namespace {

std::string Arg(const ParamList& args, std::size_t i) {
    if (args && args->size() > i) {
        if (const auto* text = std::any_cast<std::string>(&(*args)[i])) {
            return *text;
        }
    }
    return {};
}

}  // namespace

std::string UINoticeStrip::GetName() const {
    return kName;
}

void UINoticeStrip::OnEnter(const ParamList& args) {
    gameObject()->SetActive(true);
    OnUpdate(args);
}

void UINoticeStrip::OnExit() {
    gameObject()->SetActive(false);
}

void UINoticeStrip::OnUpdate(const ParamList& args) {
    const std::string message = Arg(args, 1);
    if (engine::Text* text = titleText.Get()) {
        text->SetText(Arg(args, 0));
    }
    const int lines = std::min(LinesFor(message), kMaxLines);
    if (engine::Text* text = messageText.Get()) {
        text->SetText(message);
        // A list reads from the left; one line sits under the title.
        text->SetAlignment(lines > 1 ? engine::TextAnchor::UpperLeft
                                     : engine::TextAnchor::UpperCenter);
    }
    if (engine::Text* text = hintText.Get()) {
        text->SetText(Arg(args, 2));
    }
    // A one-line notice should not hang in a strip made for a long error.
    if (engine::RectTransform* rect = strip.Get()) {
        rect->SetSizeDelta({kWidth, kTitleHeight + kHintHeight + kLineHeight * lines});
    }
}

int UINoticeStrip::LinesFor(const std::string& message) {
    if (message.empty()) {
        return 0;
    }
    // Glyphs average about half the font size across; the message is 1000 wide.
    const std::size_t perLine = 1000 / (kMessageFontSize / 2);
    int lines = 0;
    std::size_t start = 0;
    while (start <= message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) {
            end = message.size();
        }
        lines += static_cast<int>(std::max<std::size_t>(1, (end - start + perLine - 1) / perLine));
        start = end + 1;
    }
    return lines;
}

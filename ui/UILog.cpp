/*
 * Shows and hides a read-out panel and writes label-and-number pairs into its numbered text lines.
 * Both SetLine overloads format the number into a stack buffer and hand it with its length to
 * Write, which finds the target through Line and joins the two parts. Lengths travel explicitly,
 * so no step after formatting relies on a terminating zero.
 */
#include "ui/UILog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "data/GameConfig.h"
#include "engine/GameObject.h"

std::string UILog::GetName() const {
    return UIName::LogPanel;
}

void UILog::OnEnter(const ParamList& /*args*/) {
    gameObject()->SetActive(true);
}

void UILog::OnPause() {
    gameObject()->SetActive(false);
}

void UILog::OnResume() {
    gameObject()->SetActive(true);
}

void UILog::OnExit() {
    gameObject()->SetActive(false);
}

engine::Text* UILog::Line(int lineNumber) const {
    static constexpr engine::Ref<engine::Text> UILog::*kLines[kLineCount] = {
        &UILog::text1,  &UILog::text2,  &UILog::text3,  &UILog::text4,  &UILog::text5,
        &UILog::text6,  &UILog::text7,  &UILog::text8,  &UILog::text9,  &UILog::text10,
        &UILog::text11, &UILog::text12, &UILog::text13, &UILog::text14,
    };
    if (lineNumber < 1 || lineNumber > kLineCount) {
        return nullptr;
    }
    return (this->*kLines[lineNumber - 1]).Get();
}

void UILog::SetLine(int lineNumber, std::string_view label, float value) {
    // Seven significant digits, the way the tuning tables print floats.
    char number[32];
    // snprintf returns the length it wanted, or a negative value on error; the clamp turns an
    // error into an empty value and keeps the length within the 31 characters stored. For example,
    // 12345678 prints as 1.234568e+07, length 12.
    const int n = std::snprintf(number, sizeof number, "%.7g", static_cast<double>(value));
    Write(lineNumber, label, number, std::clamp(n, 0, static_cast<int>(sizeof number) - 1));
}

void UILog::SetLine(int lineNumber, std::string_view label, std::int32_t value) {
    char number[16];
    // The longest int32 text is 11 characters, so 16 always suffice. to_chars writes no
    // terminator, hence the length from result.ptr.
    const auto result = std::to_chars(number, number + sizeof number, value);
    Write(lineNumber, label, number, static_cast<int>(result.ptr - number));
}

void UILog::Write(int lineNumber, std::string_view label, const char* value, int valueLength) {
    engine::Text* text = Line(lineNumber);
    if (text == nullptr) {
        return;
    }
    char line[256];
    // A long label is cut so that the value stays whole: a 4-character value leaves room for 252
    // label characters. Both callers pass fewer than 256, so the subtraction cannot wrap.
    const std::size_t labelLength =
        std::min(label.size(), sizeof line - static_cast<std::size_t>(valueLength));
    std::memcpy(line, label.data(), labelLength);
    std::memcpy(line + labelLength, value, static_cast<std::size_t>(valueLength));
    text->SetText(std::string_view(line, labelLength + static_cast<std::size_t>(valueLength)));
}

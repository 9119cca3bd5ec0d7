#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

// A strip across the bottom of the screen, under the buttons of every panel, that says what the
// player must know while the game plays on (see Notices): a title, a message and a hint. It takes
// no input and stays out of the panel stack, so the game underneath plays as before; it is as tall
// as its message needs. Arguments: [0] the title, [1] the message (may be empty, may have several
// lines), [2] the hint (may be empty), all std::string.
class UINoticeStrip : public UIBase {
public:
    static constexpr const char* kName = "NoticeStrip";
    static constexpr float kWidth = 1080.0f;
    // Above and below the message, which has a line of this height per line.
    static constexpr float kTitleHeight = 84.0f;
    static constexpr float kHintHeight = 64.0f;
    static constexpr float kLineHeight = 38.0f;
    static constexpr int kMaxLines = 8;
    static constexpr int kMessageFontSize = 28;
    // How many lines the strip makes room for: each line of the text, wrapped at
    // about the characters that fit the message's width.
    static int LinesFor(const std::string& message);

    engine::Ref<engine::RectTransform> strip;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Text> hintText;

    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::PopUp; }
    void OnEnter(const ParamList& args) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override;
    void OnUpdate(const ParamList& args) override;
};

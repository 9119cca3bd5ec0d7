#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

// The debug read-out: a column of fourteen lines. The run model writes lines 1
// to 13 every frame while the panel is active; line 14 keeps its scene text.
class UILog : public UIBase {
public:
    static constexpr int kLineCount = 14;

    engine::Ref<engine::Text> text1, text2, text3, text4, text5, text6, text7;
    engine::Ref<engine::Text> text8, text9, text10, text11, text12, text13, text14;

    std::string GetName() const override;
    void OnEnter(const ParamList& args) override;
    void OnPause() override;
    void OnResume() override;
    void OnExit() override;
    void OnUpdate(const ParamList& /*args*/) override {}

    // textN for N in 1..14, else none.
    engine::Text* Line(int lineNumber) const;
    // The label followed by the value in its default text form ("2.5", "1200").
    // Formats on the stack; the text changes only when its string does. Lines
    // outside 1..14 are ignored.
    void SetLine(int lineNumber, std::string_view label, float value);
    void SetLine(int lineNumber, std::string_view label, std::int32_t value);

private:
    void Write(int lineNumber, std::string_view label, const char* value, int valueLength);
};

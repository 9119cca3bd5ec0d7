#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/UIPanelBase.h"

// Shown instead of the home panel when the game tables cannot be played: says so
// plainly and shows the error that the load logged, one problem a line, so that
// a player can report it and a developer can fix it. Arguments: [0] the error
// (std::string).
class UIDataErrorPanel : public UIPanelBase {
public:
    static constexpr const char* kName = "DataErrorPanel";
    static constexpr const char* kTitle = "THE GAME DATA CANNOT BE PLAYED";
    static constexpr const char* kHint =
        "Reinstalling the game restores its data. Your saved progress is kept.";

    engine::Ref<engine::Text> messageText;

    std::string GetName() const override;
    void OnEnter(const ParamList& args) override;
    void OnUpdate(const ParamList& args) override;

    // "a; b" as "a" and "b" on lines of their own.
    static std::string Lines(const std::string& error);
};

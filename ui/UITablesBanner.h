#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

// A strip across the top of the screen while edited tables are refused: the game
// plays on with the last good tables and this says why, one problem a line. It
// takes no input and stays out of the panel stack, so the game underneath plays
// as before. Arguments: [0] the error (std::string).
class UITablesBanner : public UIBase {
public:
    static constexpr const char* kName = "TablesBanner";
    static constexpr const char* kTitle = "GAME DATA NOT RELOADED";
    static constexpr const char* kHint =
        "Playing on with the last good tables until Data/GameData.json is fixed";

    engine::Ref<engine::Text> messageText;

    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::PopUp; }
    void OnEnter(const ParamList& args) override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override;
    void OnUpdate(const ParamList& args) override;
};

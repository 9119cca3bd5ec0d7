#pragma once
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/CountUpText.h"
#include "ui/TrendsText.h"
#include "ui/UIPanelBase.h"

// The end of a run: success or failure, what the run came to (its distance, the
// money it earned, the level's best), and one button that goes on to the next
// level or retries. Arguments: [0] success (bool).
class UIResultPanel : public UIPanelBase {
public:
    static constexpr const char* kNextText = "NEXT";
    static constexpr const char* kRetryText = "TRY AGAIN";
    static constexpr const char* kSuccessTitle = "LEVEL COMPLETE!";
    static constexpr const char* kFailTitle = "OUT OF STAMINA";
    static constexpr const char* kSuccessTips = "The car crossed the line!";
    static constexpr const char* kFailTips = "Let go to rest and refill stamina.";

    engine::Ref<engine::Button> resultBtn;
    engine::Ref<engine::Text> btnText;
    // The button face.
    engine::Ref<engine::Image> btnImg;
    engine::Ref<engine::Image> resultTitle;
    engine::SpritePtr successBtnSprite;
    engine::SpritePtr successTitleSprite;
    engine::SpritePtr failBtnSprite;
    engine::SpritePtr failTitleSprite;
    // Optional caption on the title image.
    engine::Ref<engine::Text> resultTitleText;
    // Optional line typed out under the title.
    engine::Ref<TrendsText> resultTips;
    // Optional art: one shown for a win, the other for a loss.
    engine::Ref<engine::GameObject> winEmblem;
    engine::Ref<engine::GameObject> lossEmblem;
    // Optional numbers of the run, counted up.
    engine::Ref<CountUpText> distanceValue;
    engine::Ref<CountUpText> earnedValue;
    engine::Ref<CountUpText> bestValue;
    // Optional tag shown when the run beat the level's best.
    engine::Ref<engine::GameObject> newBestTag;

    std::string GetName() const override;
    void OnEnter(const ParamList& args) override;
    void OnUpdate(const ParamList& args) override;
    // Hides the panel, unlike the base.
    void OnPause() override;
    void OnDestroy() override;

    // A missing or non-bool [0] reads as a failure.
    void UpdateView(const ParamList& args);

private:
    void ShowSummary(bool success);
};

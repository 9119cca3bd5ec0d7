#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/Mono.h"

// One upgrade button of the home panel: its cost, its gain and its face; where
// the template gives them, also its level and what it is now and would be next,
// a shake when it cannot be bought and a pop when it is.
class UIUpgradeBtn : public Mono {
public:
    // Seconds of the refusal shake and of the purchase pop.
    static constexpr float kShakeTime = 0.4f;
    static constexpr float kPopTime = 0.3f;

    void Awake() override;
    void Update() override;
    // A card hidden mid-shake comes back where it belongs.
    void OnDisable() override { Settle(); }
    void UpdateValue(bool isEnough, const std::string& needstr, const std::string& tips);
    // "LV n", and "now > next" (only "now" when `next` is empty: nothing more to buy).
    void ShowLevel(std::int32_t level, const std::string& now, const std::string& next);
    // Shakes the card and plays the refusal sound.
    void Refuse();
    // Pops the card.
    void Bought();

    bool shaking() const { return shake_ >= 0.0f; }
    bool popping() const { return pop_ >= 0.0f; }

    engine::Ref<engine::Text> needText;
    engine::Ref<engine::Text> tipText;
    engine::SpritePtr normalBg;
    engine::SpritePtr notEnoughBg;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> upgradeImg;
    // Optional: the level, the value now and next, and the arrow between them.
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> nowText;
    engine::Ref<engine::Text> nextText;
    engine::Ref<engine::GameObject> nextArrow;
    // Optional: the plate behind the gain, shown only while there is a gain.
    engine::Ref<engine::GameObject> gainTag;

private:
    void Settle();

    // Seconds into the running shake or pop, negative when none runs.
    float shake_ = -1.0f;
    float pop_ = -1.0f;
    engine::Vec2 restPosition_{0.0f};
    // The scale this component last gave the card: another writer (the row's
    // hide tween) takes over when the scale is no longer this.
    engine::Vec3 written_{1.0f};
};

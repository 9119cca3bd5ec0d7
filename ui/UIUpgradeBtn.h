#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/Mono.h"

// One upgrade button of the home panel: its cost, its gain and its face.
class UIUpgradeBtn : public Mono {
public:
    void Awake() override;
    void UpdateValue(bool isEnough, const std::string& needstr, const std::string& tips);

    engine::Ref<engine::Text> needText;
    engine::Ref<engine::Text> tipText;
    engine::SpritePtr normalBg;
    engine::SpritePtr notEnoughBg;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> upgradeImg;
};

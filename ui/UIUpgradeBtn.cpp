#include "ui/UIUpgradeBtn.h"

#include "engine/GameObject.h"

void UIUpgradeBtn::Awake() {
    btn = gameObject()->GetComponent<engine::Button>();
    upgradeImg = gameObject()->GetComponent<engine::Image>();
}

void UIUpgradeBtn::UpdateValue(bool isEnough, const std::string& needstr, const std::string& tips) {
    if (engine::Image* img = upgradeImg.Get()) {
        img->SetSprite(isEnough ? normalBg : notEnoughBg);
    }
    if (engine::Text* t = needText.Get()) {
        t->SetText(needstr);
    }
    if (engine::Text* t = tipText.Get()) {
        t->SetText(tips);
    }
}

#include "content/HomePanelTemplate.h"

#include "content/UiTemplates.h"
#include "engine/DeveloperTools.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CoinFlight.h"
#include "ui/UIHomPanel.h"
#include "ui/UIUpgradeBtn.h"

using engine::GameObject;
using engine::Vec2;
using namespace uikit;

namespace {

// The money display bumps on a change and shakes when a purchase is refused.
std::shared_ptr<const engine::AnimatorController> MoneyController() {
    static std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddTrigger("Use");
        c->AddTrigger("NotEnough");
        c->AddClip({"idle", 1.0f, true, {}});
        c->AddClip({"use", 0.25f, false, {}});
        c->AddClip({"notEnough", 0.4f, false, {}});
        c->AddState("idle", "idle");
        c->AddState("use", "use");
        c->AddState("notEnough", "notEnough");
        c->AddAnyStateTransition("use").WhenTrue("Use").CanTransitionToSelf(true);
        c->AddAnyStateTransition("notEnough").WhenTrue("NotEnough").CanTransitionToSelf(true);
        c->AddTransition("use", "idle").ExitTime(1.0f);
        c->AddTransition("notEnough", "idle").ExitTime(1.0f);
        return c;
    }();
    return controller;
}

UIUpgradeBtn* UpgradeButton(engine::Transform* row, const std::string& name, const char* title,
                            float x, engine::Color accent) {
    ButtonParts parts = AddButton(row, name, MakeSprite(Skin::ButtonGreen), "", 40, {0.5f, 0.5f},
                                  {300, 340}, {x, 0});
    GameObject* go = parts.button->gameObject();
    engine::Transform* card = go->transform();
    // Dark ink reads on both faces: green when affordable, white when not.
    // From the top: the level astride the edge, the caption, the badge with the
    // gain, what the upgrade is now and next, and the price, each in a band.
    GameObject* level = Node(card, "Level", {0.5f, 1.0f}, {132, 50}, {0, 26});
    AddImage(level, MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 25.0f), Hex(0x27415e));
    engine::Text* levelText =
        AddText(Fill(level->transform(), "levelText"), "LV 1", 32, Hex(0xffffff));
    AddCaption(card, "Title", title, 42, Hex(0x27415e), {0.5f, 1.0f}, {280, 60}, {0, -20});
    GameObject* badge = Node(card, "Badge", {0.5f, 0.5f}, {92, 92}, {0, 20});
    AddImage(badge, MakeSprite(Skin::Circle), accent);
    GameObject* tip = Node(card, "tipText", {0.5f, 0.5f}, {260, 70}, {0, 22});
    engine::Text* tipText = AddText(tip, "+1", 54, Hex(0xffffff));

    GameObject* values = Node(card, "Values", {0.5f, 0.5f}, {280, 44}, {0, -52});
    engine::Text* nowText =
        AddText(Node(values->transform(), "nowText", {0.0f, 0.5f}, {122, 44}, {0, 0}), "1", 34,
                Hex(0x27415e), engine::TextAnchor::MiddleRight);
    GameObject* arrow = Node(values->transform(), "nextArrow", {0.5f, 0.5f}, {26, 26}, {0, 0});
    AddImage(arrow, MakeSprite(Skin::Arrow), Hex(0x27415e));
    engine::Text* nextText =
        AddText(Node(values->transform(), "nextText", {1.0f, 0.5f}, {122, 44}, {0, 0}), "2", 34,
                Hex(0x27415e), engine::TextAnchor::MiddleLeft);

    GameObject* need = Node(card, "needText", {0.5f, 0.0f}, {280, 76}, {0, 18});
    engine::Text* needText = AddText(need, "$0", 48, Hex(0x27415e));

    auto* upgrade = go->AddComponent<UIUpgradeBtn>();
    upgrade->needText = needText;
    upgrade->tipText = tipText;
    upgrade->normalBg = MakeSprite(Skin::ButtonGreen);
    upgrade->notEnoughBg = MakeSprite(Skin::ButtonWhite);
    upgrade->btn = parts.button;
    upgrade->upgradeImg = parts.face;
    upgrade->levelText = levelText;
    upgrade->nowText = nowText;
    upgrade->nextText = nextText;
    upgrade->nextArrow = arrow;
    return upgrade;
}

void BuildHomePanel(GameObject& root) {
    Stretch(&root);
    auto* panel = root.AddComponent<UIHomPanel>();
    engine::Transform* t = root.transform();

    // Top bar: level on the left, money on the right.
    GameObject* level = Node(t, "levelText", {0.5f, 1.0f}, {700, 120}, {0, -170});
    panel->levelText = AddText(level, "Level 1", 88, Hex(0xffffff));
    // White over the pale sky needs a rim to read.
    panel->levelText->SetOutline(Hex(0x27415e, 0.85f), 5.0f);

    // The amount has the box right of the coin to itself: the longest the short
    // format writes ("1000.0K") fits there.
    GameObject* money = Node(t, "moneyUIObj", {1.0f, 1.0f}, {420, 110}, {-210, -80});
    AddImage(money, MakeSprite(Skin::RoundRect), Hex(0x000000, 0.35f));
    GameObject* coin = Node(money->transform(), "Coin", {0.0f, 0.5f}, {80, 80}, {28, 0});
    AddImage(coin, MakeSprite(Skin::Circle), Hex(0xffc61a));
    AddText(Fill(coin->transform(), "CoinMark"), "$", 52, Hex(0xb07800));
    panel->moneyCoin = engine::RectTransform::Of(coin);
    GameObject* moneyTextObj =
        Node(money->transform(), "moneyText", {0.0f, 0.5f}, {286, 100}, {120, 0});
    panel->moneyText = AddText(moneyTextObj, "0", 60, Hex(0xffffff));
    moneyTextObj->AddComponent<engine::Animator>()->SetController(MoneyController());
    panel->moneyUIObj = money;

    panel->settingBtn = AddButton(t, "settingBtn", MakeSprite(Skin::ButtonBlue), "SET", 34,
                                  {0.0f, 1.0f}, {120, 120}, {90, -90})
                            .button;
    // The debug panel's door exists only where the developer's tools are on.
    if (engine::DeveloperTools::Enabled()) {
        panel->GMBtn = AddButton(t, "GMBtn", MakeSprite(Skin::ButtonGreen), "GM", 34, {0.0f, 1.0f},
                                 {120, 120}, {230, -90})
                           .button;
    }

    // Level progress with the car of this level and of the next.
    GameObject* progressObj = Node(t, "progressObj", {0.5f, 1.0f}, {760, 60}, {0, -290});
    AddImage(progressObj, MakeSprite(Skin::RoundRect), Hex(0x000000, 0.4f));
    GameObject* fill = Fill(progressObj->transform(), "progress", 8);
    engine::Image* fillImage = AddImage(fill, MakeSprite(Skin::RoundRect), Hex(0x4cd964));
    fillImage->SetType(engine::ImageType::Filled);
    fillImage->SetFillMethod(engine::FillMethod::Horizontal);
    fillImage->SetFillAmount(0.0f);
    panel->progress = fillImage;
    panel->progressObj = progressObj;
    GameObject* cur =
        Node(progressObj->transform(), "curCarIcon", {0.0f, 0.5f}, {100, 60}, {-70, 0});
    panel->curCarIcon = AddImage(cur, nullptr, Hex(0xffffff));
    GameObject* next =
        Node(progressObj->transform(), "nextCarIcon", {1.0f, 0.5f}, {100, 60}, {70, 0});
    panel->nextCarIcon = AddImage(next, nullptr, Hex(0xffffff));

    // The upgrade row along the bottom.
    GameObject* row = Node(t, "upgradeBtns", {0.5f, 0.0f}, {1000, 340}, {0, 200});
    panel->upgradeBtns = row->transform();
    panel->upgradeCountBtn =
        UpgradeButton(row->transform(), "upgradeCountBtn", "TEAM", -340, Hex(0x2d9cdb));
    panel->upgradeEarnBtn =
        UpgradeButton(row->transform(), "upgradeEarnBtn", "INCOME", 0, Hex(0xf2a007));
    panel->upgradeStaminaBtn =
        UpgradeButton(row->transform(), "upgradeStaminaBtn", "STAMINA", 340, Hex(0xeb5757));
    // The head sits on the badge, clear of the caption above and the price below
    // (antlers and horns reach the top of the picture).
    GameObject* icon = Node(panel->upgradeCountBtn->transform(), "upgradeAnimalIcon", {0.5f, 0.5f},
                            {90, 90}, {0, 18});
    // Clear until the panel gives it a head: a card loaded at its end never does.
    panel->upgradeAnimalIcon = AddImage(icon, nullptr, Hex(0xffffff, 0.0f));
    // The team's gain rides on a tag at the badge's lower corner, drawn over the
    // head, so it reads whatever the picture.
    if (engine::Text* gain = panel->upgradeCountBtn->tipText.Get()) {
        const engine::Vec2 at{56, -2};
        GameObject* tag =
            Node(panel->upgradeCountBtn->transform(), "gainTag", {0.5f, 0.5f}, {80, 48}, at);
        AddImage(tag, MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 24.0f), Hex(0x27415e));
        panel->upgradeCountBtn->gainTag = tag;
        auto* rect = engine::RectTransform::Of(gain->gameObject());
        rect->SetSizeDelta({80, 48});
        rect->SetAnchoredPosition(at);
        gain->SetFontSize(38);
        gain->transform()->SetAsLastSibling();
    }

    panel->gamePlayBtn = AddButton(t, "gamePlayBtn", MakeSprite(Skin::ButtonOrange), "PLAY", 96,
                                   {0.5f, 0.0f}, {560, 200}, {0, 590})
                             .button;
    panel->gameStartBtn = AddButton(t, "gameStartBtn", MakeSprite(Skin::ButtonGreen), "START", 80,
                                    {0.5f, 0.0f}, {520, 180}, {0, 590})
                              .button;

    // The hand hint: a pressing finger in front of the team, where a thumb rests;
    // never a pointer target, so a finger on it drives the team.
    GameObject* hand = AddPressFinger(t, "handGuide", {0.5f, 0.5f}, 250.0f, {0, -300});
    panel->handGuide = hand;

    // Coins for a purchase's flight, over everything else.
    GameObject* flight = Fill(t, "FlyingCoins");
    auto* coins = flight->AddComponent<CoinFlight>();
    for (int i = 0; i < 6; ++i) {
        GameObject* c = Node(flight->transform(), "FlyingCoin", {0.5f, 0.5f}, {64, 64}, {0, 0});
        AddImage(c, MakeSprite(Skin::Circle), Hex(0xffc61a));
        AddText(Fill(c->transform(), "CoinMark"), "$", 42, Hex(0xb07800));
        c->SetActive(false);
        coins->coins.emplace_back(engine::RectTransform::Of(c));
    }
    panel->coinFlight = coins;
}

}  // namespace

void RegisterHomePanelTemplate(engine::Resources& res) {
    res.RegisterTemplate("UI/HomePanel", BuildHomePanel);
}

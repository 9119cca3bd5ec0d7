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
                                  {300, 300}, {x, 0});
    GameObject* go = parts.button->gameObject();
    // Dark ink reads on both faces: green when affordable, white when not.
    // Caption at the top, price at the bottom and the badge between them, each in
    // a band of its own.
    AddCaption(go->transform(), "Title", title, 44, Hex(0x27415e), {0.5f, 1.0f}, {280, 70},
               {0, -18});
    GameObject* badge = Node(go->transform(), "Badge", {0.5f, 0.5f}, {92, 92}, {0, 8});
    AddImage(badge, MakeSprite(Skin::Circle), accent);
    GameObject* tip = Node(go->transform(), "tipText", {0.5f, 0.5f}, {260, 70}, {0, 10});
    engine::Text* tipText = AddText(tip, "+1", 54, Hex(0xffffff));
    GameObject* need = Node(go->transform(), "needText", {0.5f, 0.0f}, {280, 80}, {0, 30});
    engine::Text* needText = AddText(need, "$0", 50, Hex(0x27415e));

    auto* upgrade = go->AddComponent<UIUpgradeBtn>();
    upgrade->needText = needText;
    upgrade->tipText = tipText;
    upgrade->normalBg = MakeSprite(Skin::ButtonGreen);
    upgrade->notEnoughBg = MakeSprite(Skin::ButtonWhite);
    upgrade->btn = parts.button;
    upgrade->upgradeImg = parts.face;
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

    GameObject* money = Node(t, "moneyUIObj", {1.0f, 1.0f}, {360, 110}, {-210, -80});
    AddImage(money, MakeSprite(Skin::RoundRect), Hex(0x000000, 0.35f));
    GameObject* coin = Node(money->transform(), "Coin", {0.0f, 0.5f}, {80, 80}, {55, 0});
    AddImage(coin, MakeSprite(Skin::Circle), Hex(0xffc61a));
    GameObject* moneyTextObj =
        Node(money->transform(), "moneyText", {0.5f, 0.5f}, {240, 100}, {35, 0});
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
    GameObject* row = Node(t, "upgradeBtns", {0.5f, 0.0f}, {1000, 320}, {0, 260});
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
                            {90, 90}, {0, 8});
    panel->upgradeAnimalIcon = AddImage(icon, nullptr, Hex(0xffffff));

    panel->gamePlayBtn = AddButton(t, "gamePlayBtn", MakeSprite(Skin::ButtonOrange), "PLAY", 96,
                                   {0.5f, 0.0f}, {560, 200}, {0, 560})
                             .button;
    panel->gameStartBtn = AddButton(t, "gameStartBtn", MakeSprite(Skin::ButtonGreen), "START", 80,
                                    {0.5f, 0.0f}, {520, 180}, {0, 560})
                              .button;

    // The hand hint: a pressing finger in front of the team, where a thumb rests;
    // never a pointer target, so a finger on it drives the team.
    GameObject* hand = AddPressFinger(t, "handGuide", {0.5f, 0.5f}, 250.0f, {0, -300});
    panel->handGuide = hand;
}

}  // namespace

void RegisterHomePanelTemplate(engine::Resources& res) {
    res.RegisterTemplate("UI/HomePanel", BuildHomePanel);
}

/*
 * Builds three pieces of UI in code: the settings card with its two sliding switches, the loading
 * screen, and the element that hides or shows parts of the interface. Each builder takes an empty
 * root, adds the component that drives it, creates the child nodes and stores pointers to the live
 * parts in that component's fields; press handlers are not attached here. The builders are private
 * and reach the rest of the program through the resource paths registered at the end. A separate
 * helper adds a line of text that types itself out to a parent chosen by the caller.
 */
#include "content/SettingPanelTemplate.h"

#include <string>

#include "content/PanelSprites.h"
#include "content/UiTemplates.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/HideOrShowUI.h"
#include "ui/MaskCover.h"
#include "ui/TrendsText.h"
#include "ui/UIAnimation.h"
#include "ui/UIGamePanel.h"
#include "ui/UIHomPanel.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"
#include "ui/UISettingPanel.h"

using content::MakePanelSprite;
using content::PanelSprite;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using namespace uikit;

namespace {

constexpr std::uint32_t kInk = 0x27415E;
constexpr const char* kTypingSound = "Sounds/Typing";

// A dark veil over the whole screen, whatever its shape; it lets presses by.
void Veil(Transform* parent, float alpha) {
    GameObject* veil = Node(parent, "Dim", kCenter, {1080.0f, 1920.0f});
    AddImage(veil, nullptr, Hex(0x0A0D1E, alpha));
    veil->AddComponent<MaskCover>();
}

// The knob slides on a quarter-second ease-out; switches never play by themselves.
void ArmKnob(GameObject* knob) {
    // Sets only how the knob moves. The start and end positions are left unset, so whoever plays
    // the animation has to supply them first.
    auto* anim = knob->AddComponent<UIAnimation>();
    anim->autoPlay = false;
    anim->animationMode = engine::WrapMode::Once;
    anim->animationType = AnimationType::LocalPosition;
    anim->valueType = ValueType::StartEnd;
    anim->selfSetTime = true;
    anim->duration = 0.25f;
    anim->useEase = true;
    anim->ease = EaseType::easeOutCubic;
    anim->keyCount = 16;
    // Kept after the assignments above, so the curve is worked out from this ease and key count
    // and not from the component's defaults.
    anim->UpdateEaseCurve();
}

// The two pieces of a switch row that the panel has to keep: what is pressed, and the image that
// slides. SwitchRow fills both before returning.
struct SwitchParts {
    engine::Button* button = nullptr;
    engine::Image* knob = nullptr;
};

// A row of the card: the setting's name on the left, its switch on the right.
SwitchParts SwitchRow(Transform* card, const std::string& buttonName, const char* title, float y) {
    // Child names derive from buttonName: "soundBtn" gives the row "soundBtnRow", the track
    // "soundBtn" and the knob "soundBtnImg". Passing a different name renames all three nodes.
    GameObject* row = Node(card, buttonName + "Row", kCenter, {780.0f, 190.0f}, {0.0f, y});
    AddImage(row, MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 56.0f), Hex(0xF2E2C4));
    AddText(Node(row->transform(), "Title", kLeft, {420.0f, 120.0f}, {50.0f, 0.0f}), title, 68,
            Hex(kInk), engine::TextAnchor::MiddleLeft);

    // The track is the button; the knob inside it covers the label of the state
    // that is not current.
    GameObject* track =
        Node(row->transform(), buttonName, kRight, {250.0f, 136.0f}, {-40.0f, 0.0f});
    auto* face =
        AddImage(track, MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 68.0f), Hex(0x3B4A66));
    // The button is pressed through this image, so the track has to accept raycasts; without them
    // a tap on the switch would not reach it.
    face->SetRaycastTarget(true);
    SwitchParts parts;
    parts.button = track->AddComponent<engine::Button>();
    // Both labels sit at the knob's two resting places, using the same travel constant, so a knob
    // at either end lands exactly on one of them. Changing the travel moves labels and knob
    // together.
    AddText(Node(track->transform(), "OffLabel", kCenter, {100.0f, 60.0f},
                 {-UISettingPanel::kKnobTravel, 0.0f}),
            "OFF", 36, Hex(0xC9D0DA));
    AddText(Node(track->transform(), "OnLabel", kCenter, {100.0f, 60.0f},
                 {UISettingPanel::kKnobTravel, 0.0f}),
            "ON", 40, Hex(0x8BE35B));
    // Created after the labels so that it draws over them, and at 124 wide it hides a 100-wide
    // label completely. It starts on the left, over "OFF", which leaves "ON" showing: left is the
    // on position.
    GameObject* knob = Node(track->transform(), buttonName + "Img", kCenter, {124.0f, 124.0f},
                            {-UISettingPanel::kKnobTravel, 0.0f});
    parts.knob = AddImage(knob, nullptr, Hex(0xFFFFFF));
    ArmKnob(knob);
    return parts;
}

void BuildSettingPanel(GameObject& root) {
    Stretch(&root);
    root.AddComponent<engine::CanvasGroup>();
    auto* panel = root.AddComponent<UISettingPanel>();
    // The panel gets both pictures for each switch, because the knobs themselves are created
    // without a sprite.
    panel->soundOn = MakePanelSprite(PanelSprite::SoundOn);
    panel->soundOff = MakePanelSprite(PanelSprite::SoundOff);
    panel->hapticsOn = MakePanelSprite(PanelSprite::HapticsOn);
    panel->hapticsOff = MakePanelSprite(PanelSprite::HapticsOff);

    // Siblings draw in creation order, so the veil has to come first, then the shadow, then the
    // card.
    Veil(root.transform(), 0.66f);
    const Vec2 cardSize{900.0f, 1060.0f};
    // Same size as the card but centred at 22 against the card's 40, so an 18-unit strip of shadow
    // shows along the bottom edge.
    AddImage(Node(root.transform(), "CardShadow", kCenter, cardSize, {0.0f, 22.0f}),
             MakeSprite(Skin::RoundRect), Hex(0x000000, 0.3f));
    GameObject* card = Node(root.transform(), "Card", kCenter, cardSize, {0.0f, 40.0f});
    AddImage(card, MakeSprite(Skin::RoundRect), Hex(0xFFF7E6));
    Transform* c = card->transform();

    // The ribbon sits astride the card's top edge.
    GameObject* title = Node(c, "Title", kTop, {700.0f, 180.0f}, {0.0f, 90.0f});
    AddImage(title, MakeSprite(Skin::ButtonBlue), Hex(0xFFFFFF));
    GameObject* caption = Fill(title->transform(), "Caption");
    engine::RectTransform::Of(caption)->SetAnchoredPosition({0.0f, 8.0f});
    AddText(caption, "SETTINGS", 76, Hex(0xFFFFFF));

    // The positive offsets push the button up and to the right, so it overhangs the card's corner.
    // Its label is empty because the sprite carries the cross.
    panel->closeBtn = AddButton(c, "closeBtn", MakePanelSprite(PanelSprite::Close), "", 10,
                                kTopRight, {150.0f, 150.0f}, {40.0f, 40.0f})
                          .button;

    // Rows are 190 high and placed by their centres: this one spans 155 to 345 and the next -75 to
    // 115, leaving a gap of 40. A third row would need the same 230 step.
    const SwitchParts sound = SwitchRow(c, "soundBtn", "SOUND", 250.0f);
    panel->soundBtn = sound.button;
    panel->soundBtnImg = sound.knob;
    const SwitchParts haptics = SwitchRow(c, "hapticsBtn", "VIBRATION", 20.0f);
    panel->hapticsBtn = haptics.button;
    panel->hapticsBtnImg = haptics.knob;

    AddText(Node(c, "LegalNote", kBottom, {800.0f, 60.0f}, {0.0f, 300.0f}), "Opens in your browser",
            36, Hex(kInk, 0.6f));
    // The two link buttons are 370 wide and centred 200 either side of the middle, which leaves 30
    // between them.
    ButtonParts privacy = AddButton(c, "privacyBtn", MakeSprite(Skin::ButtonGreen), "PRIVACY", 50,
                                    kBottom, {370.0f, 160.0f}, {-200.0f, 110.0f});
    panel->privacyPolicyBtn = privacy.button;
    ButtonParts terms = AddButton(c, "termsBtn", MakeSprite(Skin::ButtonOrange), "TERMS", 50,
                                  kBottom, {370.0f, 160.0f}, {200.0f, 110.0f});
    panel->userTermsBtn = terms.button;
}

void BuildLoading(GameObject& root) {
    Stretch(&root);
    root.AddComponent<engine::CanvasGroup>();
    auto* loading = root.AddComponent<UILoading>();
    GameObject* back = Node(root.transform(), "Backdrop", kCenter, {1080.0f, 1920.0f});
    AddImage(back, nullptr, Hex(0x1B2A4A));
    back->AddComponent<MaskCover>();

    // The paw is parented to this disc, so moving or scaling the disc carries the whole emblem
    // with it.
    GameObject* disc = Node(root.transform(), "Emblem", kCenter, {300.0f, 300.0f}, {0.0f, 180.0f});
    AddImage(disc, MakeSprite(Skin::Circle), Hex(0xFFB627));
    AddImage(Node(disc->transform(), "Inner", kCenter, {230.0f, 230.0f}), MakeSprite(Skin::Circle),
             Hex(0xFFE7A8, 0.35f));
    // The team's paw print.
    const struct {
        const char* name;
        Vec2 pos;
        Vec2 size;
    } pads[] = {{"Pad", {0.0f, -30.0f}, {120.0f, 100.0f}},
                {"ToeA", {-68.0f, 30.0f}, {48.0f, 58.0f}},
                {"ToeB", {-23.0f, 65.0f}, {48.0f, 58.0f}},
                {"ToeC", {23.0f, 65.0f}, {48.0f, 58.0f}},
                {"ToeD", {68.0f, 30.0f}, {48.0f, 58.0f}}};
    // Pads stretch the circle sprite into ovals, and the toes mirror each other at 23 and 68
    // either side of the centre. They come after the inner disc so that they draw on top of it.
    for (const auto& pad : pads) {
        AddImage(Node(disc->transform(), pad.name, kCenter, pad.size, pad.pos),
                 MakeSprite(Skin::Circle), Hex(0xFFFFFF));
    }
    // Left-aligned from a fixed point, so the word stays put while its dots grow.
    GameObject* text =
        Node(root.transform(), "loadText", kCenter, {560.0f, 140.0f}, {60.0f, -80.0f});
    loading->loadText = AddText(text, "Loading", 88, Hex(0xFFFFFF), engine::TextAnchor::MiddleLeft);
    engine::RectTransform::Of(text)->SetPivot(kCenter);
    // This replaces the position given to Node. With a centred pivot and a width of 560, the left
    // edge, where the word begins, lies at 90 - 280 = -190.
    engine::RectTransform::Of(text)->SetAnchoredPosition({90.0f, -80.0f});
}

// The hideable elements are those of the home and game panels that carry no part
// of the game's flow: the debug button, start and play stay, so a hidden screen
// can still be played and shown again.
void BuildHideOrShowUI(GameObject& root) {
    Stretch(&root);
    auto* hider = root.AddComponent<HideOrShowUI>();
    // The manager whose canvas the copy is placed under; a prototype, or a copy
    // outside a canvas, lists nothing.
    Transform* canvas = root.transform()->parent();
    // The expected chain is manager, then its canvas, then this root, so the manager is looked for
    // two levels up.
    Transform* owner = canvas != nullptr ? canvas->parent() : nullptr;
    UIManager* mgr = owner != nullptr ? owner->gameObject()->GetComponent<UIManager>() : nullptr;
    // A manager found there counts only if this canvas is the one it places its UI under. Leaving
    // here keeps the component in place with an empty list. Past this point canvas cannot be null,
    // since a manager is found only through it.
    if (mgr == nullptr || mgr->UIParent() != canvas->gameObject()) {
        return;
    }
    // Panel fields may be unset, so null is filtered in one place and the list receives only real
    // objects.
    const auto add = [hider](engine::GameObject* go) {
        if (go != nullptr) {
            hider->UIList.emplace_back(go);
        }
    };
    // The list is filled once, during the build. A panel the manager does not return at this
    // moment contributes nothing.
    if (auto* home = mgr->GetUIBase<UIHomPanel>(UIName::HomePanel)) {
        add(home->levelText ? home->levelText->gameObject() : nullptr);
        add(home->moneyUIObj.Get());
        add(home->settingBtn ? home->settingBtn->gameObject() : nullptr);
        add(home->progressObj.Get());
        add(home->upgradeBtns ? home->upgradeBtns->gameObject() : nullptr);
        add(home->handGuide.Get());
    }
    if (auto* game = mgr->GetUIBase<UIGamePanel>(UIName::GamePanel)) {
        add(game->footstepTip.Get());
        // These two have no field on the panel and are found by path, so renaming either node
        // silently drops it from the list.
        for (const char* name : {"HoldHint", "RunHud/StaminaGauge"}) {
            if (Transform* t = game->transform()->Find(name)) {
                add(t->gameObject());
            }
        }
    }
}

}  // namespace

// Creates the text empty and hands back the typing component, through which the caller controls
// the line.
TrendsText* AddTypedLine(Transform* parent, const std::string& name, Vec2 pos, Vec2 size,
                         int fontSize) {
    GameObject* go = Node(parent, name, kCenter, size, pos);
    AddText(go, "", fontSize, Hex(kInk));
    auto* typed = go->AddComponent<TrendsText>();
    typed->m_Enable = true;
    typed->SetPlaySpeed(40.0f);
    // The type-out sound is optional content.
    engine::Resources& res = engine::Resources::Current();
    // Checked before loading, so a missing sound leaves the clip unset and the line still types,
    // silently.
    if (res.Exists(kTypingSound)) {
        typed->m_AudioClip = res.Load<engine::AudioClip>(kTypingSound);
    }
    return typed;
}

// Sprites are registered before the templates, because the settings builder asks for them as it
// runs. The paths are what other code uses to request these screens, so they must match exactly.
void RegisterSettingPanelTemplates(engine::Resources& res) {
    content::RegisterPanelSprites(res);
    res.RegisterTemplate("UI/SettingPanel", BuildSettingPanel);
    res.RegisterTemplate("UI/Loading", BuildLoading);
    res.RegisterTemplate("UI/HideOrShowUI", BuildHideOrShowUI);
}

/*
 * Builds the debug panel and the number read-out as trees of UI nodes and registers both builders
 * by path. Each builder puts its panel component on the root and stores the controls it makes in
 * that component's fields, so the panel can reach them without a search by name. What the controls
 * do is left to the panel, apart from two listeners added here: the console's close button and the
 * viewer button. The frame-rate counter and the log console are built inactive and have to be
 * switched on later.
 */
#include "content/DebugPanelTemplates.h"

#include <string>

#include "content/ModelViewer.h"
#include "content/UiTemplates.h"
#include "engine/DeveloperTools.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LogConsole.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIGMPanel.h"
#include "ui/UILog.h"

using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vec2;
using namespace uikit;

namespace {

// A tool button of the grid; the label object carries the button's name too, so
// a panel that rewrites its label can point at it.
engine::Button* ToolButton(Transform* parent, const std::string& name, Skin skin, const char* label,
                           Vec2 pos, Ref<Text>* labelRef = nullptr) {
    // Position is an offset from the middle of the card's top edge, so x is negative to the left
    // and y is negative downwards.
    ButtonParts parts =
        AddButton(parent, name, MakeSprite(skin, 130.0f), label, 40, kTop, {280.0f, 136.0f}, pos);
    // The label is renamed only for callers that ask for it: "hideUIBtn" then has a label object
    // called "hideUIBtnText". Other buttons keep the label name AddButton gave them.
    if (labelRef != nullptr) {
        parts.label->gameObject()->SetName(name + "Text");
        *labelRef = parts.label;
    }
    return parts.button;
}

// A left-aligned heading whose y counts down from the card's top. "LEVEL" at -120 is 60 tall and
// so ends at -180, ten units above the row of buttons at -190.
engine::Text* SectionLabel(Transform* card, const std::string& name, const char* text, float y) {
    return AddText(Node(card, name, kTopLeft, {600.0f, 60.0f}, {60.0f, y}), text, 38, Hex(0x7186A6),
                   TextAnchor::MiddleLeft);
}

// Hangs the fill and the handle under the track, then gives both to the slider, which moves them
// from there on.
void BuildLevelSlider(Transform* card, UIGMPanel* panel) {
    GameObject* go = Node(card, "lvSlider", kTop, {800.0f, 56.0f}, {0.0f, -408.0f});
    // The track is what a finger hits; fill and handle follow the value.
    engine::Image* track = AddImage(go, MakeSprite(Skin::RoundRect, 200.0f), Hex(0xD9CDB4));
    // Images let presses through unless told otherwise, so without this the slider could not be
    // dragged by its track.
    track->SetRaycastTarget(true);
    auto* slider = go->AddComponent<engine::Slider>();
    GameObject* fill = Fill(go->transform(), "Fill", 6.0f);
    auto* fillRect = engine::RectTransform::Of(fill);
    // Both anchors start at the left edge over the full height, which makes the fill zero wide.
    // The slider widens it by moving the anchors.
    fillRect->SetAnchors(Vec2(0.0f), Vec2(0.0f, 1.0f));
    // No width is added to what the anchors give, so an empty slider shows no fill. The -12 keeps
    // the 6 unit margin above and below: 56 - 12 = 44 units tall.
    fillRect->SetSizeDelta({0.0f, -12.0f});
    AddImage(fill, MakeSprite(Skin::RoundRect, 250.0f), Hex(0x4CD964));
    GameObject* handle = Node(go->transform(), "Handle", kLeft, {96.0f, 96.0f});
    // With the pivot in the middle, the centre of the handle marks the value and not its left
    // edge.
    engine::RectTransform::Of(handle)->SetPivot(kCenter);
    AddImage(handle, MakeSprite(Skin::Circle), Hex(0xFFFFFF));
    AddImage(Node(handle->transform(), "Dot", kCenter, {44.0f, 44.0f}), MakeSprite(Skin::Circle),
             Hex(0x2F8FEA));
    slider->SetFillRect(fillRect);
    slider->SetHandleRect(engine::RectTransform::Of(handle));
    panel->lvSlider = slider;
}

// A pill under the money, clear of the level text and the run's progress bar;
// shown and hidden by the panel.
void BuildFpsCounter(Transform* root, UIGMPanel* panel) {
    GameObject* go = Node(root, "fpsCounter", kTopRight, {220.0f, 72.0f}, {-30.0f, -206.0f});
    AddImage(go, MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 38.0f), Hex(0x000000, 0.55f));
    Text* text = AddText(Fill(go->transform(), "fpsText"), "-- FPS", 40, Hex(0x8BE35B));
    auto* counter = go->AddComponent<engine::FrameRateCounter>();
    counter->SetText(text);
    // Switched off only after the text has been connected; the panel turns the counter on again
    // through the field set below.
    go->SetActive(false);
    panel->fpsCounter = counter;
}

// The log console: the newest lines of the game's log under the top bar, above
// the read-out, with its own close button.
void BuildLogConsole(Transform* root, UIGMPanel* panel) {
    constexpr int kLines = 10;
    GameObject* go = Node(root, "logConsole", kTop, {1020.0f, 460.0f}, {0.0f, -330.0f});
    go->AddComponent<engine::CanvasGroup>();
    AddImage(go, MakeSprite(Skin::RoundRect, 200.0f), Hex(0x0A0D1E, 0.85f));
    AddText(Node(go->transform(), "logTitle", kTopLeft, {600.0f, 80.0f}, {30.0f, -10.0f}), "LOG",
            40, Hex(0xFFD54F), TextAnchor::MiddleLeft);
    GameObject* body = Fill(go->transform(), "logText", 30.0f);
    // Fill left 30 units on every side. This lowers the top edge to 100, clear of the title, which
    // starts at 10 and is 80 tall.
    engine::RectTransform::Of(body)->SetOffsetMax({-30.0f, -100.0f});
    Text* text = AddText(body, "", 26, Hex(0xFFFFFF), TextAnchor::UpperLeft);
    auto* console = go->AddComponent<engine::LogConsole>(kLines, engine::LogLevel::Info);
    console->SetText(text);
    engine::Button* close = AddButton(go->transform(), "hideLogBtn", MakeSprite(Skin::ButtonOrange),
                                      "X", 44, kTopRight, {96.0f, 96.0f}, {-12.0f, -8.0f})
                                .button;
    // The listener holds a Ref and not the bare pointer, so a press after the console is gone
    // finds null and does nothing.
    const Ref<engine::LogConsole> ref(console);
    close->onClick.AddListener([ref] {
        if (engine::LogConsole* c = ref.Get()) {
            c->Hide();
        }
    });
    go->SetActive(false);
    panel->logConsole = console;
}

// Builds from back to front: dim, shadow, card, then the controls on the card. The card's children
// are placed from its own edges, so moving or resizing the card carries them along.
void BuildGMPanel(GameObject& root) {
    Stretch(&root);
    root.AddComponent<engine::CanvasGroup>();
    auto* panel = root.AddComponent<UIGMPanel>();
    Transform* t = root.transform();

    // The dim darkens the game behind; like every decoration it lets presses by.
    AddImage(Fill(t, "Dim"), nullptr, Hex(0x0A0D1E, 0.66f));
    const Vec2 cardSize{960.0f, 1460.0f};
    // Same size as the card but 18 units lower (-38 against -20), so it shows as a strip below the
    // card's bottom edge.
    AddImage(Node(t, "CardShadow", kCenter, cardSize, {0.0f, -38.0f}), MakeSprite(Skin::RoundRect),
             Hex(0x000000, 0.3f));
    GameObject* card = Node(t, "Card", kCenter, cardSize, {0.0f, -20.0f});
    AddImage(card, MakeSprite(Skin::RoundRect), Hex(0xFFF7E6));
    Transform* c = card->transform();

    // Raised by 80, half its height of 160, so the title plate straddles the card's top edge.
    GameObject* title = Node(c, "Title", kTop, {600.0f, 160.0f}, {0.0f, 80.0f});
    AddImage(title, MakeSprite(Skin::TitleSlate), Hex(0xFFFFFF));
    GameObject* caption = Fill(title->transform(), "TitleText");
    engine::RectTransform::Of(caption)->SetAnchoredPosition({0.0f, 8.0f});
    AddText(caption, "DEBUG", 64, Hex(0xFFFFFF));

    panel->hideGMBtn = AddButton(c, "hideGMBtn", MakeSprite(Skin::ButtonOrange), "X", 56, kTopRight,
                                 {120.0f, 120.0f}, {-24.0f, -24.0f})
                           .button;

    // Choose a level, then go.
    SectionLabel(c, "LevelLabel", "LEVEL", -120.0f);
    // This row fills the 960 wide card: 60 to 210 for minus, 230 to 730 for the go button, 750 to
    // 900 for plus. The gaps are 20 units, so widening one button means narrowing another.
    panel->reduceLvBtn = AddButton(c, "reduceLvBtn", MakeSprite(Skin::ButtonBlue), "-", 80,
                                   kTopLeft, {150.0f, 150.0f}, {60.0f, -190.0f})
                             .button;
    // Both parts are kept, because the panel has a field for the button and one for its label. The
    // label is renamed by hand, as ToolButton does for the grid.
    ButtonParts go = AddButton(c, "stipBtn", MakeSprite(Skin::ButtonGreen), "Go Level 1", 56, kTop,
                               {500.0f, 150.0f}, {0.0f, -190.0f});
    go.label->gameObject()->SetName("stipBtnText");
    panel->stipBtn = go.button;
    panel->stipBtnText = go.label;
    panel->addLvBtn = AddButton(c, "addLvBtn", MakeSprite(Skin::ButtonBlue), "+", 80, kTopRight,
                                {150.0f, 150.0f}, {-60.0f, -190.0f})
                          .button;
    BuildLevelSlider(c, panel);

    // The tools, three to a row.
    SectionLabel(c, "ToolsLabel", "TOOLS", -500.0f);
    constexpr float kCol = 300.0f;
    constexpr float kRow = 160.0f;
    // Columns run from -1 to 1 and rows count down from 0. at(1, 3) gives x = 300 and y = -570 -
    // 480 = -1050. Buttons of 280 x 136 leave gaps of 20 and 24 units. Row 4 starts at -1210 and
    // ends at -1346, so 114 units of the 1460 tall card remain, too few for a sixth row.
    const auto at = [](float col, int row) {
        return Vec2(col * kCol, -570.0f - kRow * static_cast<float>(row));
    };
    // Takes its first label from the panel's constant and passes a label field, as the reset
    // button does, so the panel can change the wording later.
    panel->hideUIBtn = ToolButton(c, "hideUIBtn", Skin::ButtonBlue, UIGMPanel::kHideUIText,
                                  at(-1, 0), &panel->hideUIBtnText);
    panel->addMoneyBtn = ToolButton(c, "addMoneyBtn", Skin::ButtonGreen, "+10000", at(0, 0));
    panel->resetGameBtn = ToolButton(c, "resetGameBtn", Skin::ButtonOrange, UIGMPanel::kResetText,
                                     at(1, 0), &panel->resetGameBtnText);
    panel->fpsBtn = ToolButton(c, "fpsBtn", Skin::ButtonBlue, "FPS", at(-1, 1));
    panel->showLogBtn = ToolButton(c, "showLogBtn", Skin::ButtonBlue, "LOG", at(0, 1));
    panel->dataLogBtn = ToolButton(c, "dataLogBtn", Skin::ButtonBlue, "NUMBERS", at(1, 1));
    panel->switchBtn = ToolButton(c, "switchBtn", Skin::ButtonGreen, "ANIMAL", at(-1, 2));
    panel->switchBgBtn = ToolButton(c, "switchBgBtn", Skin::ButtonGreen, "SCENERY", at(0, 2));
    panel->switchCarBtn = ToolButton(c, "switchCarBtn", Skin::ButtonGreen, "CAR", at(1, 2));
    panel->speedBuffBtn = ToolButton(c, "speedBuffBtn", Skin::ButtonGreen, "SPEED UP", at(-1, 3));
    panel->upgradeModelBtn =
        ToolButton(c, "upgradeModelBtn", Skin::ButtonOrange, "TEAM MODE", at(0, 3));
    // The model viewer, a scene of its own; back from it the game starts over.
    ToolButton(c, "viewerBtn", Skin::ButtonBlue, "VIEWER", at(1, 3))->onClick.AddListener([] {
        // Runtime and developer switch are looked up at each press and not when the panel is
        // built. With no runtime, or with the tools off, the press does nothing.
        engine::Runtime* rt = engine::Runtime::Current();
        if (rt != nullptr && engine::DeveloperTools::Enabled()) {
            rt->LoadSceneAsync(std::string(content::kModelViewerScene));
        }
    });
    panel->dinosaurButton =
        ToolButton(c, "dinosaurButton", Skin::ButtonOrange, "KIND 6", at(-1, 4));
    panel->digimonButton1 = ToolButton(c, "digimonButton1", Skin::ButtonOrange, "KIND 9", at(0, 4));
    panel->digimonButton2 =
        ToolButton(c, "digimonButton2", Skin::ButtonOrange, "KIND 12", at(1, 4));

    // These two hang from the root and not from the card, so their offsets count from the edges of
    // the stretched root.
    BuildFpsCounter(t, panel);
    BuildLogConsole(t, panel);
}

void BuildLogPanel(GameObject& root) {
    // Fourteen lines on the left, clear of the log console above.
    constexpr float kLine = 40.0f;
    constexpr float kPad = 22.0f;
    constexpr float kWidth = 680.0f;
    auto* rt = engine::RectTransform::Of(&root);
    // Both anchors sit on one point at the left edge, so the size delta below is the panel's real
    // size and does not depend on the parent's.
    rt->SetAnchors(kLeft, kLeft);
    rt->SetPivot(kLeft);
    // With fourteen lines this is 2 x 22 + 40 x 14 = 604 units tall.
    rt->SetSizeDelta({kWidth, 2.0f * kPad + kLine * UILog::kLineCount});
    rt->SetAnchoredPosition({20.0f, -160.0f});
    AddImage(&root, MakeSprite(Skin::RoundRect, 200.0f), Hex(0x000000, 0.6f));
    auto* log = root.AddComponent<UILog>();
    // Lists the numbered fields so the loop can fill them by index. kLineCount and this list have
    // to change together: a larger count would leave null entries that the loop writes through.
    Ref<Text>* lines[UILog::kLineCount] = {
        &log->text1,  &log->text2,  &log->text3,  &log->text4,  &log->text5,
        &log->text6,  &log->text7,  &log->text8,  &log->text9,  &log->text10,
        &log->text11, &log->text12, &log->text13, &log->text14,
    };
    for (int i = 0; i < UILog::kLineCount; ++i) {
        // The last line is a fixed yellow caption; the lines before it start empty and white.
        const bool footer = i == UILog::kLineCount - 1;
        GameObject* go =
            Node(root.transform(), "text" + std::to_string(i + 1), kTopLeft,
                 {kWidth - 2.0f * kPad, kLine}, {kPad, -kPad - kLine * static_cast<float>(i)});
        *lines[i] = AddText(go, footer ? "调试数值" : "", 28,
                            footer ? Hex(0xFFD54F) : Hex(0xFFFFFF), TextAnchor::MiddleLeft);
    }
}

}  // namespace

void RegisterDebugPanelTemplates(engine::Resources& res) {
    // The paths are written out here, so code that opens these panels has to use exactly the same
    // strings.
    res.RegisterTemplate("UI/GMPanel", BuildGMPanel);
    res.RegisterTemplate("UI/LogPanel", BuildLogPanel);
}

/*
 * Builds the data error screen as a tree of UI nodes and registers the builder with the resources.
 * The panel component goes on the root, and the visible nodes are hung below it. Title and hint
 * get their words here, while the error text starts empty and is handed to the component through
 * messageText.
 */
#include "content/DataErrorPanelTemplate.h"

#include "content/UiTemplates.h"
#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIDataErrorPanel.h"

using engine::GameObject;
using namespace uikit;

namespace {

// On the 1080 x 1920 canvas: a dark screen, a red mark, the title, the error one
// problem a line in a light card, and what the player can do about it.
void BuildDataErrorPanel(GameObject& root) {
    Stretch(&root);
    root.AddComponent<engine::CanvasGroup>();
    auto* panel = root.AddComponent<UIDataErrorPanel>();
    AddImage(Fill(root.transform(), "Backdrop"), nullptr, Hex(0x1F2A3C));

    GameObject* mark = Node(root.transform(), "Mark", kTop, {200.0f, 200.0f}, {0.0f, -170.0f});
    AddImage(mark, MakeSprite(Skin::Circle), Hex(0xE53935));
    AddText(Fill(mark->transform(), "Bang"), "!", 150, Hex(0xFFFFFF));

    GameObject* title = Node(root.transform(), "Title", kTop, {1000.0f, 140.0f}, {0.0f, -400.0f});
    AddText(title, UIDataErrorPanel::kTitle, 50, Hex(0xFFFFFF));

    GameObject* card = Node(root.transform(), "Card", kCenter, {960.0f, 960.0f}, {0.0f, -110.0f});
    AddImage(card, MakeSprite(Skin::RoundRect), Hex(0xF4F1EA));
    GameObject* message = Fill(card->transform(), "messageText", 40.0f);
    // Anchored at the upper left, so a longer list of problems grows down from the top of the
    // card. The 40 unit margin leaves 960 - 2 x 40 = 880 units each way.
    panel->messageText = AddText(message, "", 38, Hex(0x2B2B2B), engine::TextAnchor::UpperLeft);

    GameObject* hint = Node(root.transform(), "Hint", kBottom, {960.0f, 220.0f}, {0.0f, 90.0f});
    AddText(hint, UIDataErrorPanel::kHint, 40, Hex(0xC9D3E3));
}

}  // namespace

void RegisterDataErrorPanelTemplate(engine::Resources& res) {
    // The path ends in the panel's own constant, so a change of kName moves the template along
    // with it.
    res.RegisterTemplate(std::string("UI/") + UIDataErrorPanel::kName, BuildDataErrorPanel);
}

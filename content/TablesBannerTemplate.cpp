#include "content/TablesBannerTemplate.h"

#include "content/UiTemplates.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UITablesBanner.h"

using engine::GameObject;
using namespace uikit;

namespace {

// On the 1080 x 1920 canvas: a dark red strip along the top edge with the title,
// the error one problem a line, and what keeps playing meanwhile. Nothing in it
// is a pointer target.
void BuildTablesBanner(GameObject& root) {
    Stretch(&root);
    auto* banner = root.AddComponent<UITablesBanner>();
    GameObject* strip = Node(root.transform(), "Strip", kTop, {1080.0f, 460.0f});
    AddImage(strip, nullptr, Hex(0x7A1010, 0.92f));

    GameObject* title = Node(strip->transform(), "Title", kTop, {1000.0f, 70.0f}, {0.0f, -24.0f});
    AddText(title, UITablesBanner::kTitle, 44, Hex(0xFFFFFF));

    GameObject* message =
        Node(strip->transform(), "messageText", kTop, {1000.0f, 290.0f}, {0.0f, -100.0f});
    banner->messageText = AddText(message, "", 28, Hex(0xFFE0E0), engine::TextAnchor::UpperLeft);

    GameObject* hint = Node(strip->transform(), "Hint", kBottom, {1000.0f, 50.0f}, {0.0f, 16.0f});
    AddText(hint, UITablesBanner::kHint, 26, Hex(0xFFB4B4));
}

}  // namespace

void RegisterTablesBannerTemplate(engine::Resources& res) {
    // Loaded hidden: the panel manager shows it only while there is an error.
    res.RegisterTemplate(std::string("UI/") + UITablesBanner::kName, BuildTablesBanner);
}

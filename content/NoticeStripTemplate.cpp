#include "content/NoticeStripTemplate.h"

#include "content/UiTemplates.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UINoticeStrip.h"

using engine::GameObject;
using namespace uikit;

namespace {

// On the 1080 x 1920 canvas: a dark red strip along the bottom edge, where no
// panel has a button, with the title, the message and the hint; the panel sets
// its height to the message. Nothing in it is a pointer target.
void BuildNoticeStrip(GameObject& root) {
    Stretch(&root);
    auto* notice = root.AddComponent<UINoticeStrip>();
    GameObject* strip =
        Node(root.transform(), "Strip", kBottom,
             {UINoticeStrip::kWidth, UINoticeStrip::kTitleHeight + UINoticeStrip::kHintHeight});
    notice->strip = strip->GetComponent<engine::RectTransform>();
    AddImage(strip, nullptr, Hex(0x7A1010, 0.92f));

    GameObject* title =
        Node(strip->transform(), "titleText", kTop, {1000.0f, 56.0f}, {0.0f, -18.0f});
    notice->titleText = AddText(title, "", 44, Hex(0xFFFFFF));

    // From under the title down to the hint, whatever the strip's height.
    GameObject* message = Fill(strip->transform(), "messageText");
    auto* rect = message->GetComponent<engine::RectTransform>();
    rect->SetOffsetMin({40.0f, UINoticeStrip::kHintHeight});
    rect->SetOffsetMax({-40.0f, -UINoticeStrip::kTitleHeight});
    notice->messageText = AddText(message, "", UINoticeStrip::kMessageFontSize, Hex(0xFFE0E0),
                                  engine::TextAnchor::UpperLeft);

    GameObject* hint =
        Node(strip->transform(), "hintText", kBottom, {1000.0f, 40.0f}, {0.0f, 14.0f});
    notice->hintText = AddText(hint, "", 26, Hex(0xFFB4B4));
}

}  // namespace

void RegisterNoticeStripTemplate(engine::Resources& res) {
    // Loaded hidden: the panel manager shows it only while there is a notice.
    res.RegisterTemplate(std::string("UI/") + UINoticeStrip::kName, BuildNoticeStrip);
}

/*
 * Shows or hides a list of interface elements through the alpha and raycast blocking of a
 * CanvasGroup on each, adding the group where it is missing and skipping null references.
 */
#include "ui/HideOrShowUI.h"

#include "data/GameConfig.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ComUtil.h"

std::string HideOrShowUI::GetName() const {
    return UIName::HideOrShowUI;
}

void HideOrShowUI::EnableUIList(bool _enable) {
    const std::size_t count = UIList.size();
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject* element = UIList[i].Get();
        if (element == nullptr) {
            continue;
        }
        auto* group = ComUtil::GetOrAddComponent<engine::CanvasGroup>(element);
        group->SetAlpha(_enable ? 1.0f : 0.0f);
        group->SetBlocksRaycasts(_enable);
    }
}

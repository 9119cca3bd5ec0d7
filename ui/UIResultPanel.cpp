/*
 * Fills in the end-of-run panel from one success flag and sends the player's choice back as an
 * event. OnEnter and OnUpdate both go through UpdateView, which reads the flag, swaps sprites and
 * texts, has ShowSummary fill in the run's numbers, and gives the button one listener that sends
 * either GameNext or GameRetry. Scene references are checked before use, so a layout may leave
 * pieces out.
 */
#include "ui/UIResultPanel.h"

#include <any>

#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "framework/LogicNodeMgr.h"
#include "gameplay/PlayerCtrl.h"

namespace {

bool ReadSuccess(const ParamList& args) {
    if (!args || args->empty()) {
        return false;
    }
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so an int 1
    // here counts as a failure.
    const bool* success = std::any_cast<bool>(&(*args)[0]);
    return success != nullptr && *success;
}

void SetShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
    if (engine::GameObject* go = ref.Get()) {
        go->SetActive(shown);
    }
}

void Send(std::uint32_t key) {
    if (LogicNodeMgr* root = LogicNodeMgr::Instance()) {
        // Two entries, both empty: the game flow reads none of them.
        root->SendEvent(key, MakeParams(std::any(), std::any()));
    }
}

}  // namespace

std::string UIResultPanel::GetName() const {
    return UIName::ResultPanel;
}

void UIResultPanel::OnEnter(const ParamList& args) {
    // Filled before the base activates the object, so a panel that was hidden does not appear with
    // the previous run's result.
    UpdateView(args);
    UIPanelBase::OnEnter(args);
}

void UIResultPanel::OnUpdate(const ParamList& args) {
    UpdateView(args);
}

void UIResultPanel::OnPause() {
    gameObject()->SetActive(false);
    PanelEnable(false);
}

void UIResultPanel::OnDestroy() {
    if (engine::Button* button = resultBtn.Get()) {
        button->onClick.RemoveAllListeners();
    }
}

void UIResultPanel::UpdateView(const ParamList& args) {
    engine::Button* button = resultBtn.Get();
    if (button != nullptr) {
        // Runs on every refresh; without clearing first, one press would also send the events of
        // earlier refreshes.
        button->onClick.RemoveAllListeners();
    }
    const bool success = ReadSuccess(args);
    if (engine::Image* title = resultTitle.Get()) {
        title->SetSprite(success ? successTitleSprite : failTitleSprite);
    }
    if (engine::Image* face = btnImg.Get()) {
        face->SetSprite(success ? successBtnSprite : failBtnSprite);
    }
    if (engine::Text* text = btnText.Get()) {
        text->SetText(success ? kNextText : kRetryText);
    }
    if (engine::Text* caption = resultTitleText.Get()) {
        caption->SetText(success ? kSuccessTitle : kFailTitle);
    }
    if (TrendsText* tips = resultTips.Get()) {
        tips->m_Text = success ? kSuccessTips : kFailTips;
        // Shown already: type the new line out at once; otherwise it types out
        // when the panel is switched on.
        if (tips->isActiveAndEnabled()) {
            tips->Stop();
            tips->Play();
        }
    }
    ShowSummary(success);
    if (button != nullptr) {
        if (success) {
            button->onClick.AddListener([] { Send(GameEventKey::GameNext); });
        } else {
            button->onClick.AddListener([] { Send(GameEventKey::GameRetry); });
        }
    }
}

void UIResultPanel::ShowSummary(bool success) {
    SetShown(winEmblem, success);
    SetShown(lossEmblem, !success);
    if (!PlayerCtrl::IsInitialized()) {
        // With no player there is no summary to read: the tag is hidden and the three numbers keep
        // whatever they showed.
        SetShown(newBestTag, false);
        return;
    }
    const PlayerCtrl::RunSummary run = PlayerCtrl::Instance()->Summary();
    if (CountUpText* distance = distanceValue.Get()) {
        distance->Play(run.distance);
    }
    if (CountUpText* earned = earnedValue.Get()) {
        earned->Play(run.earned);
    }
    if (CountUpText* best = bestValue.Get()) {
        best->Play(run.best);
    }
    SetShown(newBestTag, run.newBest);
}

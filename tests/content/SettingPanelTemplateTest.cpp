/*
 * Runs the settings panel and the list of hideable elements on a live runtime, with taps fed in as
 * finger input instead of direct calls to button handlers. Each test builds its own Rig, which
 * registers the templates, builds the canvas, adds the manager and then attaches one recorder to
 * the two settings events. Time moves only when the rig ticks the runtime, so a test taps,
 * advances a chosen number of frames, and then compares the widgets with what the recorder and the
 * fake browser collected.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/HomePanelTemplate.h"
#include "content/UiTemplates.h"
#include "data/GameConfig.h"
#include "data/Prefs.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/device/Devices.h"
#include "engine/ui/Ui.h"
#include "framework/IEventListener.h"
#include "framework/LogicNodeMgr.h"
#include "ui/HideOrShowUI.h"
#include "ui/UIHomPanel.h"
#include "ui/UIManager.h"
#include "ui/UISettingPanel.h"

using engine::GameObject;
using engine::Vec2;

namespace {

class StateRecorder : public IEventListener {
public:
    bool HandleEvent(std::uint32_t key, const ParamList& params) override {
        keys.push_back(key);
        // A state is kept only when the first parameter is a bool, so keys can grow longer than
        // states. The pointer form of any_cast gives null for another type instead of throwing.
        if (params && !params->empty()) {
            if (const bool* b = std::any_cast<bool>(&(*params)[0])) {
                states.push_back(*b);
            }
        }
        return true;
    }
    std::int32_t GetListenerPriority(std::uint32_t) override { return 0; }
    std::vector<std::uint32_t> keys;
    std::vector<bool> states;
};

// The runtime is declared first, so it exists before the constructor body asks for the current
// resources, and it is destroyed last. The raw pointers are borrowed and must not outlive the rig.
struct Rig {
    Rig() {
        engine::Screen::SetSize(1080, 1920);
        browser = &rt.GetService<engine::Devices>().Install<engine::FakeBrowser>();
        RegisterPanelTemplates(engine::Resources::Current());
        RegisterHomePanelTemplate(engine::Resources::Current());
        GameObject* mgrGo = GameObject::Create("UIManager");
        canvas = BuildMainCanvas(mgrGo->transform());
        mgr = mgrGo->AddComponent<UIManager>();
        recorder = std::make_shared<StateRecorder>();
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::SettingSuound, recorder);
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::SettingHaptics, recorder);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(1.0f / 60.0f);
        }
    }
    // A finger pressed and lifted at the centre of the named object's rect.
    void Tap(engine::Transform* under, const std::string& name) {
        GameObject* go = Find(under, name);
        // A failed assert leaves only Tap, not the test that called it, so the caller carries on
        // without the tap.
        ASSERT_NE(go, nullptr) << name;
        // Measured once and used for both press and release. Each of the two gets its own frame,
        // so a tap costs two frames, 1/30 s.
        const Vec2 p = go->GetComponent<engine::RectTransform>()->GetScreenRect().center();
        engine::Input::Current().FingerDown(0, p);
        Frames(1);
        engine::Input::Current().FingerUp(0, p);
        Frames(1);
    }
    // Depth first, parents before their children. The starting transform itself is not compared,
    // and the first match wins when a name occurs twice.
    static GameObject* Find(engine::Transform* t, const std::string& name) {
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            if (child->gameObject()->name() == name) {
                return child->gameObject();
            }
            if (GameObject* found = Find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    engine::Runtime rt;
    engine::FakeBrowser* browser = nullptr;
    GameObject* canvas = nullptr;
    UIManager* mgr = nullptr;
    std::shared_ptr<StateRecorder> recorder;
};

TEST(SettingPanelTemplateTest, TappingTheSwitchesSlidesTheKnobsAndThenChangesTheSettings) {
    Rig rig;
    auto* panel = dynamic_cast<UISettingPanel*>(rig.mgr->ShowUI(UIName::SettingPanel));
    ASSERT_NE(panel, nullptr);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(panel->soundBtnImg->transform()->localPosition().x, -53.0f);

    rig.Tap(panel->transform(), "soundBtn");
    // Mid-slide: the knob is on its way and nothing has been sent.
    const float mid = panel->soundBtnImg->transform()->localPosition().x;
    EXPECT_GT(mid, -53.0f);
    EXPECT_LT(mid, 53.0f);
    EXPECT_TRUE(rig.recorder->keys.empty());
    // Thirty frames are half a second, by which time the slide must have ended. The sprite change
    // and the single event are expected only now.
    rig.Frames(30);
    EXPECT_FLOAT_EQ(panel->soundBtnImg->transform()->localPosition().x, 53.0f);
    EXPECT_EQ(panel->soundBtnImg->sprite(), panel->soundOff);
    EXPECT_EQ(rig.recorder->keys, std::vector<std::uint32_t>{GameEventKey::SettingSuound});
    EXPECT_EQ(rig.recorder->states, std::vector<bool>{false});

    rig.Tap(panel->transform(), "hapticsBtn");
    rig.Frames(30);
    // The list holds both switches in tap order: the first false came from the sound, the second
    // from the haptics.
    EXPECT_EQ(rig.recorder->states, (std::vector<bool>{false, false}));
    EXPECT_EQ(panel->hapticsBtnImg->sprite(), panel->hapticsOff);

    rig.Tap(panel->transform(), "privacyBtn");
    rig.Tap(panel->transform(), "termsBtn");
    const std::string page = "https://tolvane.github.io/tolvane/privacy.html";
    EXPECT_EQ(rig.browser->opened(), (std::vector<std::string>{page, page}));

    rig.Tap(panel->transform(), "closeBtn");
    EXPECT_EQ(panel->CurrentStatus(), UIStatus::Hide);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST(SettingPanelTemplateTest, TheHideListHoldsTheHomeAndGameElementsButNotTheFlowButtons) {
    Rig rig;
    auto* hider = dynamic_cast<HideOrShowUI*>(rig.mgr->GetUIBase(UIName::HideOrShowUI));
    ASSERT_NE(hider, nullptr);
    std::set<std::string> names;
    for (const auto& ref : hider->UIList) {
        ASSERT_TRUE(ref);
        // Collecting into a set drops order and repeats, so the comparison below checks only which
        // names occur.
        names.insert(ref->name());
    }
    const std::set<std::string> expected = {"levelText",   "moneyUIObj",  "settingBtn",
                                            "progressObj", "upgradeBtns", "handGuide",
                                            "footstepTip", "HoldHint",    "StaminaGauge"};
    EXPECT_EQ(names, expected);
    // The panels it lists from are the ones the manager hands out later.
    auto* home = dynamic_cast<UIHomPanel*>(rig.mgr->GetUIBase(UIName::HomePanel));
    ASSERT_NE(home, nullptr);
    // Compares object identity, not names: a second copy of the home panel would pass the name
    // check above but fail here.
    EXPECT_EQ(hider->UIList[0].Get(), home->levelText->gameObject());

    // Hidden, the settings button lets a tap through and opens nothing.
    hider->EnableUIList(false);
    rig.mgr->ShowUI(UIName::HomePanel, MakeParams(std::string("Level 1"), 0));
    rig.Frames(1);
    rig.Tap(home->transform(), "settingBtn");
    // A count of zero means the manager holds no settings panel at all, which is stronger than
    // finding one hidden.
    EXPECT_EQ(rig.mgr->Panels().count(UIName::SettingPanel), 0u);
    hider->EnableUIList(true);
    rig.Tap(home->transform(), "settingBtn");
    ASSERT_EQ(rig.mgr->Panels().count(UIName::SettingPanel), 1u);
    EXPECT_EQ(rig.mgr->GetUIBase(UIName::SettingPanel)->CurrentStatus(), UIStatus::Show);
}

}  // namespace

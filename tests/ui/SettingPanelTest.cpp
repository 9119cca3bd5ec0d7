/*
 * Runs the settings panel and the loading pop-up through the UI manager in frames of fixed length,
 * so that animation positions can be checked step by step. A tap on a switch starts its knob's
 * slide, and the change is announced as an event when the slide has finished; a recorder attached
 * to the logic node manager collects these events. Stored preferences give the switches their
 * state when the panel opens, and a fake browser notes the pages the link buttons open. The pop-up
 * is tested under a runtime that accepts quarter-second frames.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "data/Prefs.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/device/Devices.h"
#include "engine/ui/Ui.h"
#include "framework/IEventListener.h"
#include "framework/LogicNodeMgr.h"
#include "support/LongFrames.h"
#include "ui/UIAnimation.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"
#include "ui/UISettingPanel.h"

using engine::GameObject;

namespace {

// 1/16 s frames: the knobs' quarter-second slide takes four, and its completion
// runs on the fifth.
constexpr float kDt = 0.0625f;

// Every event leaves its key, but a state is added only when the list has two entries, the first a
// bool and the second empty. An event with a list of another shape thus shows up as a key without
// a state.
class SettingRecorder : public IEventListener {
public:
    bool HandleEvent(std::uint32_t key, const ParamList& params) override {
        keys.push_back(key);
        bool state = false;
        if (params && params->size() == 2 && !(*params)[1].has_value()) {
            // The pointer form of any_cast gives null for another type where the reference form
            // would throw.
            if (const bool* b = std::any_cast<bool>(&(*params)[0])) {
                state = *b;
                states.push_back(state);
            }
        }
        return true;
    }
    std::int32_t GetListenerPriority(std::uint32_t) override { return 0; }
    std::vector<std::uint32_t> keys;
    std::vector<bool> states;
};

engine::SpritePtr NamedSprite(const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

// A settings panel wired the way its template wires it.
struct SettingRig {
    SettingRig() {
        // Installed before the panel is made, so pages opened by its buttons go to the fake. The
        // pointer is kept to read what was opened.
        browser = &rt.GetService<engine::Devices>().Install<engine::FakeBrowser>();
        GameObject* mgrGo = GameObject::Create("UIManager");
        GameObject* canvas = GameObject::Create("MainCanvas", mgrGo->transform());
        mgr = mgrGo->AddComponent<UIManager>();
        GameObject* homeGo = GameObject::Create("HomePanel", canvas->transform());
        home = homeGo->AddComponent<UILoading>();  // any stacked panel below (as "Loading")
        go = GameObject::Create("SettingPanel", canvas->transform());
        go->SetActive(false);
        panel = go->AddComponent<UISettingPanel>();
        // Adds an image next to each button and returns the button, so the fields can be filled in
        // one line each.
        const auto button = [this](const char* name) {
            GameObject* b = GameObject::Create(name, go->transform());
            b->AddComponent<engine::Image>();
            return b->AddComponent<engine::Button>();
        };
        panel->closeBtn = button("closeBtn");
        panel->privacyPolicyBtn = button("privacyBtn");
        panel->userTermsBtn = button("termsBtn");
        panel->soundBtn = button("soundBtn");
        panel->hapticsBtn = button("hapticsBtn");
        // The knob is a child of its button, so its local x is the position along the track that
        // the tests measure.
        panel->soundBtnImg = Knob(panel->soundBtn->transform());
        panel->hapticsBtnImg = Knob(panel->hapticsBtn->transform());
        panel->soundOn = NamedSprite("soundOn");
        panel->soundOff = NamedSprite("soundOff");
        panel->hapticsOn = NamedSprite("hapticsOn");
        panel->hapticsOff = NamedSprite("hapticsOff");
        mgr->UIList = {home, panel};

        recorder = std::make_shared<SettingRecorder>();
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::SettingSuound, recorder);
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::SettingHaptics, recorder);
        // Puts a panel on the stack first, so that opening the settings has something beneath it
        // to pause and closing has something to resume.
        mgr->ShowUI(UIName::Loading);
    }

    // The slide runs on a straight line from 0 to 1 over 0.25 s, which is four frames of 1/16 s,
    // each moving the knob by a quarter of the way. With autoPlay off the knob stays put until a
    // tap.
    static engine::Image* Knob(engine::Transform* track) {
        GameObject* knob = GameObject::Create("Knob", track);
        auto* anim = knob->AddComponent<UIAnimation>();
        anim->autoPlay = false;
        anim->animationCurveShow = engine::Curve::Linear(0.0f, 0.0f, 0.25f, 1.0f);
        return knob->AddComponent<engine::Image>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(kDt);
        }
    }
    // At -53 the switch is on and at 53 it is off, so a full slide is 106 units.
    float SoundKnobX() const { return panel->soundBtnImg->transform()->localPosition().x; }
    float HapticsKnobX() const { return panel->hapticsBtnImg->transform()->localPosition().x; }

    engine::Runtime rt;
    engine::FakeBrowser* browser = nullptr;
    UIManager* mgr = nullptr;
    UIPanelBase* home = nullptr;
    GameObject* go = nullptr;
    UISettingPanel* panel = nullptr;
    std::shared_ptr<SettingRecorder> recorder;
};

TEST(UISettingPanelTest, ASwitchChangesTheSettingOnlyWhenItsKnobHasSlidAcross) {
    SettingRig rig;
    // Stored before the panel is shown, as the switches take their state at that moment. Sound has
    // no stored value here and comes up on.
    Prefs::SetInt(GameConfig::GameHaptics, 0);
    rig.mgr->ShowUI(UIName::SettingPanel);
    ASSERT_TRUE(rig.go->activeSelf());
    EXPECT_FLOAT_EQ(rig.SoundKnobX(), -53.0f);
    EXPECT_EQ(rig.panel->soundBtnImg->sprite()->name, "soundOn");
    EXPECT_FLOAT_EQ(rig.HapticsKnobX(), 53.0f);
    EXPECT_EQ(rig.panel->hapticsBtnImg->sprite()->name, "hapticsOff");

    rig.Frames(1);
    // The tap takes the slide's first step at once: a quarter of the way.
    rig.panel->soundBtn->onClick.Invoke();
    // A quarter of 106 is 26.5, so the knob goes from -53 to -26.5 at the tap, then to 0, 26.5 and
    // 53 over the next three frames.
    EXPECT_NEAR(rig.SoundKnobX(), -26.5f, 1e-3f);
    rig.Frames(1);
    EXPECT_NEAR(rig.SoundKnobX(), 0.0f, 1e-3f);
    rig.Frames(1);
    EXPECT_NEAR(rig.SoundKnobX(), 26.5f, 1e-3f);
    rig.Frames(1);  // across, but not yet complete: nothing has changed
    EXPECT_NEAR(rig.SoundKnobX(), 53.0f, 1e-3f);
    EXPECT_EQ(rig.panel->soundBtnImg->sprite()->name, "soundOn");
    EXPECT_TRUE(rig.recorder->keys.empty());
    rig.Frames(1);  // the slide completes: re-armed for the way back
    EXPECT_FLOAT_EQ(rig.SoundKnobX(), 53.0f);
    EXPECT_EQ(rig.panel->soundBtnImg->sprite()->name, "soundOff");
    // Further frames give the event time to arrive and would also show a second one, as the
    // recorded keys must match exactly.
    rig.Frames(3);
    EXPECT_EQ(rig.recorder->keys, std::vector<std::uint32_t>{GameEventKey::SettingSuound});
    // The state sent is the new one: false, as sound was on before the tap.
    EXPECT_EQ(rig.recorder->states, std::vector<bool>{false});

    // Haptics off slides the other way and turns them on.
    rig.panel->hapticsBtn->onClick.Invoke();
    // Eight frames are more than the slide and its completion take.
    rig.Frames(8);
    EXPECT_FLOAT_EQ(rig.HapticsKnobX(), -53.0f);
    EXPECT_EQ(rig.panel->hapticsBtnImg->sprite()->name, "hapticsOn");
    EXPECT_EQ(rig.recorder->keys, (std::vector<std::uint32_t>{GameEventKey::SettingSuound,
                                                              GameEventKey::SettingHaptics}));
    EXPECT_EQ(rig.recorder->states, (std::vector<bool>{false, true}));
}

// The second tap comes one frame into the first slide, with the knob halfway at 0. It must be
// neither lost nor merged with the first: off is announced, then on, and the switch ends where it
// began.
TEST(UISettingPanelTest, TwoQuickTapsChangeTheSettingOncePerTap) {
    SettingRig rig;
    rig.mgr->ShowUI(UIName::SettingPanel);
    rig.Frames(1);
    rig.panel->soundBtn->onClick.Invoke();
    rig.Frames(1);
    rig.panel->soundBtn->onClick.Invoke();
    rig.Frames(12);
    EXPECT_EQ(rig.recorder->states, (std::vector<bool>{false, true}));
    EXPECT_EQ(rig.panel->soundBtnImg->sprite()->name, "soundOn");
    EXPECT_FLOAT_EQ(rig.SoundKnobX(), -53.0f);
}

// Opens the panel twice, since listeners added at each opening without removing the old ones would
// make one tap count double.
TEST(UISettingPanelTest, ReopeningKeepsOneListenerPerButtonAndShowsTheCurrentState) {
    SettingRig rig;
    rig.mgr->ShowUI(UIName::SettingPanel);
    EXPECT_FALSE(rig.home->canvasGroup->blocksRaycasts());
    rig.panel->closeBtn->onClick.Invoke();
    EXPECT_EQ(rig.panel->CurrentStatus(), UIStatus::Hide);
    EXPECT_FALSE(rig.go->activeSelf());
    EXPECT_TRUE(rig.home->canvasGroup->blocksRaycasts());

    // Changed while the panel is closed, so the second opening passes only if the panel reads the
    // setting again instead of keeping its earlier state.
    Prefs::SetInt(GameConfig::GameSound, 0);
    rig.mgr->ShowUI(UIName::SettingPanel);
    EXPECT_TRUE(rig.go->activeSelf());
    EXPECT_FLOAT_EQ(rig.SoundKnobX(), 53.0f);
    EXPECT_EQ(rig.panel->soundBtnImg->sprite()->name, "soundOff");
    for (engine::Button* b :
         {rig.panel->closeBtn.Get(), rig.panel->soundBtn.Get(), rig.panel->hapticsBtn.Get(),
          rig.panel->privacyPolicyBtn.Get(), rig.panel->userTermsBtn.Get()}) {
        EXPECT_EQ(b->onClick.listenerCount(), 1) << b->gameObject()->name();
    }
    // Closing mid-slide abandons it: the setting stays.
    rig.Frames(1);
    rig.panel->soundBtn->onClick.Invoke();
    // The tap and two frames make three of the four steps, so the knob is still short of the end
    // when the panel closes. The ten frames after that would be enough for a slide that had been
    // left running.
    rig.Frames(2);
    rig.panel->closeBtn->onClick.Invoke();
    rig.Frames(10);
    EXPECT_TRUE(rig.recorder->keys.empty());

    engine::Button* close = rig.panel->closeBtn.Get();
    // Destroys the panel component alone. The close button is on a child object and can still be
    // asked for its listeners, which must be gone.
    rig.rt.DestroyImmediate(rig.panel);
    EXPECT_EQ(close->onClick.listenerCount(), 0);
}

// The setting holds a host, with a port if wanted, and the scheme and path are fixed in code. A
// value that does not fit, such as one with a path or with a colon and no port number, gives the
// fallback page and a logged problem. With nothing stored the fallback is used silently.
TEST(UISettingPanelTest, PrivacyAndTermsOpenTheHttpsPageOnTheConfiguredHost) {
    const std::string fallback = "https://tolvane.github.io/tolvane/privacy.html";
    const struct {
        const char* stored;  // null: no setting
        std::string opened;
        bool warns;
    } cases[] = {
        {nullptr, fallback, false},
        {"pages.example.org", "https://pages.example.org/tolvane/privacy.html", false},
        {"static.example:8443", "https://static.example:8443/tolvane/privacy.html", false},
        // Anything that could change the scheme, the host or the path is refused.
        {"http://pages.example.org", fallback, true},
        {"pages.example.org/evil", fallback, true},
        {"trusted.example@evil.example", fallback, true},
        {"pages.example.org; rm -rf ~", fallback, true},
        {"host:", fallback, true},
        {"", fallback, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        SettingRig rig;
        // A null entry skips the write, so the key stays unset, which is a different case from
        // storing a value that is refused.
        if (c.stored != nullptr) {
            Prefs::SetString(UISettingPanel::kPrivacyPolicyHostKey, c.stored);
        }
        rig.mgr->ShowUI(UIName::SettingPanel);
        // Opened after the panel is shown, so the problems counted come from the two clicks.
        engine::LogCapture log;
        rig.panel->privacyPolicyBtn->onClick.Invoke();
        rig.panel->userTermsBtn->onClick.Invoke();
        // Both buttons lead to the same page, hence the same address twice.
        EXPECT_EQ(rig.browser->opened(), (std::vector<std::string>{c.opened, c.opened}));
        EXPECT_EQ(!log.Problems().empty(), c.warns);
    }
}

// Ticks here are 0.25 s, longer than the engine's usual cut of 0.1 s, so the runtime with the
// raised limit is needed for the dots to keep the expected beat.
TEST(UILoadingTest, DotsCycleOnRealTimeAndEveryShowStartsOver) {
    LongFrameRuntime rt;
    GameObject* mgrGo = GameObject::Create("UIManager");
    GameObject* canvas = GameObject::Create("MainCanvas", mgrGo->transform());
    auto* mgr = mgrGo->AddComponent<UIManager>();
    GameObject* go = GameObject::Create("Loading", canvas->transform());
    go->SetActive(false);
    auto* loading = go->AddComponent<UILoading>();
    loading->loadText =
        GameObject::Create("loadText", go->transform())->AddComponent<engine::Text>();
    mgr->UIList = {loading};

    engine::Time::SetTimeScale(0.0f);  // a paused game does not stop the dots
    mgr->ShowUI(UIName::Loading);
    EXPECT_TRUE(go->activeSelf());
    const char* expected[] = {"Loading",    "Loading.", "Loading..",
                              "Loading...", "Loading",  "Loading."};
    // Each text lasts two ticks, or 0.5 s, and the fourth is followed by the first again, a cycle
    // of 2 s. The text is read before the ticks, so the first one is checked right after showing.
    for (const char* text : expected) {
        EXPECT_EQ(loading->loadText->text(), text);
        for (int i = 0; i < 2; ++i) {
            rt.Tick(0.25f);
        }
    }
    // Entering the shown pop-up again, a quarter step off the old beat, restarts
    // the cycle without leaving the old one running.
    rt.Tick(0.25f);
    // The loop ends on a beat at 3.0 s and the extra tick makes it 3.25 s. The new beats fall at
    // 3.75 s and on, while an old cycle left running would change the text at 3.5 s and 4.0 s,
    // which are the very moments the next checks look at.
    mgr->UpdateUI(UIName::Loading);
    EXPECT_EQ(loading->loadText->text(), "Loading");
    rt.Tick(0.25f);
    EXPECT_EQ(loading->loadText->text(), "Loading");
    rt.Tick(0.25f);
    EXPECT_EQ(loading->loadText->text(), "Loading.");
    rt.Tick(0.25f);
    EXPECT_EQ(loading->loadText->text(), "Loading.");

    mgr->HideUI(UIName::Loading);
    EXPECT_FALSE(go->activeSelf());
    // The text had moved on to one dot before hiding, so reading the bare word shows that a new
    // opening starts the cycle from its beginning.
    mgr->ShowUI(UIName::Loading);
    EXPECT_EQ(loading->loadText->text(), "Loading");
    // The time scale is static state, so it is put back for the tests that run afterwards.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace

/*
 * Drives the game, result, danger, hide-or-show and log panels without a template, wiring their
 * fields by hand. Result panel tests go through the UI manager: showing or updating the panel sets
 * its texts and sprites and the button's listener, and a click then sends a flow event that a
 * recorder attached to the logic node manager picks up. The log and danger tests call their
 * components directly. Wiring has to come before the first show, and frames are ticked between a
 * click and the check of what was recorded.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Ui.h"
#include "framework/IEventListener.h"
#include "framework/LogicNodeMgr.h"
#include "ui/DangerTips.h"
#include "ui/HideOrShowUI.h"
#include "ui/TrendsText.h"
#include "ui/UIGamePanel.h"
#include "ui/UILog.h"
#include "ui/UIManager.h"
#include "ui/UIResultPanel.h"

using engine::GameObject;
using engine::Text;

namespace {

// Keeps the keys of the game events it hears, with their lists.
class EventRecorder : public IEventListener {
public:
    // The key and its list are stored at the same index, so a test can match them up. Lists are
    // kept as received, null included, and the tests check for null before reading them.
    bool HandleEvent(std::uint32_t key, const ParamList& params) override {
        keys.push_back(key);
        lists.push_back(params);
        return true;
    }
    std::int32_t GetListenerPriority(std::uint32_t) override { return 0; }
    std::vector<std::uint32_t> keys;
    std::vector<ParamList> lists;
};

// Listens to both flow events with one recorder, so an event of the wrong kind shows up in the
// keys as well as a missing one. The caller holds the recorder to read it later.
std::shared_ptr<EventRecorder> ListenToFlowEvents() {
    auto recorder = std::make_shared<EventRecorder>();
    LogicNodeMgr::Instance()->AttachListener(GameEventKey::GameNext, recorder);
    LogicNodeMgr::Instance()->AttachListener(GameEventKey::GameRetry, recorder);
    return recorder;
}

// Steps of 1/60 s, so three frames are 0.05 s and four about 0.067 s.
void Frames(engine::Runtime& rt, int n) {
    for (int i = 0; i < n; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
}

Text* MakeText(engine::Transform* parent, const char* name) {
    return GameObject::Create(name, parent)->AddComponent<Text>();
}

// Negative and largest values are shown as they are, with no clamping to zero and no digit
// grouping.
TEST(UIGamePanelTest, ShowsTheFootstepsLeftAsPlainDigits) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("GamePanel");
    auto* panel = go->AddComponent<UIGamePanel>();
    panel->footstepsText = MakeText(go->transform(), "footstepsText");
    struct Case {
        int steps;
        const char* shown;
    };
    // INT_MAX comes last on purpose of the check below, which sends the same count again and needs
    // it to be the one on display.
    const Case cases[] = {{100, "100"}, {80, "80"}, {0, "0"}, {-1, "-1"}, {INT_MAX, "2147483647"}};
    for (const Case& c : cases) {
        panel->UpdateFootsteps(c.steps);
        EXPECT_EQ(panel->footstepsText->text(), c.shown);
    }
    // The same count again leaves the text as built.
    const auto version = panel->footstepsText->version();
    // The text's version number stands in for a rebuild: if the panel set the text again despite
    // the unchanged count, an equal string could not reveal it, but a new version would.
    panel->UpdateFootsteps(INT_MAX);
    EXPECT_EQ(panel->footstepsText->version(), version);
}

// The game panel must open without joining the stack, since stacking it would pause the panel
// beneath. The home panel therefore has to stay active and keep taking presses.
TEST(UIGamePanelTest, ShowingItDuringARunLeavesTheStackedHomePanelAlone) {
    engine::Runtime rt;
    GameObject* mgrGo = GameObject::Create("UIManager");
    GameObject* canvas = GameObject::Create("MainCanvas", mgrGo->transform());
    auto* mgr = mgrGo->AddComponent<UIManager>();
    GameObject* homeGo = GameObject::Create("HomePanel", canvas->transform());
    auto* home = homeGo->AddComponent<UIResultPanel>();  // any stacked Normal panel
    GameObject* gameGo = GameObject::Create("GamePanel", canvas->transform());
    // Starts hidden, so that the activeSelf check after ShowUI proves the manager turned it on.
    gameGo->SetActive(false);
    auto* game = gameGo->AddComponent<UIGamePanel>();
    mgr->UIList = {home, game};

    // The stand-in registers as "ResultPanel".
    mgr->ShowUI(UIName::ResultPanel, MakeParams(true));
    ASSERT_EQ(mgr->ShowUI(UIName::GamePanel, MakeParams()), game);
    EXPECT_TRUE(gameGo->activeSelf());
    EXPECT_TRUE(game->canvasGroup->blocksRaycasts());
    EXPECT_TRUE(homeGo->activeSelf());
    EXPECT_TRUE(home->canvasGroup->blocksRaycasts());
    ASSERT_EQ(mgr->UIStack().size(), 1u);

    // Hiding and showing it again changes nothing on screen.
    mgr->HideUI(UIName::GamePanel);
    EXPECT_TRUE(gameGo->activeSelf());
    // Hiding changes the recorded status although the object stays active, so the status and not
    // activeSelf tells whether this panel counts as shown.
    EXPECT_EQ(game->CurrentStatus(), UIStatus::Hide);
}

// A result panel wired by hand, the way its template wires it.
struct ResultRig {
    // The panel object is inactive while its fields are filled, so nothing is displayed before a
    // test calls ShowUI. The title caption and the tip line are left unset here; tests that need
    // them add them, and the others show that the panel works without.
    ResultRig() {
        GameObject* mgrGo = GameObject::Create("UIManager");
        GameObject* canvas = GameObject::Create("MainCanvas", mgrGo->transform());
        mgr = mgrGo->AddComponent<UIManager>();
        go = GameObject::Create("ResultPanel", canvas->transform());
        go->SetActive(false);
        panel = go->AddComponent<UIResultPanel>();
        GameObject* btnGo = GameObject::Create("resultBtn", go->transform());
        panel->btnImg = btnGo->AddComponent<engine::Image>();
        panel->resultBtn = btnGo->AddComponent<engine::Button>();
        panel->btnText = MakeText(btnGo->transform(), "btnText");
        panel->resultTitle =
            GameObject::Create("resultTitle", go->transform())->AddComponent<engine::Image>();
        // The sprites carry a name and no picture, as the tests tell them apart by name.
        const auto sprite = [](const char* name) {
            auto s = std::make_shared<engine::Sprite>();
            s->name = name;
            return engine::SpritePtr(s);
        };
        panel->successBtnSprite = sprite("successBtn");
        panel->successTitleSprite = sprite("successTitle");
        panel->failBtnSprite = sprite("failBtn");
        panel->failTitleSprite = sprite("failTitle");
        // The manager finds panels through this list, so ShowUI can return the panel only once it
        // has been added.
        mgr->UIList.emplace_back(panel);
        recorder = ListenToFlowEvents();
    }

    // Invokes the listeners directly, with no pointer or raycast involved, then runs three frames
    // so that events not delivered within the call have time to reach the recorder.
    void Click() {
        panel->resultBtn->onClick.Invoke();
        Frames(rt, 3);
    }

    // As the first member the runtime is destroyed last, after the recorder has been released.
    engine::Runtime rt;
    UIManager* mgr = nullptr;
    GameObject* go = nullptr;
    UIResultPanel* panel = nullptr;
    std::shared_ptr<EventRecorder> recorder;
};

// Only a leading true counts as success. A missing list and a first entry of another type, such as
// the integer 1, both give the failure view and a retry.
TEST(UIResultPanelTest, TheOutcomeSetsTheViewAndWhatTheButtonSends) {
    struct Case {
        const char* name;
        ParamList args;
        const char* button;
        const char* title;
        const char* btnSprite;
        const char* titleSprite;
        std::uint32_t key;
    };
    const Case cases[] = {
        {"success", MakeParams(true), "NEXT", "LEVEL COMPLETE!", "successBtn", "successTitle",
         GameEventKey::GameNext},
        {"failure", MakeParams(false), "TRY AGAIN", "OUT OF STAMINA", "failBtn", "failTitle",
         GameEventKey::GameRetry},
        {"no list reads as a failure", nullptr, "TRY AGAIN", "OUT OF STAMINA", "failBtn",
         "failTitle", GameEventKey::GameRetry},
        {"a non-bool first entry reads as a failure", MakeParams(1), "TRY AGAIN", "OUT OF STAMINA",
         "failBtn", "failTitle", GameEventKey::GameRetry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the recorder empty at the start, so the check for exactly
        // one key is not disturbed by earlier cases.
        ResultRig rig;
        Text* caption = MakeText(rig.go->transform(), "resultTitleText");
        rig.panel->resultTitleText = caption;
        ASSERT_EQ(rig.mgr->ShowUI(UIName::ResultPanel, c.args), rig.panel);
        EXPECT_TRUE(rig.go->activeSelf());
        EXPECT_TRUE(rig.panel->canvasGroup->blocksRaycasts());
        EXPECT_EQ(rig.panel->btnText->text(), c.button);
        EXPECT_EQ(caption->text(), c.title);
        EXPECT_EQ(rig.panel->btnImg->sprite()->name, c.btnSprite);
        EXPECT_EQ(rig.panel->resultTitle->sprite()->name, c.titleSprite);
        rig.Click();
        EXPECT_EQ(rig.recorder->keys, std::vector<std::uint32_t>{c.key});
        ASSERT_EQ(rig.recorder->lists.size(), 1u);
        ASSERT_NE(rig.recorder->lists[0], nullptr);
        // The event carries a real list of two empty entries, not a null list. A handler that
        // reads either entry must therefore check that it holds a value.
        ASSERT_EQ(rig.recorder->lists[0]->size(), 2u);
        EXPECT_FALSE((*rig.recorder->lists[0])[0].has_value());
        EXPECT_FALSE((*rig.recorder->lists[0])[1].has_value());
    }
}

// Updating has to replace the button's listener and not add to it. If the first one stayed, the
// click would send GameNext as well as GameRetry and the recorded keys would differ.
TEST(UIResultPanelTest, UpdatingTheShownPanelLeavesOnlyTheNewListener) {
    ResultRig rig;
    rig.mgr->ShowUI(UIName::ResultPanel, MakeParams(true));
    rig.mgr->UpdateUI(UIName::ResultPanel, MakeParams(false));
    EXPECT_EQ(rig.panel->resultBtn->onClick.listenerCount(), 1);
    EXPECT_EQ(rig.panel->btnText->text(), "TRY AGAIN");
    rig.Click();
    EXPECT_EQ(rig.recorder->keys, std::vector<std::uint32_t>{GameEventKey::GameRetry});
}

// The tip text is typed out over time, so frames must pass before it is read. The speed is set
// high enough for the whole line to be out within four frames.
TEST(UIResultPanelTest, TheTipLineTypesOutTheOutcomeWhenShownAndWhenUpdated) {
    ResultRig rig;
    GameObject* tipsGo = GameObject::Create("resultTips", rig.go->transform());
    Text* shown = tipsGo->AddComponent<Text>();
    auto* tips = tipsGo->AddComponent<TrendsText>();
    tips->m_Enable = true;
    tips->SetPlaySpeed(2000.0f);
    rig.panel->resultTips = tips;
    rig.mgr->ShowUI(UIName::ResultPanel, MakeParams(false));
    Frames(rig.rt, 4);
    EXPECT_EQ(shown->text(), UIResultPanel::kFailTips);
    // The update has to restart the typing with the other line, although the first has already
    // been typed to its end.
    rig.mgr->UpdateUI(UIName::ResultPanel, MakeParams(true));
    Frames(rig.rt, 4);
    EXPECT_EQ(shown->text(), UIResultPanel::kSuccessTips);
}

// The sequence has both a repeated outcome and changes in each direction, so it catches a listener
// added twice as well as one dropped when nothing changed. It ends on success, which is why the
// click must send GameNext.
TEST(UIResultPanelTest, EveryChangeOfOutcomeLeavesExactlyOneListener) {
    ResultRig rig;
    rig.mgr->ShowUI(UIName::ResultPanel, MakeParams(false));
    // TRY AGAIN -> NEXT -> NEXT again -> TRY AGAIN -> NEXT
    const bool outcomes[] = {true, true, false, true};
    for (bool success : outcomes) {
        rig.mgr->UpdateUI(UIName::ResultPanel, MakeParams(success));
        EXPECT_EQ(rig.panel->resultBtn->onClick.listenerCount(), 1);
    }
    EXPECT_EQ(rig.panel->btnText->text(), "NEXT");
    rig.Click();
    EXPECT_EQ(rig.recorder->keys, std::vector<std::uint32_t>{GameEventKey::GameNext});
}

TEST(UIResultPanelTest, APanelStackedOnTopHidesItAndItsDestructionDropsTheListener) {
    ResultRig rig;
    GameObject* otherGo = GameObject::Create("Other", rig.go->transform()->parent());
    auto* other = otherGo->AddComponent<UIResultPanel>();
    rig.mgr->ShowUI(UIName::ResultPanel, MakeParams(true));
    // Pushed straight onto the stack, without a ShowUI call, to test just what happens to the
    // panel below: it goes inactive and stops taking presses.
    rig.mgr->PushStack(other);
    EXPECT_FALSE(rig.go->activeSelf());
    EXPECT_FALSE(rig.panel->canvasGroup->blocksRaycasts());

    // The button is fetched first because the panel cannot be read once destroyed. Only the panel
    // component is destroyed; the button sits on a child object and lives on, so a listener left
    // on it would point into a dead panel.
    engine::Button* button = rig.panel->resultBtn.Get();
    rig.rt.DestroyImmediate(rig.panel);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
}

// The five lifecycle calls all throw, so this component must not be put in the manager's list like
// an ordinary panel. It is turned on and off through its object instead, as the next test does.
TEST(DangerTipsTest, IsNeverDrivenThroughTheManager) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("DangerTips");
    auto* tips = go->AddComponent<DangerTips>();
    EXPECT_EQ(tips->GetName(), "DangerTips");
    const std::function<void()> ops[] = {
        [&] { tips->OnEnter(nullptr); },  [&] { tips->OnPause(); },
        [&] { tips->OnResume(); },        [&] { tips->OnExit(); },
        [&] { tips->OnUpdate(nullptr); },
    };
    for (const auto& op : ops) {
        try {
            op();
            // Reached only if the call returned. ADD_FAILURE records the failure without throwing,
            // so the remaining calls are still tried.
            ADD_FAILURE() << "a lifecycle call went through";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "not implemented");
        }
    }
}

TEST(DangerTipsTest, TheEdgePulsesWhileShownAndStartsStrongEachTime) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("DangerTips");
    auto* tips = go->AddComponent<DangerTips>();
    tips->vignette = GameObject::Create("Vignette", go->transform())->AddComponent<engine::Image>();
    // Starts at full alpha and keeps the smallest value seen over 60 frames, which is one second.
    // The pulse must dip below 0.6 in that time yet stay above minAlpha, give or take rounding.
    float lowest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        rt.Tick(1.0f / 60.0f);
        lowest = std::min(lowest, tips->vignette->color().a);
        EXPECT_GE(tips->vignette->color().a, tips->minAlpha - 1e-4f);
    }
    EXPECT_LT(lowest, 0.6f);
    go->SetActive(false);
    go->SetActive(true);
    // A frame of zero length runs the update without moving the pulse on, so the alpha read next
    // is that of its very start. Near 1 means the pulse began anew and did not carry on from where
    // it was.
    rt.Tick(0.0f);
    EXPECT_GT(tips->vignette->color().a, 0.99f);
}

// Hiding works through a CanvasGroup with zero alpha and no raycast blocking, and leaves the
// objects active. The click counter checks that a real tap is stopped, not just that the flags are
// set.
TEST(HideOrShowUITest, HiddenElementsStayActiveButFadeAndLetPressesThrough) {
    engine::Runtime rt;
    engine::Screen::SetSize(1080, 1920);
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    // A full-screen button, and a second element that already has its own fader.
    GameObject* buttonGo = GameObject::Create("Button", canvasGo->transform());
    // Anchors at the corners with a zero size delta stretch the button over the whole canvas, so
    // the tap at (540, 960) lands on it.
    buttonGo->AddComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    buttonGo->GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
    buttonGo->AddComponent<engine::Image>();
    int clicks = 0;
    buttonGo->AddComponent<engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });
    GameObject* faded = GameObject::Create("Faded", canvasGo->transform());
    auto* ownGroup = faded->AddComponent<engine::CanvasGroup>();
    ownGroup->SetAlpha(0.5f);
    GameObject* gone = GameObject::Create("Gone");

    GameObject* go = GameObject::Create("HideOrShowUI");
    auto* hider = go->AddComponent<HideOrShowUI>();
    hider->UIList = {buttonGo, gone, faded};
    // Destroyed after it was put in the list, and between two live elements, so the hider must
    // pass over a dead entry and still reach the one behind it.
    rt.DestroyImmediate(gone);

    // Press and release are in separate frames, so the event system sees the finger down in one
    // tick and up in the next.
    const auto tap = [&] {
        engine::Input::Current().FingerDown(0, {540, 960});
        rt.Tick(1.0f / 60.0f);
        engine::Input::Current().FingerUp(0, {540, 960});
        rt.Tick(1.0f / 60.0f);
    };

    hider->EnableUIList(false);
    for (GameObject* element : {buttonGo, faded}) {
        std::vector<engine::CanvasGroup*> groups;
        element->GetComponents(groups);
        // Exactly one group per element: the button had none and is given one, while the faded
        // element's own is used again. The pointer comparison below confirms the latter.
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0]->alpha(), 0.0f);
        EXPECT_FALSE(groups[0]->blocksRaycasts());
        EXPECT_TRUE(element->activeSelf());
    }
    EXPECT_EQ(faded->GetComponent<engine::CanvasGroup>(), ownGroup);
    tap();
    EXPECT_EQ(clicks, 0);

    hider->EnableUIList(true);
    // Showing sets full alpha and does not bring back the 0.5 the group had before it was hidden.
    EXPECT_EQ(ownGroup->alpha(), 1.0f);
    EXPECT_TRUE(buttonGo->GetComponent<engine::CanvasGroup>()->blocksRaycasts());
    tap();
    EXPECT_EQ(clicks, 1);
}

// Each line is a label followed by the value in its shortest plain form. Whole floats lose the
// decimal part, so 3.0 reads 3, and long ones stop at seven significant digits, so 100/3 reads
// 33.33333.
TEST(UILogTest, LinesShowTheLabelAndTheValueInDefaultText) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("LogPanel");
    auto* log = go->AddComponent<UILog>();
    for (int i = 1; i <= UILog::kLineCount; ++i) {
        // The lines are separate named fields, not an array, so each number is mapped to its field
        // by hand. The default branch takes the last line, 14.
        Text* t = MakeText(go->transform(), "line");
        switch (i) {
            case 1:
                log->text1 = t;
                break;
            case 2:
                log->text2 = t;
                break;
            case 3:
                log->text3 = t;
                break;
            case 4:
                log->text4 = t;
                break;
            case 5:
                log->text5 = t;
                break;
            case 6:
                log->text6 = t;
                break;
            case 7:
                log->text7 = t;
                break;
            case 8:
                log->text8 = t;
                break;
            case 9:
                log->text9 = t;
                break;
            case 10:
                log->text10 = t;
                break;
            case 11:
                log->text11 = t;
                break;
            case 12:
                log->text12 = t;
                break;
            case 13:
                log->text13 = t;
                break;
            default:
                log->text14 = t;
                break;
        }
    }
    // A known text on the last line, which no case below writes to, so that a write past the end
    // would be noticed if it landed there.
    log->text14->SetText("footer");
    struct Case {
        int line;
        const char* label;
        float value;
        const char* shown;
    };
    const Case floats[] = {
        {1, "初始速度：", 3.0f, "初始速度：3"},
        {8, "速度：", 2.5f, "速度：2.5"},
        {9, "精力消耗速度：", 0.1f, "精力消耗速度：0.1"},
        {11, "精力最大上限：", 98.5f, "精力最大上限：98.5"},
        {12, "精力值：", 100.0f / 3.0f, "精力值：33.33333"},
        {5, "阻力影响精力消耗的K值：", -0.25f, "阻力影响精力消耗的K值：-0.25"},
    };
    for (const Case& c : floats) {
        log->SetLine(c.line, c.label, c.value);
        EXPECT_EQ(log->Line(c.line)->text(), c.shown);
    }
    // An explicit 32-bit integer, to go through the integer form of SetLine and not the float one.
    log->SetLine(13, "总盈利：", std::int32_t{1200});
    EXPECT_EQ(log->text13->text(), "总盈利：1200");

    // Written every frame: the same value leaves the text as built.
    const auto version = log->text8->version();
    log->SetLine(8, "速度：", 2.5f);
    EXPECT_EQ(log->text8->version(), version);

    // Line numbers run from 1 to 14. The numbers just outside, 0 and 15, are ignored on writing
    // and give null on reading; they are not moved to the nearest line, as the footer shows.
    log->SetLine(0, "x", 1.0f);
    log->SetLine(15, "x", 1.0f);
    EXPECT_EQ(log->text14->text(), "footer");
    EXPECT_EQ(log->Line(0), nullptr);
    EXPECT_EQ(log->Line(15), nullptr);
}

// For the first four cases the starting state is the opposite of the expected one, so the call
// itself has to make the change. Update starts active and must leave it so.
TEST(UILogTest, ShownWhileEnteredOrResumed) {
    struct Case {
        const char* name;
        void (*op)(UILog&);
        bool startActive;
        bool active;
    };
    const Case cases[] = {
        {"enter", [](UILog& l) { l.OnEnter(nullptr); }, false, true},
        {"resume", [](UILog& l) { l.OnResume(); }, false, true},
        {"pause", [](UILog& l) { l.OnPause(); }, true, false},
        {"exit", [](UILog& l) { l.OnExit(); }, true, false},
        {"update", [](UILog& l) { l.OnUpdate(nullptr); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime rt;
        GameObject* go = GameObject::Create("LogPanel");
        auto* log = go->AddComponent<UILog>();
        // Set after the component is added and before the call, so the call alone decides the
        // state that is checked.
        go->SetActive(c.startActive);
        c.op(*log);
        EXPECT_EQ(go->activeSelf(), c.active);
    }
}

}  // namespace

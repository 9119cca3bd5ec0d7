/*
 * Checks the panel templates by loading them onto a canvas and inspecting the live objects: wired
 * fields, which graphics catch presses, sprite sizes, canvas set-up and the layout of the home
 * panel's upgrade cards. Most tests go through a Rig that adds an event recorder and finger input
 * to the shared panel set-up. A panel is fetched from the manager or instantiated from its
 * template, given a frame where its screen rects are needed, and then searched by object name.
 * Panels are fetched inactive, so a test that presses on one has to show it first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/HomePanelTemplate.h"
#include "content/UiTemplates.h"
#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "engine/ui/Ui.h"
#include "framework/IEventListener.h"
#include "framework/LogicNodeMgr.h"
#include "support/PanelRig.h"
#include "ui/DangerTips.h"
#include "ui/HideOrShowUI.h"
#include "ui/UIAnimation.h"
#include "ui/UIGamePanel.h"
#include "ui/UILoading.h"
#include "ui/UILog.h"
#include "ui/UIManager.h"
#include "ui/UIResultPanel.h"
#include "ui/UISettingPanel.h"

using engine::GameObject;
using engine::Vec2;

namespace {

class EventRecorder : public IEventListener {
public:
    // Only the key is kept, since the tests here ask which event was sent and how often, not what
    // it carried.
    bool HandleEvent(std::uint32_t key, const ParamList&) override {
        keys.push_back(key);
        return true;
    }
    std::int32_t GetListenerPriority(std::uint32_t) override { return 0; }
    std::vector<std::uint32_t> keys;
};

// Depth first, leaving out the starting transform, and the first match wins. Names such as "Badge"
// and "Title" recur on several cards, so those have to be searched for from the card and not from
// the panel.
GameObject* FindDeep(engine::Transform* t, const std::string& name) {
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (child->gameObject()->name() == name) {
            return child->gameObject();
        }
        if (GameObject* found = FindDeep(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The play scene's canvas set-up with the panel templates registered.
struct Rig : PanelRig {
    // The base part is already built when this body runs. The recorder listens for the two result
    // events only, so its list stays empty whatever else is sent.
    Rig() {
        recorder = std::make_shared<EventRecorder>();
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::GameNext, recorder);
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::GameRetry, recorder);
    }

    // Leaves finger 0 down after one frame, so a test can ask the event system about the held
    // pointer before it calls Release. Every Press needs its Release, or the next one starts with
    // the finger still down.
    void Press(Vec2 p) {
        engine::Input::Current().FingerDown(0, p);
        Frame();
    }
    void Release(Vec2 p) {
        engine::Input::Current().FingerUp(0, p);
        Frame();
    }

    // Shows a panel the way the game does: managed panels through the manager,
    // the passive ones by switching their object on.
    UIBase* Show(const std::string& name) {
        // The class decides the route, not the name. If the manager returns null, both branches
        // are skipped and null is handed back, so callers have to check the result.
        UIBase* ui = mgr->GetUIBase(name);
        if (dynamic_cast<UIPanelBase*>(ui) != nullptr) {
            // The result panel's first parameter says whether the run succeeded; true picks the
            // success look. The other managed panels are shown with no parameters.
            mgr->ShowUI(name, name == UIName::ResultPanel ? MakeParams(true) : MakeParams());
        } else if (ui != nullptr) {
            ui->gameObject()->SetActive(true);
        }
        Frame();
        return ui;
    }

    std::shared_ptr<EventRecorder> recorder;
};

// Shared by the press and sprite tests. The wiring test has a table of its own with the same seven
// names, so a new panel has to be added in both places.
const char* const kPanels[] = {UIName::GamePanel,    UIName::ResultPanel, UIName::DangerTips,
                               UIName::HideOrShowUI, UIName::LogPanel,    UIName::SettingPanel,
                               UIName::Loading};

TEST(UiTemplatesTest, EveryPanelLoadsUnderTheCanvasAsItsClassWithItsFieldsWired) {
    struct Case {
        const char* name;
        // Returns void because the ASSERT macros need that. A failed assert inside a check leaves
        // only that check, and the loop below goes on to the next panel.
        std::function<void(UIBase*)> check;
    };
    const Case cases[] = {
        {UIName::GamePanel,
         [](UIBase* ui) {
             auto* p = dynamic_cast<UIGamePanel*>(ui);
             ASSERT_NE(p, nullptr);
             ASSERT_TRUE(p->footstepsText);
             EXPECT_TRUE(p->footstepTip);
             EXPECT_EQ(p->footstepsText->gameObject()->name(), "footstepsText");
             // Sending a value through the panel's own method shows that the field drives the
             // visible text, not merely that it is set.
             p->UpdateFootsteps(100);
             EXPECT_EQ(p->footstepsText->text(), "100");
         }},
        {UIName::ResultPanel,
         [](UIBase* ui) {
             auto* p = dynamic_cast<UIResultPanel*>(ui);
             ASSERT_NE(p, nullptr);
             ASSERT_TRUE(p->resultBtn);
             EXPECT_EQ(p->resultBtn->gameObject()->name(), "resultBtn");
             EXPECT_TRUE(p->btnText);
             ASSERT_TRUE(p->btnImg);
             // The image must sit on the button's own object, so that changing its sprite changes
             // the button and not some decoration beside it.
             EXPECT_EQ(p->btnImg->gameObject(), p->resultBtn->gameObject());
             EXPECT_TRUE(p->resultTitle);
             EXPECT_TRUE(p->resultTitleText);
             EXPECT_TRUE(p->successBtnSprite && p->failBtnSprite && p->successTitleSprite &&
                         p->failTitleSprite);
             // Compares textures rather than sprite pointers, since two different sprites could
             // still draw the same picture.
             EXPECT_NE(p->successBtnSprite->texture, p->failBtnSprite->texture);
             EXPECT_NE(p->successTitleSprite->texture, p->failTitleSprite->texture);
         }},
        {UIName::DangerTips,
         [](UIBase* ui) {
             auto* p = dynamic_cast<DangerTips*>(ui);
             ASSERT_NE(p, nullptr);
             EXPECT_TRUE(p->vignette);
         }},
        {UIName::HideOrShowUI,
         [](UIBase* ui) { EXPECT_NE(dynamic_cast<HideOrShowUI*>(ui), nullptr); }},
        {UIName::SettingPanel,
         [](UIBase* ui) {
             auto* p = dynamic_cast<UISettingPanel*>(ui);
             ASSERT_NE(p, nullptr);
             // Pairs each field with the name of its object. The two are not always alike:
             // privacyPolicyBtn sits on "privacyBtn" and userTermsBtn on "termsBtn".
             const std::pair<engine::Button*, const char*> buttons[] = {
                 {p->closeBtn.Get(), "closeBtn"},     {p->soundBtn.Get(), "soundBtn"},
                 {p->hapticsBtn.Get(), "hapticsBtn"}, {p->privacyPolicyBtn.Get(), "privacyBtn"},
                 {p->userTermsBtn.Get(), "termsBtn"},
             };
             for (const auto& [button, name] : buttons) {
                 ASSERT_NE(button, nullptr) << name;
                 EXPECT_EQ(button->gameObject()->name(), name);
             }
             for (engine::Image* knob : {p->soundBtnImg.Get(), p->hapticsBtnImg.Get()}) {
                 ASSERT_NE(knob, nullptr);
                 // Switches slide only when tapped, along a real curve.
                 auto* anim = knob->GetComponent<UIAnimation>();
                 ASSERT_NE(anim, nullptr);
                 EXPECT_FALSE(anim->autoPlay);
                 EXPECT_GE(anim->animationCurveShow.length(), 2);
                 EXPECT_EQ(anim->valueType, ValueType::StartEnd);
             }
             EXPECT_TRUE(p->soundOn && p->soundOff && p->hapticsOn && p->hapticsOff);
             EXPECT_NE(p->soundOn->texture, p->soundOff->texture);
             EXPECT_NE(p->hapticsOn->texture, p->hapticsOff->texture);
         }},
        {UIName::Loading,
         [](UIBase* ui) {
             auto* p = dynamic_cast<UILoading*>(ui);
             ASSERT_NE(p, nullptr);
             ASSERT_TRUE(p->loadText);
             EXPECT_EQ(p->loadText->gameObject()->name(), "loadText");
         }},
        {UIName::LogPanel,
         [](UIBase* ui) {
             auto* p = dynamic_cast<UILog*>(ui);
             ASSERT_NE(p, nullptr);
             // Catches two line numbers wired to one text: the set would then hold fewer entries
             // than kLineCount. Lines count from 1, so the first object is "text1".
             std::set<engine::Text*> distinct;
             for (int i = 1; i <= UILog::kLineCount; ++i) {
                 ASSERT_NE(p->Line(i), nullptr) << i;
                 EXPECT_EQ(p->Line(i)->gameObject()->name(), "text" + std::to_string(i));
                 distinct.insert(p->Line(i));
             }
             EXPECT_EQ(distinct.size(), static_cast<std::size_t>(UILog::kLineCount));
         }},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIBase* ui = rig.mgr->GetUIBase(c.name);
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->GetName(), c.name);
        EXPECT_EQ(ui->gameObject()->transform()->parent(), rig.canvas->transform());
        // Fetching a panel loads it but must leave it switched off; showing it is a separate step.
        EXPECT_FALSE(ui->gameObject()->activeSelf());
        c.check(ui);
    }
}

TEST(UiTemplatesTest, TheResultButtonTakesATapThroughTheEventSystem) {
    struct Case {
        bool success;
        const char* label;
        std::uint32_t key;
    };
    const Case cases[] = {{true, "NEXT", GameEventKey::GameNext},
                          {false, "TRY AGAIN", GameEventKey::GameRetry}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new rig for each case, so the recorder starts empty and the second result cannot pick
        // up the first one's event.
        Rig rig;
        auto* panel = dynamic_cast<UIResultPanel*>(
            rig.mgr->ShowUI(UIName::ResultPanel, MakeParams(c.success)));
        ASSERT_NE(panel, nullptr);
        // Lets a frame pass after showing, before the button's screen rect is read for the tap.
        rig.Frame();
        GameObject* button = FindDeep(panel->transform(), "resultBtn");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(panel->btnText->text(), c.label);

        const Vec2 centre = button->GetComponent<engine::RectTransform>()->GetScreenRect().center();
        rig.Press(centre);
        // Asked between press and release, while the finger is still down on the button.
        EXPECT_TRUE(engine::EventSystem::Current()->IsPointerOverUi(0));
        rig.Release(centre);
        // Gives the click a few more frames to take effect. Comparing the whole list afterwards
        // also fails if the event is sent twice or the other result's event comes along.
        for (int i = 0; i < 3; ++i) {
            rig.Frame();
        }
        EXPECT_EQ(rig.recorder->keys, std::vector<std::uint32_t>{c.key});
    }
}

TEST(UiTemplatesTest, OnlyButtonsCatchPresses) {
    // Buttons are named after the panel fields that hold them.
    const std::set<std::string> buttonFields = {"resultBtn",  "closeBtn",   "soundBtn",
                                                "hapticsBtn", "privacyBtn", "termsBtn"};
    Rig rig;
    for (const char* name : kPanels) {
        SCOPED_TRACE(name);
        UIBase* ui = rig.Show(name);
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->gameObject()->activeInHierarchy());

        std::vector<engine::Button*> buttons;
        ui->gameObject()->GetComponentsInChildren(buttons);
        std::vector<engine::Rect> buttonRects;
        for (engine::Button* b : buttons) {
            EXPECT_EQ(buttonFields.count(b->gameObject()->name()), 1u) << b->gameObject()->name();
            // The rects are gathered before any probing, because a label lying on a button needs
            // to be told apart from one that stands free.
            buttonRects.push_back(b->GetComponent<engine::RectTransform>()->GetScreenRect());
        }

        std::vector<engine::Graphic*> graphics;
        ui->gameObject()->GetComponentsInChildren(graphics);
        int probed = 0;
        for (engine::Graphic* g : graphics) {
            // The graphic on a button's own object is what catches its presses, so it is left out
            // of the rule below.
            if (g->GetComponent<engine::Button>() != nullptr) {
                continue;
            }
            SCOPED_TRACE(g->gameObject()->name());
            EXPECT_FALSE(g->raycastTarget());
            const Vec2 centre = g->rectTransform()->GetScreenRect().center();
            bool overButton = false;
            for (const engine::Rect& r : buttonRects) {
                overButton = overButton || r.Contains(centre);
            }
            // A press here would land on the button underneath and prove nothing about this
            // graphic. For a caption on a button, the raycast flag checked above is the whole
            // test.
            if (overButton) {
                continue;
            }
            rig.Press(centre);
            EXPECT_FALSE(engine::EventSystem::Current()->IsPointerOverUi(0));
            rig.Release(centre);
            ++probed;
        }
        // Keeps the test from passing without a single press, as it would if every graphic lay
        // over a button. A panel with no graphics is let off.
        if (!graphics.empty()) {
            EXPECT_GT(probed, 0);
        }
        // Switched off again so that this panel's buttons cannot catch the presses meant for the
        // next one.
        ui->gameObject()->SetActive(false);
    }
}

TEST(UiTemplatesTest, EverySpriteDrawsARegisteredTextureOfItsSize) {
    Rig rig;
    auto& res = engine::Resources::Current();
    int sprites = 0;
    for (const char* name : kPanels) {
        SCOPED_TRACE(name);
        UIBase* ui = rig.mgr->GetUIBase(name);
        ASSERT_NE(ui, nullptr);
        std::vector<engine::Image*> images;
        // The panels are only fetched here, not shown, so their objects are inactive while the
        // images are gathered.
        ui->gameObject()->GetComponentsInChildren(images, true);
        std::vector<engine::SpritePtr> used;
        for (engine::Image* image : images) {
            used.push_back(image->sprite());
        }
        // These sprites are swapped in at run time, so looking at the images alone could miss
        // those not in use at the moment. The same goes for the switch sprites below.
        if (auto* result = dynamic_cast<UIResultPanel*>(ui)) {
            used.insert(used.end(), {result->successBtnSprite, result->failBtnSprite,
                                     result->successTitleSprite, result->failTitleSprite});
        }
        if (auto* settings = dynamic_cast<UISettingPanel*>(ui)) {
            used.insert(used.end(), {settings->soundOn, settings->soundOff, settings->hapticsOn,
                                     settings->hapticsOff});
        }
        for (const engine::SpritePtr& sprite : used) {
            // An image may have no sprite, and a field may be unset; neither counts towards the
            // total.
            if (!sprite) {
                continue;
            }
            ++sprites;
            auto texture = res.Load<engine::Texture>(sprite->texture);
            ASSERT_NE(texture, nullptr) << sprite->texture;
            // The sprite has to span its whole texture, so a picture drawn at a new size needs its
            // sprite rect changed along with it.
            EXPECT_EQ(texture->width, static_cast<int>(sprite->rect.width));
            EXPECT_EQ(texture->height, static_cast<int>(sprite->rect.height));
            // Opposite borders may meet but not cross. A sprite 64 wide with side borders of 40
            // and 30 would fail, as 70 is more than 64.
            EXPECT_LE(sprite->border.x + sprite->border.z, sprite->rect.width);
            EXPECT_LE(sprite->border.y + sprite->border.w, sprite->rect.height);
        }
    }
    // Counted over all panels together, since a panel without any sprite is allowed.
    EXPECT_GT(sprites, 0);
}

TEST(UiTemplatesTest, TheMainCanvasIsMadeOnceWithOneEventSystem) {
    // Uses a bare runtime instead of the Rig, which brings a canvas of its own, so that the
    // objects found below come from the calls made here.
    engine::Runtime rt;
    GameObject* mgrGo = GameObject::Create("UIManager");
    GameObject* canvas = BuildMainCanvas(mgrGo->transform());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->name(), "MainCanvas");
    EXPECT_EQ(canvas->transform()->parent(), mgrGo->transform());
    ASSERT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->referenceResolution(), Vec2(1080, 1920));
    // A repeated call with the same parent returns the canvas already there instead of stacking a
    // second one.
    EXPECT_EQ(BuildMainCanvas(mgrGo->transform()), canvas);

    // A second manager object gets its own canvas but shares the event system.
    GameObject* other = GameObject::Create("Other");
    EXPECT_NE(BuildMainCanvas(other->transform()), canvas);
    std::vector<engine::EventSystem*> systems;
    engine::FindObjectsOfType(systems, true);
    // Three calls made two canvases, yet there must be one event system.
    EXPECT_EQ(systems.size(), 1u);
}

}  // namespace

namespace {

// On the home panel's upgrade cards the picture in the middle (the team's head,
// or the badge of the other two) stays clear of the caption and the price.
TEST(UiTemplatesTest, UpgradeCardPicturesLeaveTheCaptionAndPriceClear) {
    Rig rig;
    // The Rig does not register the home template itself, so this has to come before the load
    // below.
    RegisterHomePanelTemplate(engine::Resources::Current());
    auto home = engine::Resources::Current().Load<engine::Template>("UI/HomePanel");
    ASSERT_NE(home, nullptr);
    // Instantiated straight from the template without going through the manager, so the rects show
    // the layout as the template sets it.
    GameObject* panel = home->Instantiate(rig.canvas->transform());
    ASSERT_NE(panel, nullptr);
    rig.Frame();
    auto rectOf = [](GameObject* go) {
        return go->GetComponent<engine::RectTransform>()->GetScreenRect();
    };
    // Rects overlap only if they share both width and height. Sharing just an edge counts as
    // clear: spans 0 to 10 and 10 to 20 meet in a width of 0.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        const engine::Rect i = a.Intersect(b);
        return i.width > 0.0f && i.height > 0.0f;
    };
    // The team card appears twice because it holds two pictures, the animal's head and a badge,
    // and both have to stay clear.
    const std::pair<const char*, const char*> cards[] = {{"upgradeCountBtn", "upgradeAnimalIcon"},
                                                         {"upgradeCountBtn", "Badge"},
                                                         {"upgradeEarnBtn", "Badge"},
                                                         {"upgradeStaminaBtn", "Badge"}};
    for (const auto& [card, picture] : cards) {
        SCOPED_TRACE(std::string(card) + "/" + picture);
        GameObject* button = FindDeep(panel->transform(), card);
        ASSERT_NE(button, nullptr);
        GameObject* pic = FindDeep(button->transform(), picture);
        GameObject* title = FindDeep(button->transform(), "Title");
        GameObject* price = FindDeep(button->transform(), "needText");
        ASSERT_NE(pic, nullptr);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(price, nullptr);
        EXPECT_FALSE(overlap(rectOf(pic), rectOf(title)));
        EXPECT_FALSE(overlap(rectOf(pic), rectOf(price)));
        // Without this, a picture pushed right off its card would pass the two overlap checks.
        EXPECT_TRUE(rectOf(button).Contains(rectOf(pic).center()));
    }
}

// The team card's gain stands on its tag over the head, drawn after both, and
// keeps clear of the caption and the now-and-next row.
TEST(UiTemplatesTest, TheTeamGainIsDrawnOverTheHead) {
    Rig rig;
    RegisterHomePanelTemplate(engine::Resources::Current());
    auto home = engine::Resources::Current().Load<engine::Template>("UI/HomePanel");
    ASSERT_NE(home, nullptr);
    GameObject* panel = home->Instantiate(rig.canvas->transform());
    ASSERT_NE(panel, nullptr);
    rig.Frame();
    GameObject* card = FindDeep(panel->transform(), "upgradeCountBtn");
    ASSERT_NE(card, nullptr);
    GameObject* head = FindDeep(card->transform(), "upgradeAnimalIcon");
    GameObject* tag = FindDeep(card->transform(), "gainTag");
    GameObject* gain = FindDeep(card->transform(), "tipText");
    GameObject* title = FindDeep(card->transform(), "Title");
    GameObject* values = FindDeep(card->transform(), "Values");
    for (GameObject* go : {head, tag, gain, title, values}) {
        ASSERT_NE(go, nullptr);
        // Sibling indexes can be compared only under one parent, so this must hold before the
        // drawing order is checked.
        ASSERT_EQ(go->transform()->parent(), card->transform()) << go->name();
    }
    // Siblings draw in order: the head, then the tag, then the gain on top.
    EXPECT_LT(head->transform()->GetSiblingIndex(), tag->transform()->GetSiblingIndex());
    EXPECT_LT(tag->transform()->GetSiblingIndex(), gain->transform()->GetSiblingIndex());
    auto rectOf = [](GameObject* go) {
        return go->GetComponent<engine::RectTransform>()->GetScreenRect();
    };
    const engine::Rect t = rectOf(tag);
    // Only the middle of the gain text has to lie on the tag; its rect may be larger than the tag.
    EXPECT_TRUE(t.Contains(rectOf(gain).center()));
    // Both opposite corners inside the card mean that the whole tag is inside, as the rects are
    // upright.
    EXPECT_TRUE(rectOf(card).Contains(t.min()) && rectOf(card).Contains(t.max()));
    // The head is left out on purpose, since the tag is meant to cover part of it.
    for (GameObject* other : {title, values}) {
        const engine::Rect i = t.Intersect(rectOf(other));
        EXPECT_FALSE(i.width > 0.0f && i.height > 0.0f) << other->name();
    }
}

}  // namespace

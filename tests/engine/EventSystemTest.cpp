/*
 * Sends simulated finger input through the interface's event system and checks which object a
 * press hits and which control reacts. The Ui helper builds a runtime, a canvas and an event
 * system; its finger methods feed Input and then run one frame, so a test can read the outcome
 * right after the call. Tests stack images, buttons, masks, groups and ray filters and count
 * clicks through listeners. Positions are pixels from the bottom left, and they equal canvas units
 * at the 1080 by 1920 size that Ui sets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Ui.h"

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::EventSystem;
using engine::GameObject;
using engine::Image;
using engine::Input;
using engine::Rect;
using engine::RectTransform;
using engine::Transform;
using engine::Vec2;

namespace {

// Refuses every press.
class Refuse : public engine::Component, public engine::PointerRayFilter {
public:
    // A false answer takes the object's own image and the targets beneath it in the hierarchy out
    // of the search, so the press goes on to whatever lies under them.
    bool IsRaycastLocationValid(Vec2) const override { return false; }
};

// Lets presses through inside its own rect, like a cut-out in a tutorial overlay.
class Hole : public engine::Component, public engine::PointerRayFilter {
public:
    bool IsRaycastLocationValid(Vec2 p) const override {
        // The answer is turned round: inside the rect is refused, outside is accepted. The
        // component needs a RectTransform on the same object, as the result is used without a null
        // check.
        return !GetComponent<RectTransform>()->ContainsScreenPoint(p);
    }
};

// A canvas with an event system; elements are placed by their bottom-left corner
// in their parent's rect.
struct Ui {
    // The rt member already exists when this body runs, so the objects below are created in a live
    // runtime.
    Ui() {
        engine::Screen::SetSize(1080, 1920);
        canvasGo = GameObject::Create("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // The screen size can outlast a test that changes it, so it is put back for the next one.
    ~Ui() { engine::Screen::SetSize(1080, 1920); }

    Transform* root() const { return canvasGo->transform(); }

    // With the anchors and the pivot at the parent's corner, the size delta is the real size and
    // the anchored position is the offset of the bottom-left corner. A rect {100, 50, 300, 100}
    // under a parent at (100, 100) covers x 200 to 500 and y 150 to 250 on screen.
    GameObject* Place(const std::string& name, Transform* parent, Rect r) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(r.size());
        rt->SetAnchoredPosition(r.min());
        return go;
    }
    Image* Box(const std::string& name, Transform* parent, Rect r) {
        return Place(name, parent, r)->AddComponent<Image>();
    }
    // The Image gives the button an area that a press can hit. The listener holds a reference to
    // clicks, so the counter must stay in scope while frames are run.
    Button* MakeButton(const std::string& name, Transform* parent, Rect r, int& clicks) {
        GameObject* go = Place(name, parent, r);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    void Frame() { rt.Tick(1.0f / 60.0f); }
    void Down(Vec2 p, int finger = 0) {
        // Input is given the finger first and the frame after it, because the event system acts on
        // the finger during the tick.
        Input::Current().FingerDown(finger, p);
        Frame();
    }
    void Move(Vec2 p, int finger = 0) {
        Input::Current().FingerMove(finger, p);
        Frame();
    }
    void Up(Vec2 p, int finger = 0) {
        Input::Current().FingerUp(finger, p);
        Frame();
    }
    // The press and the release fall in two separate frames.
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }

    // Declared ahead of the pointers, which do not own what they point to; the objects belong to
    // this runtime.
    engine::Runtime rt;
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

TEST(EventSystemTest, WhatLiesOverAButtonDecidesWhetherItsPressGetsThrough) {
    // The point lies inside the button, which spans 100 to 400 both ways, and the cover fills the
    // screen. Whether the press arrives therefore depends on what setup does to the cover.
    const Vec2 press{200, 200};
    const Rect over{0, 0, 1080, 1920};
    struct Case {
        const char* name;
        std::function<void(Ui&, Image* cover)> setup;
        // True when the button under the cover is expected to get the click.
        bool clicks;
    };
    // Puts the cover under a new parent with rect r and still lets it fill the screen. SetParent
    // with false keeps the local placement, so the cover would move along with the wrapper;
    // shifting it by minus r.min undoes that. For a wrapper at (150, 150) the cover sits at (-150,
    // -150), which is (0, 0) on screen. The wrapper is the newest sibling, so it stays above the
    // button.
    const auto wrap = [](Ui& ui, Image* cover, Rect r) {
        GameObject* wrapper = ui.Place("Wrapper", ui.root(), r);
        cover->transform()->SetParent(wrapper->transform(), false);
        auto* rt = cover->GetComponent<RectTransform>();
        rt->SetAnchoredPosition(-r.min());
        return wrapper;
    };
    const Case cases[] = {
        {"an opaque cover blocks", [](Ui&, Image*) {}, false},
        {"a cover that is no raycast target", [](Ui&, Image* c) { c->SetRaycastTarget(false); },
         true},
        {"a faded group that still blocks",
         [](Ui&, Image* c) { c->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.0f); },
         false},
        {"a faded group that lets presses through",
         [](Ui&, Image* c) {
             auto* g = c->gameObject()->AddComponent<CanvasGroup>();
             g->SetAlpha(0.0f);
             // This setting is what opens the way. The row above shows that an alpha of 0 alone
             // still blocks.
             g->SetBlocksRaycasts(false);
         },
         true},
        {"a group higher up that lets presses through",
         [&](Ui& ui, Image* c) {
             wrap(ui, c, over)->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         true},
        {"a disabled group has no say",
         [](Ui&, Image* c) {
             auto* g = c->gameObject()->AddComponent<CanvasGroup>();
             g->SetBlocksRaycasts(false);
             // Switched off, the group's permission to let presses through no longer counts, and
             // the cover blocks again.
             g->SetEnabled(false);
         },
         false},
        {"an inactive cover", [](Ui&, Image* c) { c->gameObject()->SetActive(false); }, true},
        {"a disabled cover image", [](Ui&, Image* c) { c->SetEnabled(false); }, true},
        {"a filter that refuses", [](Ui&, Image* c) { c->gameObject()->AddComponent<Refuse>(); },
         true},
        {"a disabled filter",
         [](Ui&, Image* c) { c->gameObject()->AddComponent<Refuse>()->SetEnabled(false); }, false},
        {"a filter higher up that refuses",
         [&](Ui& ui, Image* c) { wrap(ui, c, over)->AddComponent<Refuse>(); }, true},
        {"a cover masked away from the press",
         [&](Ui& ui, Image* c) {
             // The mask spans 600 to 700 and the press is at 200, so the cover is clipped away
             // there.
             wrap(ui, c, {600, 600, 100, 100})->AddComponent<engine::RectMask>();
         },
         true},
        {"a cover masked around the press",
         [&](Ui& ui, Image* c) {
             // Here the mask spans 150 to 250, so the cover is still present at the press.
             wrap(ui, c, {150, 150, 100, 100})->AddComponent<engine::RectMask>();
         },
         false},
        {"an inverted cover with the press inside its mask",
         [&](Ui& ui, Image* c) {
             wrap(ui, c, {150, 150, 100, 100})->AddComponent<engine::RectMask>();
             // Outside reverses the mask: the cover now counts where the mask is not, and the
             // press at 200 is within the mask.
             c->SetMaskInteraction(engine::MaskInteraction::Outside);
         },
         true},
        {"an inverted cover with the press outside its mask",
         [&](Ui& ui, Image* c) {
             // The press is outside the 600 to 700 mask, which is where an inverted cover remains.
             wrap(ui, c, {600, 600, 100, 100})->AddComponent<engine::RectMask>();
             c->SetMaskInteraction(engine::MaskInteraction::Outside);
         },
         false},
        {"a cover drawn below the button",
         [](Ui&, Image* c) { c->transform()->SetAsFirstSibling(); }, true},
        {"a cover on a canvas sorted below",
         [](Ui&, Image* c) {
             GameObject* low = GameObject::Create("Low");
             // The sorting order of the canvases goes before the order of siblings. The main
             // canvas keeps its default order, which lies between the -1 here and the 1 in the
             // next row.
             low->AddComponent<Canvas>()->SetSortingOrder(-1);
             c->transform()->SetParent(low->transform(), false);
         },
         true},
        {"a cover on a canvas sorted above",
         [](Ui&, Image* c) {
             GameObject* high = GameObject::Create("High");
             high->AddComponent<Canvas>()->SetSortingOrder(1);
             c->transform()->SetParent(high->transform(), false);
         },
         false},
        {"a cover on an equal canvas enabled later",
         [](Ui&, Image* c) {
             GameObject* later = GameObject::Create("Later");
             // Neither canvas sets an order, so the tie goes to the one enabled later.
             later->AddComponent<Canvas>();
             c->transform()->SetParent(later->transform(), false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Ui for each row, so wrappers and extra canvases from one row cannot affect the
        // next.
        Ui ui;
        int clicks = 0;
        ui.MakeButton("Button", ui.root(), {100, 100, 300, 300}, clicks);
        // Made after the button, so it starts on top before setup changes anything.
        Image* cover = ui.Box("Cover", ui.root(), over);
        c.setup(ui, cover);
        ui.Tap(press);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // The finger counts as over the interface either way: it is on the button or the cover.
        ui.Down(press);
        EXPECT_TRUE(ui.events->IsPointerOverUi(0));
        ui.Up(press);
    }
}

TEST(EventSystemTest, TheLaterSiblingAndTheChildAreOnTop) {
    Ui ui;
    int a = 0, b = 0, inner = 0;
    Button* first = ui.MakeButton("A", ui.root(), {100, 100, 300, 300}, a);
    ui.MakeButton("B", ui.root(), {200, 200, 300, 300}, b);
    // A spans 100 to 400 and B 200 to 500, so this point lies in both.
    ui.Tap({250, 250});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    first->transform()->SetAsLastSibling();
    ui.Tap({250, 250});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // A child button catches its own presses; its parent gets the rest.
    ui.MakeButton("Inner", first->transform(), {10, 10, 50, 50}, inner);
    // Inner is placed at (10, 10) within A, which puts it at 110 to 160 on screen. This tap is
    // inside it, and the next one hits A alone of the two.
    ui.Tap({120, 120});
    ui.Tap({300, 300});
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(a, 2);

    // The label over a button is a raycast target without a control of its own:
    // the press goes to the button below it in the hierarchy.
    int labelled = 0;
    Button* withLabel = ui.MakeButton("Labelled", ui.root(), {600, 600, 200, 100}, labelled);
    ui.Place("Label", withLabel->transform(), {0, 0, 200, 100})->AddComponent<engine::Text>();
    ui.Tap({650, 650});
    EXPECT_EQ(labelled, 1);

    std::vector<GameObject*> hits;
    // Hits are listed from the top down. A comes before B because it was moved to the last place
    // among its siblings.
    ui.events->Raycast({300, 300}, hits);
    std::vector<std::string> names;
    for (GameObject* go : hits) {
        names.push_back(go->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    // The same vector is passed again, and two hits show that Raycast replaces the old contents
    // instead of adding to them. B starts at 200, so the two are Inner and its parent A.
    ui.events->Raycast({130, 130}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->name(), "Inner");
    // No element lies here. The canvas itself is not a target, so the result is null.
    EXPECT_EQ(ui.events->RaycastTop({1000, 1800}), nullptr);
}

TEST(EventSystemTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    enum Kind { Down, Move, Up, Cancel };
    struct Step {
        Kind kind;
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int aClicks, bClicks;
    };
    // A spans 100 to 300 and B 600 to 800 across, both 100 to 300 up. The third point is far above
    // the two.
    const Vec2 onA{150, 150}, onB{650, 150}, outside{150, 1500};
    // A press stays with the button it began on. Leaving and coming back still clicks, while
    // ending anywhere else clicks nothing, not even the button under the release.
    const Case cases[] = {
        {"press and release on A", {{Down, onA}, {Up, onA}}, 1, 0},
        {"press on A, release on B", {{Down, onA}, {Up, onB}}, 0, 0},
        {"press on A, wander off and back",
         {{Down, onA}, {Move, outside}, {Move, onA}, {Up, onA}},
         1,
         0},
        {"press outside, release on A", {{Down, outside}, {Up, onA}}, 0, 0},
        {"press on A, release outside", {{Down, onA}, {Up, outside}}, 0, 0},
        {"press on A, cancelled", {{Down, onA}, {Cancel, onA}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        int a = 0, b = 0;
        Button* buttonA = ui.MakeButton("A", ui.root(), {100, 100, 200, 200}, a);
        ui.MakeButton("B", ui.root(), {600, 100, 200, 200}, b);
        // The event system hears of every click, and only of clicks.
        int any = 0;
        ui.events->onButtonClick.AddListener([&any] { ++any; });
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Down:
                    ui.Down(s.at);
                    break;
                case Move:
                    ui.Move(s.at);
                    break;
                case Up:
                    ui.Up(s.at);
                    break;
                case Cancel:
                    // Ui has no helper for this, so the frame is run by hand. The position stored
                    // in the step is not used.
                    Input::Current().FingerCancel(0);
                    ui.Frame();
                    break;
            }
        }
        // One more frame brings out a click that arrives late.
        ui.Frame();
        EXPECT_EQ(a, c.aClicks);
        EXPECT_EQ(b, c.bClicks);
        // In the rows without a click this must stay 0, so presses, moves and cancels are not
        // reported as clicks.
        EXPECT_EQ(any, c.aClicks + c.bClicks);
        // The pressed state must be gone after a cancel or a release elsewhere as well as after a
        // click.
        EXPECT_FALSE(buttonA->isPressed());
    }
}

TEST(EventSystemTest, AButtonThatIsHiddenCoveredOrDisabledDoesNotReact) {
    Ui ui;
    int below = 0, top = 0;
    // Both buttons have the same rect, so the counters tell which of them received a tap.
    ui.MakeButton("Below", ui.root(), {100, 100, 300, 300}, below);
    Button* button = ui.MakeButton("Top", ui.root(), {100, 100, 300, 300}, top);

    button->gameObject()->SetActive(false);
    ui.Tap({200, 200});
    EXPECT_EQ(top, 0);
    EXPECT_EQ(below, 1);  // the press falls through to what is under it
    button->gameObject()->SetActive(true);

    // A popup panel over it swallows the press even without a control of its own.
    GameObject* popup = ui.Place("Popup", ui.root(), {0, 0, 1080, 1920});
    popup->AddComponent<Image>();
    ui.Tap({200, 200});
    EXPECT_EQ(top, 0);
    EXPECT_EQ(below, 1);
    popup->SetActive(false);

    // Not interactable: the press is taken but nothing clicks, not even below.
    button->SetInteractable(false);
    EXPECT_EQ(button->state(), engine::SelectionState::Disabled);
    ui.Tap({200, 200});
    EXPECT_EQ(top, 0);
    EXPECT_EQ(below, 1);
    button->SetInteractable(true);

    // A group above it that is not interactable does the same.
    auto* group = ui.canvasGo->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    ui.Tap({200, 200});
    EXPECT_EQ(top, 0);
    group->SetInteractable(true);

    // Turned off between press and release: no click.
    ui.Down({200, 200});
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->state(), engine::SelectionState::Pressed);
    // Being interactable is needed at the release too, not just when the press begins.
    button->SetInteractable(false);
    ui.Up({200, 200});
    EXPECT_EQ(top, 0);
    button->SetInteractable(true);

    // Every switch is back on by now, so the top button gets its first click. The lower one still
    // has the single click from the time the top one was hidden.
    ui.Tap({200, 200});
    EXPECT_EQ(top, 1);
    EXPECT_EQ(below, 1);
}

TEST(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
    Ui ui;
    int a = 0, b = 0;
    ui.MakeButton("A", ui.root(), {100, 100, 200, 200}, a);
    ui.MakeButton("B", ui.root(), {600, 100, 200, 200}, b);
    // Each finger keeps its own press. The second finger is lifted first, so a click credited to
    // the wrong finger would show up in the counters.
    ui.Down({150, 150}, 0);
    ui.Down({650, 150}, 1);
    ui.Up({650, 150}, 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    ui.Up({150, 150}, 0);
    EXPECT_EQ(a, 1);
}

TEST(EventSystemTest, AHoleInAnOverlayLetsPressesThroughOnlyInsideIt) {
    Ui ui;
    int target = 0, elsewhere = 0;
    ui.MakeButton("Target", ui.root(), {100, 100, 200, 200}, target);
    ui.MakeButton("Elsewhere", ui.root(), {600, 600, 200, 200}, elsewhere);
    GameObject* hole = ui.Place("Hole", ui.root(), {100, 100, 200, 200});
    auto* filter = hole->AddComponent<Hole>();
    // The overlay is a child of the hole, so the filter on the hole applies to it. The offset of
    // -100 cancels the hole's own position, which makes the overlay fill the screen from (0, 0).
    Image* overlay = ui.Box("Overlay", hole->transform(), {-100, -100, 1080, 1920});
    ASSERT_NE(overlay, nullptr);

    ui.Tap({150, 150});
    // This point is under the overlay but outside the 100 to 300 hole, so the overlay catches it.
    ui.Tap({650, 650});
    EXPECT_EQ(target, 1);
    EXPECT_EQ(elsewhere, 0);

    // Without its filter the overlay has no opening, and the tap that worked before is now caught.
    filter->SetEnabled(false);
    ui.Tap({150, 150});
    EXPECT_EQ(target, 1);
}

TEST(EventSystemTest, AMaskLimitsPressesToItsRect) {
    Ui ui;
    int clicks = 0;
    GameObject* viewport = ui.Place("Viewport", ui.root(), {100, 100, 200, 200});
    auto* mask = viewport->AddComponent<engine::RectMask>();
    // On screen the row spans 200 to 500 across and 150 to 250 up, while the mask ends at 300. The
    // part of the row from 300 to 500 is therefore hidden.
    ui.MakeButton("Row", viewport->transform(), {100, 50, 300, 100}, clicks);

    ui.Tap({250, 200});  // visible part
    ui.Tap({350, 200});  // inside the button, outside the mask
    EXPECT_EQ(clicks, 1);
    mask->SetEnabled(false);
    // The same point that missed before now clicks, since the mask no longer clips.
    ui.Tap({350, 200});
    EXPECT_EQ(clicks, 2);
}

TEST(EventSystemTest, ASliderFollowsTheFingerAlongItsRect) {
    Ui ui;
    engine::Screen::SetSize(540, 960);  // half scale: 800 units are 400 pixels
    GameObject* go = ui.Place("Slider", ui.root(), {140, 500, 800, 60});
    // Gives the slider an area that a press can hit.
    go->AddComponent<Image>();
    auto* slider = go->AddComponent<engine::Slider>();
    GameObject* fill = ui.Place("Fill", go->transform(), {0, 0, 0, 0});
    GameObject* handle = ui.Place("Handle", go->transform(), {0, 0, 40, 40});
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    slider->SetHandleRect(handle->GetComponent<RectTransform>());
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // A slider is no button: dragging it makes no click.
    int clicks = 0;
    ui.events->onButtonClick.AddListener([&clicks] { ++clicks; });

    // The slider's rect in pixels, at half the canvas units: 140 becomes 70, 800 becomes 400, and
    // the height from 500 to 560 becomes 250 to 280 with its middle at 265.
    const float left = 70.0f, width = 400.0f, y = 265.0f;
    // The press alone already sets the value, without a drag: pixel 170 is a quarter of the way
    // along.
    ui.Down({left + 0.25f * width, y});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    ui.Move({left + 0.75f * width, y + 200});  // off the rect vertically still drags
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    // The slider shows its value through the anchors of the two parts it was given.
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax().x, 0.75f, 1e-4f);
    EXPECT_NEAR(handle->GetComponent<RectTransform>()->anchorMin().x, 0.75f, 1e-4f);
    // Far past the right end, so the value is clamped to 1.
    ui.Move({left + 2 * width, y});
    EXPECT_EQ(slider->value(), 1.0f);
    ui.Up({left + 2 * width, y});
    ui.Move({left, y});  // a finger that is up drags nothing
    EXPECT_EQ(slider->value(), 1.0f);
    // Three changes were heard. The release at the same spot and the later move without a finger
    // added nothing.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 0.25f, 1e-4f);
    EXPECT_NEAR(heard[1], 0.75f, 1e-4f);
    EXPECT_EQ(heard[2], 1.0f);

    // Setting the same value is silent; ranges clamp and whole numbers round.
    slider->SetValue(1.0f);
    EXPECT_EQ(heard.size(), 3u);
    // The maximum is raised first. The value of 1 then fits the range at both steps, 0 to 10 and
    // after it 1 to 10.
    slider->SetMaxValue(10.0f);
    slider->SetMinValue(1.0f);
    slider->SetWholeNumbers(true);
    slider->SetValue(20.0f);
    EXPECT_EQ(slider->value(), 10.0f);
    // Halfway between 1 and 10 is 5.5, which rounds to 6.
    ui.Down({left + 0.5f * width, y});
    EXPECT_EQ(slider->value(), 6.0f);  // 5.5 rounds away
    ui.Up({left + 0.5f * width, y});
    EXPECT_EQ(clicks, 0);

    // A slider that is not interactable does not move.
    slider->SetInteractable(false);
    // A working slider would drop to its minimum of 1 here.
    ui.Down({left, y});
    ui.Up({left, y});
    EXPECT_EQ(slider->value(), 6.0f);
}

TEST(EventSystemTest, AFingerOverADecorativeImageIsOverTheInterfaceOnlyIfItIsATarget) {
    Ui ui;
    Image* art = ui.Box("Art", ui.root(), {100, 100, 200, 200});
    EXPECT_EQ(EventSystem::Current(), ui.events);
    EXPECT_FALSE(ui.events->IsPointerOverUi(0));  // no finger down

    ui.Down({150, 150});
    EXPECT_TRUE(ui.events->IsPointerOverUi(0));
    EXPECT_TRUE(Input::Current().IsPointerOverUi(0));
    // The question is asked per finger, and finger 1 is not down.
    EXPECT_FALSE(ui.events->IsPointerOverUi(1));
    art->SetRaycastTarget(false);
    // No frame runs between the change and the question, so the answer has to follow the present
    // state and not one kept from the last tick.
    EXPECT_FALSE(Input::Current().IsPointerOverUi(0));
    art->SetRaycastTarget(true);
    ui.Move({500, 500});
    EXPECT_FALSE(Input::Current().IsPointerOverUi(0));
    ui.Move({150, 150});
    EXPECT_TRUE(Input::Current().IsPointerOverUi(0));

    // Without an event system nothing is over the interface.
    ui.events->SetEnabled(false);
    // Disabling takes effect at once: there is no current event system until this one is enabled
    // again. The finger stays down throughout, so the answer returns to true without a new press.
    EXPECT_EQ(EventSystem::Current(), nullptr);
    EXPECT_FALSE(Input::Current().IsPointerOverUi(0));
    ui.events->SetEnabled(true);
    EXPECT_TRUE(Input::Current().IsPointerOverUi(0));
    ui.Up({150, 150});
    // The last question is asked a full frame after the one that handled the release.
    ui.Frame();
    EXPECT_FALSE(Input::Current().IsPointerOverUi(0));
}

}  // namespace

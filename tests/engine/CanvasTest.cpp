/*
 * Checks the UI layer from layout up to small widgets. The layout tests build rect transforms
 * under one canvas, read their rects directly, then call Rebuild and compare the entries that the
 * canvas walk produced; those entries are a snapshot, so a change shows in them only after another
 * Rebuild. Other tests cover sprite lookup, text versions, listener lists that change while they
 * run, and two widgets that write into a Text on their own object as the runtime ticks. Screen
 * size and time scale are static, so the code that changes them also sets them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Ui.h"

using engine::Canvas;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

namespace {

// Absolute tolerance, in canvas units or pixels for rects and as a plain number for scales.
constexpr float kEps = 1e-3f;

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.width, expected.width, kEps);
    EXPECT_NEAR(actual.height, expected.height, kEps);
}

// The cases fill this by position, so the field order matters. Anchors are fractions of the
// parent's rect. The size is the span between the anchors plus sizeDelta, and position is the
// offset of the pivot from its place within that span.
struct Layout {
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
    Vec2 sizeDelta;
    Vec2 position;
};

RectTransform* MakeRect(const std::string& name, engine::Transform* parent, const Layout& l) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(l.anchorMin, l.anchorMax);
    rt->SetPivot(l.pivot);
    rt->SetSizeDelta(l.sizeDelta);
    rt->SetAnchoredPosition(l.position);
    return rt;
}

class CanvasLayoutTest : public ::testing::Test {
protected:
    // The screen size equals the canvas's reference size, which gives scale one, so canvas units
    // and pixels agree unless a test resizes the screen.
    CanvasLayoutTest() {
        engine::Screen::SetSize(1080, 1920);
        root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
    }
    ~CanvasLayoutTest() override { engine::Screen::SetSize(1080, 1920); }

    // Of the last Rebuild.
    const engine::CanvasElement* ElementOf(const GameObject* go) const {
        // Gives null for an object the walk left out. The result points into the canvas's own
        // list, so look it up again after another Rebuild.
        for (const auto& e : canvas->elements()) {
            if (e.graphic->gameObject() == go) {
                return &e;
            }
        }
        return nullptr;
    }

    // Declared first, so the runtime exists before the constructor body creates the canvas and
    // goes away after the other members.
    engine::Runtime rt;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(CanvasLayoutTest, AnchorsPivotAndPositionPlaceTheRect) {
    struct Case {
        const char* name;
        Layout layout;
        Rect expected;
    };
    // Take the top-right corner: the anchor is at (1080, 1920), the offset puts the pivot at
    // (1070, 1900), and as the pivot is the rect's own top right, its minimum is (870, 1800). In
    // the middle half the anchors span 270 to 810, so a sizeDelta of 0 still gives a width of 540,
    // starting at 270 + 30 = 300.
    const Case cases[] = {
        {"centred point",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}},
         {440, 910, 200, 100}},
        {"centred point, pivot bottom-left",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {10, 20}},
         {550, 980, 200, 100}},
        {"top-right corner",
         {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -20}},
         {870, 1800, 200, 100}},
        {"full stretch with insets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {0, 0}},
         {20, 30, 1040, 1860}},
        {"bottom bar", {{0, 0}, {1, 0}, {0.5f, 0}, {-100, 150}, {0, 50}}, {50, 50, 980, 150}},
        {"middle half, pivot left",
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 40}, {30, 0}},
         {300, 940, 540, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* r = MakeRect(c.name, root->transform(), c.layout);
        // The walk lists graphics, so without an Image the rect would have no element to find.
        r->gameObject()->AddComponent<Image>();
        ExpectRect(r->GetCanvasRect(), c.expected);
        // At scale one the screen and the canvas agree, and the canvas walk
        // finds the same rect as the rect on its own.
        ExpectRect(r->GetScreenRect(), c.expected);
        canvas->Rebuild();
        const auto* e = ElementOf(r->gameObject());
        ASSERT_NE(e, nullptr);
        ExpectRect(e->rect, c.expected);
        // The local rect sits around the pivot.
        const Rect local = r->rect();
        // For a centred pivot and a width of 200 the local rect starts at -100; for a pivot of 0
        // it starts at 0.
        EXPECT_NEAR(local.x, -c.layout.pivot.x * c.expected.width, kEps);
        EXPECT_NEAR(local.y, -c.layout.pivot.y * c.expected.height, kEps);
    }
}

TEST_F(CanvasLayoutTest, ChildrenFollowTheirParentsRectAndScale) {
    RectTransform* parent =
        MakeRect("Panel", root->transform(), {{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100}});
    RectTransform* child =
        MakeRect("Inner", parent->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}});
    child->gameObject()->AddComponent<Image>();
    // The panel covers 400x200 from (100, 100). Stretched over it with a sizeDelta of -20, the
    // child is 380x180 and keeps 10 on each side.
    ExpectRect(child->GetCanvasRect(), {110, 110, 380, 180});

    // Scaling the parent shrinks the child towards the parent's pivot.
    parent->transform()->SetLocalScale({0.5f, 0.5f, 1.0f});
    // The panel's pivot is its bottom left, so (100, 100) stays put while the inset of 10 becomes
    // 5 and the size halves.
    ExpectRect(child->GetCanvasRect(), {105, 105, 190, 90});
    canvas->Rebuild();
    const auto* e = ElementOf(child->gameObject());
    ASSERT_NE(e, nullptr);
    ExpectRect(e->rect, {105, 105, 190, 90});
    EXPECT_NEAR(e->pixelScale.x, 0.5f, kEps);

    // The anchored position is the transform's local position, so moving the
    // transform (as a tween does) moves the rect.
    child->transform()->SetLocalPosition({40, 0, 0});
    // The move of 40 is in the panel's units, which are at half scale, so the rect shifts by 20,
    // from 105 to 125.
    ExpectRect(child->GetCanvasRect(), {125, 105, 190, 90});
    EXPECT_EQ(child->anchoredPosition(), Vec2(40, 0));

    // An object without a rect of its own fills its parent.
    GameObject* plain = GameObject::Create("Plain", parent->transform());
    RectTransform* deep =
        MakeRect("Deep", plain->transform(), {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0}});
    // At half scale the panel ends at (300, 200). Anchored to that corner through the plain
    // object, the 100x100 box shrinks to 50x50 and starts at (250, 150).
    ExpectRect(deep->GetCanvasRect(), {250, 150, 50, 50});
}

TEST_F(CanvasLayoutTest, TheCanvasScalesToTheScreenByWidthOrHeight) {
    struct Case {
        int width, height;
        float match;
        float scale;
        Vec2 canvasSize;
    };
    // Match 0 takes the ratio of the widths to the 1080x1920 reference, 1 that of the heights, and
    // values between blend them geometrically. In the last case the ratios are 2 and 1, so the
    // scale is sqrt(2 * 1) = 1.41421 and the canvas is 2160 / 1.41421 = 1527.35 wide.
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f, {1080, 1920}},
        {540, 960, 1.0f, 0.5f, {1080, 1920}},
        {1080, 1080, 0.0f, 1.0f, {1080, 1080}},
        {1080, 1080, 1.0f, 0.5625f, {1920, 1920}},
        {2160, 1920, 0.5f, 1.41421f, {1527.35f, 1357.65f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        engine::Screen::SetSize(c.width, c.height);
        canvas->SetMatchWidthOrHeight(c.match);
        // Read with no Rebuild in between: scale and size follow the screen and the match value
        // directly.
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, kEps);
        EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.05f);
    }
}

TEST_F(CanvasLayoutTest, ScreenRectsArePixelsOnAHalfSizeScreen) {
    engine::Screen::SetSize(540, 960);
    RectTransform* full =
        MakeRect("Full", root->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {0, 0}});
    RectTransform* box = MakeRect("Box", root->transform(),
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}});
    box->gameObject()->AddComponent<Image>();
    // Layout stays in reference units; only the screen rect shrinks.
    ExpectRect(full->GetCanvasRect(), {20, 30, 1040, 1860});
    ExpectRect(full->GetScreenRect(), {10, 15, 520, 930});
    // In canvas units the box is (440, 910, 200, 100); the scale of 0.5 halves all four numbers.
    ExpectRect(box->GetScreenRect(), {220, 455, 100, 50});
    canvas->Rebuild();
    const auto* e = ElementOf(box->gameObject());
    ASSERT_NE(e, nullptr);
    ExpectRect(e->rect, {220, 455, 100, 50});
    EXPECT_NEAR(e->pixelScale.y, 0.5f, kEps);

    // The box covers 220 to 320 across, so 221 is just inside and 219 just outside.
    EXPECT_TRUE(box->ContainsScreenPoint({221, 456}));
    EXPECT_FALSE(box->ContainsScreenPoint({219, 456}));
    Vec2 local;
    // The pivot sits at pixel (270, 480). 25 pixels to its right are 50 local units at scale 0.5.
    ASSERT_TRUE(box->ScreenPointToLocal({270 + 25, 480}, local));
    EXPECT_NEAR(local.x, 50.0f, kEps);
    EXPECT_NEAR(local.y, 0.0f, kEps);
}

TEST_F(CanvasLayoutTest, SizingKeepsTheAnchorsAndSetsTheSize) {
    RectTransform* parent =
        MakeRect("Panel", root->transform(), {{0, 0}, {0, 0}, {0, 0}, {400, 200}, {0, 0}});
    RectTransform* r = MakeRect("Half", parent->transform(),
                                {{0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    r->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, 300);
    r->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, 50);
    // The anchors already span 200 of the panel's 400 and all of its 200 height, so sizeDelta
    // holds the differences: 300 - 200 and 50 - 200.
    EXPECT_EQ(r->sizeDelta(), Vec2(100, -150));
    EXPECT_EQ(r->anchorMin(), Vec2(0.25f, 0));
    ExpectRect(r->GetCanvasRect(), {50, 75, 300, 50});

    // Edge offsets of a stretched rect are insets from the anchors.
    RectTransform* fill =
        MakeRect("Fill", parent->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    fill->SetOffsetMin({10, 20});
    fill->SetOffsetMax({-30, -40});
    // The corners land at (10, 20) and (400 - 30, 200 - 40) = (370, 160), which leaves 360x140.
    ExpectRect(fill->GetCanvasRect(), {10, 20, 360, 140});
    EXPECT_EQ(fill->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(fill->offsetMax(), Vec2(-30, -40));

    // Native size follows the sprite's pixels at the reference density.
    struct Case {
        float ppu;
        Vec2 anchorMin, anchorMax;
        Vec2 size;
    };
    // The size is pixels * 100 / ppu, so 64 pixels at 200 per unit give 32.
    const Case cases[] = {
        {100, {0.5f, 0.5f}, {0.5f, 0.5f}, {64, 32}},
        {200, {0.5f, 0.5f}, {0.5f, 0.5f}, {32, 16}},
        {100, {0, 0}, {1, 1}, {64, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppu);
        RectTransform* icon = MakeRect("Icon", parent->transform(),
                                       {c.anchorMin, c.anchorMax, {0.5f, 0.5f}, {1, 1}, {0, 0}});
        auto* image = icon->gameObject()->AddComponent<Image>();
        image->SetNativeSize();  // no sprite: nothing happens
        EXPECT_EQ(icon->sizeDelta(), Vec2(1, 1));
        engine::Sprite sprite;
        sprite.rect = {0, 0, 64, 32};
        sprite.pixelsPerUnit = c.ppu;
        image->SetSprite(std::make_shared<const engine::Sprite>(sprite));
        image->SetNativeSize();
        // Read from the rect and not from sizeDelta, because between stretched anchors sizeDelta
        // alone is not the size.
        EXPECT_NEAR(icon->rect().width, c.size.x, kEps);
        EXPECT_NEAR(icon->rect().height, c.size.y, kEps);
    }
}

TEST_F(CanvasLayoutTest, TheWalkListsGraphicsInDrawingOrderWithWhatTheyInherit) {
    // With anchors and pivot all at the bottom left, a rect's minimum and size serve directly as
    // position and sizeDelta, relative to the parent.
    auto make = [&](const char* name, engine::Transform* parent, Rect r) {
        RectTransform* rt = MakeRect(name, parent, {{0, 0}, {0, 0}, {0, 0}, r.size(), r.min()});
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject();
    };
    GameObject* a = make("A", root->transform(), {0, 0, 500, 500});
    a->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    GameObject* a1 = make("A1", a->transform(), {0, 0, 100, 100});
    GameObject* a2 = make("A2", a->transform(), {100, 0, 100, 100});
    auto* innerGroup = a2->AddComponent<engine::CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    innerGroup->SetBlocksRaycasts(false);
    GameObject* hidden = make("Hidden", root->transform(), {0, 0, 10, 10});
    // An inactive object and a disabled graphic are two separate reasons for the walk to skip an
    // entry; both are missing from the order below.
    hidden->SetActive(false);
    GameObject* off = make("Off", root->transform(), {0, 0, 10, 10});
    off->GetComponent<Image>()->SetEnabled(false);
    GameObject* m = make("Mask", root->transform(), {600, 600, 200, 200});
    m->AddComponent<engine::RectMask>();
    GameObject* m1 = make("M1", m->transform(), {100, 100, 300, 300});
    GameObject* m2 = make("M2", m1->transform(), {0, 0, 50, 50});
    // Added after M2 already hangs below it, which makes no difference, since clipping is worked
    // out when the canvas is rebuilt.
    m1->AddComponent<engine::RectMask>();

    canvas->Rebuild();
    std::vector<std::string> order;
    for (const auto& e : canvas->elements()) {
        order.push_back(e.graphic->name());
    }
    // A parent comes before its children and siblings keep their creation order, so children are
    // drawn over their parent.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "A2", "Mask", "M1", "M2"}));

    const auto* ea1 = ElementOf(a1);
    const auto* ea2 = ElementOf(a2);
    EXPECT_FLOAT_EQ(ea1->alpha, 0.5f);
    // Group alphas multiply down the tree: 0.5 * 0.5. A2's group also turns off raycasts for A2
    // alone, so its sibling A1 keeps them.
    EXPECT_FLOAT_EQ(ea2->alpha, 0.25f);
    EXPECT_TRUE(ea1->blocksRaycasts);
    EXPECT_FALSE(ea2->blocksRaycasts);

    // A mask clips what lies below it, not itself; nested masks intersect.
    const auto* em = ElementOf(m);
    const auto* em1 = ElementOf(m1);
    const auto* em2 = ElementOf(m2);
    EXPECT_FALSE(em->clipped);
    ASSERT_TRUE(em1->clipped);
    // M1 carries a mask of its own, but only the one above it clips it and counts towards its
    // depth.
    ExpectRect(em1->clip, {600, 600, 200, 200});
    EXPECT_EQ(em1->maskDepth, 1);
    ASSERT_TRUE(em2->clipped);
    // M1 spans 700 to 1000 and the outer mask 600 to 800 on both axes; they share 700 to 800.
    ExpectRect(em2->clip, {700, 700, 100, 100});
    EXPECT_EQ(em2->maskDepth, 2);
    EXPECT_EQ(m2->GetComponent<Image>()->MaskDepth(), 2);

    // Unmasked graphics ignore the masks above them.
    m2->GetComponent<Image>()->SetMaskInteraction(engine::MaskInteraction::None);
    canvas->Rebuild();
    // Looked up afresh, because em2 belongs to the walk before this Rebuild.
    EXPECT_FALSE(ElementOf(m2)->clipped);
}

TEST_F(CanvasLayoutTest, CanvasesDrawInSortingOrderAndNestedOnesBelongToTheirParent) {
    GameObject* top = GameObject::Create("Top");
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    GameObject* low = GameObject::Create("Low");
    low->AddComponent<Canvas>()->SetSortingOrder(-1);
    GameObject* same = GameObject::Create("Same");
    same->AddComponent<Canvas>();
    GameObject* nested = GameObject::Create("Nested", root->transform());
    nested->AddComponent<Canvas>()->SetSortingOrder(100);

    std::vector<Canvas*> roots;
    Canvas::GetRootCanvases(roots);
    std::vector<std::string> names;
    for (Canvas* c : roots) {
        names.push_back(c->name());
    }
    // Canvas and Same both have order 0 and stay in creation order. Nested is not a root, so its
    // 100 does not bring it into the list.
    EXPECT_EQ(names, (std::vector<std::string>{"Low", "Canvas", "Same", "Top"}));

    low->SetActive(false);
    // Emptied first, so that the count below covers the second call alone.
    roots.clear();
    Canvas::GetRootCanvases(roots);
    EXPECT_EQ(roots.size(), 3u);
}

// ---- assets ------------------------------------------------------------------------

TEST(CanvasAssetsTest, AnAtlasFindsSpritesByNameAndRefusesDuplicates) {
    engine::LogCapture log;
    engine::SpriteAtlas atlas("NormalAtlas");
    engine::Sprite head;
    head.name = "Head_1";
    head.texture = "Atlas/Normal";
    head.rect = {0, 0, 64, 64};
    EXPECT_TRUE(atlas.Add(head));
    head.rect = {64, 0, 32, 32};
    // The name decides, not the rect: the second Head_1 is refused and the first one's rect stays,
    // as the lookup below shows.
    EXPECT_FALSE(atlas.Add(head));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "SpriteAtlas 'NormalAtlas' already has a sprite named 'Head_1'"));

    engine::SpritePtr found = atlas.GetSprite("Head_1");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->rect, (Rect{0, 0, 64, 64}));
    EXPECT_EQ(atlas.GetSprite("Head_2"), nullptr);
    EXPECT_EQ(atlas.spriteCount(), 1);
}

TEST(CanvasAssetsTest, TextVersionMovesOnlyWhenTheStringChanges) {
    engine::Runtime rt;
    auto* text = GameObject::Create("Label")->AddComponent<engine::Text>();
    // Later checks are relative to this value, so the starting number does not matter.
    const auto v0 = text->version();
    text->SetText("Level 3");
    EXPECT_EQ(text->version(), v0 + 1);
    // A newly built string with equal content, which shows that the contents are compared.
    text->SetText(std::string("Level ") + "3");
    text->SetFontSize(60);
    text->SetColor({1, 0, 0, 1});
    EXPECT_EQ(text->version(), v0 + 1);
    text->SetText("Level 4");
    EXPECT_EQ(text->version(), v0 + 2);
    EXPECT_EQ(text->text(), "Level 4");

    auto* image = text->gameObject()->AddComponent<Image>();
    image->SetFillAmount(1.5f);
    // Fill amounts are clamped to the range 0 to 1.
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
}

// ---- listeners ---------------------------------------------------------------------

TEST(CanvasEventTest, ListenersRunInOrderAndMayChangeTheListWhileRunning) {
    engine::UiEvent<float> event;
    std::vector<std::string> calls;
    // Declared ahead and captured by reference, because the listener needs its own id and
    // AddListener returns it only after the lambda is made.
    engine::UiEvent<float>::ListenerId selfId = 0;
    event.AddListener([&](float v) { calls.push_back("a" + std::to_string(int(v))); });
    selfId = event.AddListener([&](float v) {
        calls.push_back("once" + std::to_string(int(v)));
        event.RemoveListener(selfId);
        event.AddListener([&](float w) { calls.push_back("late" + std::to_string(int(w))); });
    });
    const auto cId =
        event.AddListener([&](float v) { calls.push_back("c" + std::to_string(int(v))); });

    event.Invoke(1);
    // Removing itself does not make the round skip c, and the listener added meanwhile waits for
    // the next Invoke.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "once1", "c1"}));
    calls.clear();
    EXPECT_TRUE(event.RemoveListener(cId));
    EXPECT_FALSE(event.RemoveListener(cId));
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));
    EXPECT_EQ(event.listenerCount(), 2);

    // Clearing from inside a listener stops the rest of this round too.
    calls.clear();
    engine::UiEvent<> clicks;
    clicks.AddListener([&] {
        calls.push_back("first");
        clicks.RemoveAllListeners();
    });
    clicks.AddListener([&] { calls.push_back("second"); });
    clicks.Invoke();
    clicks.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(clicks.listenerCount(), 0);
    // A null listener is not added; the id 0 tells the caller so.
    EXPECT_EQ(clicks.AddListener(nullptr), 0);
}

// ---- widgets -----------------------------------------------------------------------

TEST(CanvasWidgetTest, TheFrameRateCounterAveragesTheLastSecond) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("Fps");
    auto* label = go->AddComponent<engine::Text>();
    auto* counter = go->AddComponent<engine::FrameRateCounter>();

    // 90 frames are 1.5 seconds, enough to fill the one-second window.
    for (int i = 0; i < 90; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
    EXPECT_NEAR(counter->fps(), 60.0f, 0.01f);
    EXPECT_EQ(label->text(), "60 FPS");
    const auto steady = label->version();
    for (int i = 0; i < 30; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
    // The text is still "60 FPS", so the version stays and nothing that depends on it has to be
    // redone.
    EXPECT_EQ(label->version(), steady);

    // Half a second at 20 fps then the window holds 30 + 10 frames over one second.
    for (int i = 0; i < 10; ++i) {
        rt.Tick(1.0f / 20.0f);
    }
    // The tolerance allows for one frame more or less at the edge of the window.
    EXPECT_NEAR(counter->fps(), 40.0f, 0.5f);
    for (int i = 0; i < 20; ++i) {
        rt.Tick(1.0f / 20.0f);
    }
    EXPECT_NEAR(counter->fps(), 20.0f, 0.01f);
    EXPECT_EQ(label->text(), "20 FPS");

    // Time scale does not change it; a hidden counter stops; shown again it starts over.
    engine::Time::SetTimeScale(0.0f);
    rt.Tick(1.0f / 20.0f);
    // The counter goes by unscaled time; with scaled time this frame would have lasted zero
    // seconds.
    EXPECT_NEAR(counter->fps(), 20.0f, 0.01f);
    engine::Time::SetTimeScale(1.0f);
    counter->Hide();
    EXPECT_FALSE(counter->isShown());
    for (int i = 0; i < 10; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(label->text(), "20 FPS");
    counter->Show();
    EXPECT_TRUE(counter->isShown());
    rt.Tick(1.0f / 50.0f);
    // A single frame of 1/50 second gives exactly 50 only if the older frames were dropped.
    EXPECT_NEAR(counter->fps(), 50.0f, 0.01f);
}

TEST(CanvasWidgetTest, TheLogConsoleKeepsTheNewestLinesAtItsLevel) {
    engine::LogCapture quiet;
    engine::Runtime rt;
    GameObject* go = GameObject::Create("Console");
    auto* label = go->AddComponent<engine::Text>();
    // Keeps at most three lines, of level Warning or above.
    auto* console = go->AddComponent<engine::LogConsole>(3, engine::LogLevel::Warning);
    console->Hide();

    engine::LogWarning("w1");
    engine::LogInfo("not kept");
    engine::LogError("e1");
    engine::LogWarning("w2");
    engine::LogError("e2");
    // Lines are collected while hidden too. Four of the five pass the level, and the limit of
    // three drops the oldest, w1.
    ASSERT_EQ(console->lineCount(), 3);
    EXPECT_EQ(console->line(0), (engine::LogEntry{engine::LogLevel::Error, "e1"}));
    EXPECT_EQ(console->line(2), (engine::LogEntry{engine::LogLevel::Error, "e2"}));

    // Hidden, it does not touch its text; shown, it writes the lines.
    rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(label->text(), "");
    console->Show();
    rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(label->text(), "[error] e1\n[warning] w2\n[error] e2");

    console->SetMaxLines(2);
    // A lower limit drops the oldest lines at once: e1 goes and w2 moves to index 0.
    EXPECT_EQ(console->line(0).text, "w2");
    engine::LogWarning("w3");
    EXPECT_EQ(console->line(0).text, "e2");
    EXPECT_EQ(console->line(1).text, "w3");

    // Once destroyed it hears nothing more, even while something still holds it.
    std::shared_ptr<engine::Component> keep = go->Components().back();
    engine::Destroy(go);
    rt.Tick(1.0f / 60.0f);
    engine::LogError("after");
    // The console was the last component added, so the cast from back() holds. The error would
    // pass its level, yet the lines stay e2 and w3.
    EXPECT_EQ(static_cast<engine::LogConsole*>(keep.get())->lineCount(), 2);
    EXPECT_EQ(static_cast<engine::LogConsole*>(keep.get())->line(1).text, "w3");
}

}  // namespace

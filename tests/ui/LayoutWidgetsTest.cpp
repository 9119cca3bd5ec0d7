/*
 * Checks the layout and masking widgets on a real canvas, comparing rectangles, raycast hits and
 * material strings with numbers worked out by hand. The canvas tests build a rig first, which sets
 * the screen size and creates the canvas and event system, and then hang nodes of a known size
 * under it. Positions are in screen pixels, and at the default 1080 x 1920 the screen matches the
 * reference resolution, so one canvas unit is one pixel. The widgets are mostly driven by direct
 * calls; frames are ticked just where a widget needs one to lay itself out.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Ui.h"
#include "ui/ChildeInterval.h"
#include "ui/ChildrenSizeFitter.h"
#include "ui/Hole.h"
#include "ui/HoleImage.h"
#include "ui/MaskCover.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {

// The anchored position defaults to zero, which under these parents puts the node at the parent's
// middle. A 200 x 200 node on the default canvas therefore spans 440 to 640 across and 860 to 1060
// down the other axis.
GameObject* RectNode(engine::Transform* parent, const char* name, Vec2 size,
                     Vec2 pos = Vec2(0.0f)) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = RectTransform::Of(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

// The screen size is set before the canvas exists, so the canvas never sees another size. A test
// that passes its own width and height gets a canvas scaled against the fixed 1080 x 1920
// reference.
struct CanvasRig {
    explicit CanvasRig(int width = 1080, int height = 1920) {
        engine::Screen::SetSize(width, height);
        canvasGo = GameObject::Create("Canvas");
        canvas = canvasGo->AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution({1080.0f, 1920.0f});
        events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    // Screen size is static state that outlives the rig, so it goes back to the default for the
    // next test. The destructor body runs before the members are destroyed, so the runtime is
    // still there at this point.
    ~CanvasRig() {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    // Declared first and so destroyed last, after the pointers to objects made under it have gone
    // out of use.
    engine::Runtime rt;
    GameObject* canvasGo = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
};

TEST(MaskCoverTest, TheOverlayCoversTheScreenByItsRateInPixels) {
    const struct {
        int width, height;
        float rate;
        float pixelsW, pixelsH;
    } cases[] = {
        {1080, 1920, 1.1f, 1188.0f, 2112.0f},
        {540, 960, 1.1f, 594.0f, 1056.0f},  // the canvas is at half scale here
        {1080, 2400, 1.0f, 1080.0f, 2400.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CanvasRig rig(c.width, c.height);
        GameObject* go = RectNode(rig.canvasGo->transform(), "Overlay", {10.0f, 10.0f});
        // The node stays inactive until coverRate is set, so the widget first becomes active with
        // the case's rate and not its default.
        go->SetActive(false);
        go->AddComponent<engine::Image>();
        go->AddComponent<MaskCover>()->coverRate = c.rate;
        go->SetActive(true);
        rig.rt.Tick(1.0f / 60.0f);
        const engine::Rect r = RectTransform::Of(go)->GetScreenRect();
        EXPECT_NEAR(r.width, c.pixelsW, 0.01f);
        EXPECT_NEAR(r.height, c.pixelsH, 0.01f);
    }
    // Without an image nothing changes.
    CanvasRig rig;
    // The rigs of the loop are gone by now, so this node lives under a fresh runtime. Its 10 x 10
    // size must survive a frame even though the widget is on it.
    GameObject* bare = RectNode(rig.canvasGo->transform(), "Bare", {10.0f, 10.0f});
    bare->AddComponent<MaskCover>();
    rig.rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(RectTransform::Of(bare)->sizeDelta(), Vec2(10.0f));
}

// Below is created first and so lies under the overlay. Shade is a child of the hole, which is how
// the hole's raycast filter comes to apply to it.
TEST(HoleTest, PressesInsideTheHoleReachTheControlBelowAndOutsideHitTheOverlay) {
    CanvasRig rig;
    GameObject* below = RectNode(rig.canvasGo->transform(), "Below", {1080.0f, 1920.0f});
    below->AddComponent<engine::Image>();
    // The hole: 200 x 200 around the middle, the overlay below it filling the screen.
    GameObject* holeGo = RectNode(rig.canvasGo->transform(), "Hole", {200.0f, 200.0f});
    auto* hole = holeGo->AddComponent<Hole>();
    GameObject* shade = RectNode(holeGo->transform(), "Shade", {1080.0f, 1920.0f});
    shade->AddComponent<engine::Image>();

    const struct {
        Vec2 point;
        bool holeOn;
        GameObject* hit;
    } cases[] = {
        {{540.0f, 960.0f}, true, below},   // the middle of the hole
        {{639.0f, 1059.0f}, true, below},  // just inside its corner
        {{641.0f, 960.0f}, true, shade},   // just outside its right edge
        {{100.0f, 100.0f}, true, shade},
        {{540.0f, 960.0f}, false, shade},  // a disabled hole lets nothing through
        {{639.0f, 1059.0f}, false, shade},
    };
    // The same points are asked with the hole on and off. The point (639, 1059) is one pixel
    // inside the corner at (640, 1060), and (641, 960) is one pixel past the right edge.
    for (const auto& c : cases) {
        hole->SetEnabled(c.holeOn);
        EXPECT_EQ(rig.events->RaycastTop(c.point), c.hit)
            << c.point.x << "," << c.point.y << " hole " << c.holeOn;
    }
    hole->SetEnabled(true);
    // The filter's answer is the reverse of the hole's shape: true means the overlay takes the
    // press, false means the press falls through to what is below.
    EXPECT_TRUE(hole->IsRaycastLocationValid({100.0f, 100.0f}));
    EXPECT_FALSE(hole->IsRaycastLocationValid({540.0f, 960.0f}));
    // An inactive hole object must answer like a disabled component, so even the middle counts as
    // a place the overlay may be hit.
    holeGo->SetActive(false);
    EXPECT_TRUE(hole->IsRaycastLocationValid({540.0f, 960.0f}));
}

// The stencil depth is the number of masks above the image: none for Plain, one for One, two for
// Two. The reference value has one bit per level, so depth 1 gives 1 and depth 2 gives binary 11,
// which is 3. The notequal comparison is what turns the mask inside out.
TEST(HoleImageTest, DrawsOutsideTheMasksAboveItAndPlainlyWithoutAny) {
    CanvasRig rig;
    GameObject* outer = RectNode(rig.canvasGo->transform(), "Outer", {600.0f, 600.0f});
    outer->AddComponent<engine::RectMask>();
    GameObject* spot = RectNode(outer->transform(), "Spot", {200.0f, 200.0f});
    spot->AddComponent<engine::RectMask>();
    GameObject* plainGo = RectNode(rig.canvasGo->transform(), "Plain", {100.0f, 100.0f});
    auto* plain = plainGo->AddComponent<HoleImage>();
    GameObject* oneGo = RectNode(outer->transform(), "One", {1080.0f, 1920.0f});
    auto* one = oneGo->AddComponent<HoleImage>();
    GameObject* twoGo = RectNode(spot->transform(), "Two", {1080.0f, 1920.0f});
    auto* two = twoGo->AddComponent<HoleImage>();
    GameObject* selfMasked = RectNode(spot->transform(), "SelfMasked", {50.0f, 50.0f});
    selfMasked->AddComponent<engine::RectMask>();
    auto* masked = selfMasked->AddComponent<HoleImage>();

    EXPECT_EQ(plain->GetModifiedMaterial("UI/Default"), "UI/Default");
    EXPECT_EQ(plain->maskInteraction(), engine::MaskInteraction::Inside);
    // The depth is already known here, before a material has been asked of this image.
    EXPECT_EQ(one->m_StencilValue, 1);
    EXPECT_EQ(one->GetModifiedMaterial("UI/Default"),
              "Stencil(ref=1,op=keep,comp=notequal,colormask=rgba,read=1,write=0)/UI/Default");
    EXPECT_EQ(one->maskInteraction(), engine::MaskInteraction::Outside);
    EXPECT_EQ(two->m_StencilValue, 2);
    // With an empty base material the string ends at the stencil part, without the slash and name
    // seen for One.
    EXPECT_EQ(two->GetModifiedMaterial(""),
              "Stencil(ref=3,op=keep,comp=notequal,colormask=rgba,read=3,write=0)");
    // An image that is a mask itself draws with its base material.
    EXPECT_EQ(masked->GetModifiedMaterial("UI/Default"), "UI/Default");
    // Not taking part in masking: depth 0 once recalculated.
    two->maskable = false;
    // Set by hand so that the next GetModifiedMaterial works the depth out again with maskable
    // off.
    two->m_ShouldRecalculateStencil = true;
    EXPECT_EQ(two->GetModifiedMaterial("UI/Default"), "UI/Default");
    EXPECT_EQ(two->m_StencilValue, 0);

    // The one-mask overlay is drawn and hit only outside the 600 x 600 square.
    for (HoleImage* other : {plain, two, masked}) {
        other->SetRaycastTarget(false);
    }
    // The mask spans x 240 to 840 and y 660 to 1260. The point (700, 960) is inside it and must
    // hit nothing, while (100, 100) is outside and must hit One, the one image still taking
    // raycasts.
    EXPECT_EQ(rig.events->RaycastTop({700.0f, 960.0f}), nullptr);
    EXPECT_EQ(rig.events->RaycastTop({100.0f, 100.0f}), oneGo);
}

// The group moves to the mean position of itself and its descendants, while the descendants keep
// their place on screen. C is nested in A, so its offset from the group is 100 + 50 = 150.
TEST(ChildrenSizeFitterTest, RecentresOnItselfAndItsDescendantsWhoStayOnScreen) {
    CanvasRig rig;
    GameObject* group = RectNode(rig.canvasGo->transform(), "Group", {100.0f, 100.0f});
    auto* fitter = group->AddComponent<ChildrenSizeFitter>();
    GameObject* a = RectNode(group->transform(), "A", {10.0f, 10.0f}, {100.0f, 0.0f});
    GameObject* b = RectNode(group->transform(), "B", {10.0f, 10.0f}, {0.0f, 100.0f});
    GameObject* c = RectNode(a->transform(), "C", {10.0f, 10.0f}, {50.0f, 0.0f});
    // Taken before the call, as these screen rectangles are what the descendants must still have
    // after it.
    const engine::Rect before[] = {RectTransform::Of(a)->GetScreenRect(),
                                   RectTransform::Of(b)->GetScreenRect(),
                                   RectTransform::Of(c)->GetScreenRect()};
    const engine::Vec3 start = group->transform()->position();

    fitter->UpdateSize();
    // (0 + 100 + 0 + 150, 0 + 0 + 100 + 0) / 4 from where the group was.
    const engine::Vec3 moved = group->transform()->position() - start;
    EXPECT_NEAR(moved.x, 62.5f, 1e-3f);
    EXPECT_NEAR(moved.y, 25.0f, 1e-3f);
    GameObject* all[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        // C started under A, so this also checks that nested descendants end up as direct children
        // of the group.
        EXPECT_EQ(all[i]->transform()->parent(), group->transform()) << all[i]->name();
        const engine::Rect after = RectTransform::Of(all[i])->GetScreenRect();
        EXPECT_NEAR(after.x, before[i].x, 1e-3f) << all[i]->name();
        EXPECT_NEAR(after.y, before[i].y, 1e-3f) << all[i]->name();
    }
    EXPECT_EQ(group->transform()->parent(), rig.canvasGo->transform());
}

TEST(ChildrenSizeFitterTest, FitModesAreReadOnlyAndSetDirtyOnlyLogs) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("Fitter");
    auto* fitter = go->AddComponent<ChildrenSizeFitter>();
    fitter->m_VerticalFit = FitMode::MinSize;
    // Both setters are called with values that differ from what is read back below, so one that
    // took effect would fail the test. The vertical mode comes from the field written directly
    // above.
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    fitter->SetVerticalFit(FitMode::Unconstrained);
    EXPECT_EQ(fitter->horizontalFit(), FitMode::Unconstrained);
    EXPECT_EQ(fitter->verticalFit(), FitMode::MinSize);
    // Opened after the setters, so the single expected entry can come from SetDirty alone.
    engine::LogCapture log;
    fitter->SetDirty();
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "ChangeValue"));

    auto* interval = go->AddComponent<ChildeInterval>();
    EXPECT_EQ(interval->startPos, engine::Vec3(0.0f));
    EXPECT_EQ(interval->interval, engine::Vec3(0.0f));
    EXPECT_FALSE(interval->isStart);
}

}  // namespace

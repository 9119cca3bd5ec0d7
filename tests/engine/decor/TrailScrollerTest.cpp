/*
 * Drives a scroller sharing an object with a line renderer, first by calling Advance directly and
 * then through the runtime's ticks. The offset is state carried between steps, so each expected
 * value depends on the ones before it. The results are also read back from the material the line
 * draws with.
 */
#include "engine/decor/TrailScroller.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/graphics/LineRenderer.h"

namespace {

using engine::TrailScroller;

TEST(TrailScrollerTest, TheOffsetRunsWithTimeWrapsAndReachesTheStripsMaterial) {
    engine::Runtime rt;
    auto* go = engine::GameObject::Create("Trail");
    auto* line = go->AddComponent<engine::LineRenderer>();
    auto* scroll = go->AddComponent<TrailScroller>();
    scroll->speed = 0.75f;
    scroll->tiling = 2.0f;
    scroll->pattern = TrailScroller::Pattern::Chevrons;

    struct Step {
        float dt, offset;
    };
    // 0.75 repeats a second, wrapping at 1; a negative speed runs the other way.
    for (const Step& s : {Step{1.0f, 0.75f}, {1.0f, 0.5f}, {0.2f, 0.65f}, {4.0f, 0.65f}}) {
        scroll->Advance(s.dt);
        EXPECT_NEAR(scroll->offset(), s.offset, 1e-4f) << s.dt;
    }
    scroll->speed = -0.5f;
    scroll->Advance(1.5f);
    // From 0.65, minus 0.5 * 1.5, gives -0.1, which wraps up to 0.9.
    EXPECT_NEAR(scroll->offset(), 0.9f, 1e-4f);
    EXPECT_GE(scroll->offset(), 0.0f);
    EXPECT_LT(scroll->offset(), 1.0f);

    const engine::Material* m = line->DrawMaterial(0);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->GetFloat(TrailScroller::kOffsetProperty), 0.9f, 1e-4f);
    EXPECT_EQ(m->GetFloat(TrailScroller::kTilingProperty), 2.0f);
    // Chevrons must reach the material as 2, so renumbering the enum breaks this.
    EXPECT_EQ(m->GetFloat(TrailScroller::kPatternProperty), 2.0f);

    // In the game it follows scaled time: a paused game holds the pattern still.
    scroll->speed = 1.0f;
    engine::Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        rt.Tick(0.05f);
    }
    EXPECT_NEAR(scroll->offset(), 0.9f, 1e-4f);
    engine::Time::SetTimeScale(1.0f);
    // Two ticks add 2 * 0.05 to 0.9, landing on the wrap point.
    for (int i = 0; i < 2; ++i) {
        rt.Tick(0.05f);
    }
    EXPECT_NEAR(scroll->offset(), 0.0f, 1e-3f);
}

}  // namespace

/*
 * Drives tweens through a real Runtime with fixed frame steps and checks where shakes, scalings
 * and moves stand during their run and after it. A test starts a tween, ticks the runtime and
 * reads the transform, the handle or the service's active count. Nothing advances between ticks,
 * so step sizes are picked to make frames fall on known points of a tween. The tests also cover
 * the ways a tween can stop early: replacement, killing, destruction of its object and a scene
 * load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Runtime.h"
#include "engine/tween/Tween.h"
#include "support/VecMatchers.h"

using engine::Ease;
using engine::GameObject;
using engine::Runtime;
using engine::TweenHandle;
using engine::TweenService;
using engine::Vec3;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // Ticks enough whole frames to cover the given time, rounding up: 0.33 s at 60 frames per
    // second is 19.8, so 20 frames. The small subtraction stops float error from adding a frame
    // when the quotient lands just above a whole number, as 0.15 / 0.05 might.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
        for (int i = 0; i < frames; ++i) {
            rt.Tick(dt);
        }
    }
    TweenService& tweens() { return rt.GetService<TweenService>(); }

    Runtime rt;
};

// Records the local position of a shaking transform each frame until the shake ends.
std::vector<Vec3> RecordShake(Runtime& rt, engine::Transform* t, TweenHandle h, float dt) {
    std::vector<Vec3> path;
    // The frame cap keeps a shake that never ends from hanging the test. The position is read
    // after the tick, so the last entry is the one left by the frame that ended the shake. A
    // handle that is already inactive gives an empty path.
    for (int i = 0; i < 10000 && h.IsActive(); ++i) {
        rt.Tick(dt);
        path.push_back(t->localPosition());
    }
    return path;
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndEndsExactlyWhereItStarted) {
    const struct {
        float duration;
        Vec3 strength;
        int vibrato;
        float randomness;
        float dt;
    } cases[] = {
        {0.04f, Vec3(0.04f), 3, 90.0f, 1.0f / 60.0f},  // the footstep shake
        {1.0f, Vec3(0.5f, 0.2f, 0.0f), 10, 90.0f, 1.0f / 60.0f},
        {0.5f, Vec3(1.0f), 30, 180.0f, 0.1f},  // frames longer than a move
    };
    const Vec3 start(1.0f, 2.0f, 3.0f);
    for (const auto& c : cases) {
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetLocalPosition(start);
        const TweenHandle h = engine::Tween::ShakePosition(cam->transform(), c.duration, c.strength,
                                                           c.vibrato, c.randomness);
        const std::vector<Vec3> path = RecordShake(rt, cam->transform(), h, c.dt);
        ASSERT_FALSE(path.empty());
        float moved = 0.0f;
        // The last sample is left out because it must equal the start exactly and is checked on
        // its own below.
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const Vec3 offset = path[i] - start;
            for (int a = 0; a < 3; ++a) {
                // The limit holds per axis, not for the length of the offset. In the second case z
                // has strength 0 and so may not move beyond the tolerance.
                EXPECT_LE(std::abs(offset[a]), c.strength[a] + 1e-5f) << "axis " << a;
            }
            moved = std::max(moved, glm::length(offset));
        }
        EXPECT_GT(moved, 0.0f) << "duration " << c.duration;
        ExpectVecEq(path.back(), start, "end of shake");
        // The shake may overrun by at most one frame: 0.04 s at 60 frames per second allows three
        // frames (0.05 s) but not four (0.067 s).
        EXPECT_LE(path.size() * c.dt, c.duration + c.dt + 1e-4f);
        rt.Destroy(cam);
        // A tick of zero length gives the runtime a frame after Destroy without advancing time.
        rt.Tick(0.0f);
    }
}

TEST_F(TweenTest, ShakeAmplitudeFadesOutOnlyWhenAskedTo) {
    for (const bool fade : {true, false}) {
        // Several seeds keep the verdict from resting on one lucky random path.
        for (const std::uint32_t seed : {1u, 7u, 42u}) {
            rt.random().Seed(seed);
            GameObject* go = GameObject::Create("Shaken");
            const TweenHandle h =
                tweens().ShakePosition(go->transform(), 2.0f, Vec3(1.0f), 10, 90.0f, fade);
            const std::vector<Vec3> path = RecordShake(rt, go->transform(), h, 0.01f);
            const std::size_t quarter = path.size() / 4;
            float early = 0.0f;
            float late = 0.0f;
            // Compares the peaks of the first and last quarters, about 50 samples each of 200.
            // Lengths serve as offsets because the object shakes around the origin. The final
            // sample, back at the start, cannot raise the late peak.
            for (std::size_t i = 0; i < quarter; ++i) {
                early = std::max(early, glm::length(path[i]));
                late = std::max(late, glm::length(path[path.size() - 1 - i]));
            }
            if (fade) {
                EXPECT_LT(late, 0.35f * early) << "seed " << seed;
            } else {
                EXPECT_GT(late, 0.8f * early) << "seed " << seed;
            }
            rt.DestroyImmediate(go);
        }
    }
}

TEST_F(TweenTest, ShakeFollowsTheRuntimeSeed) {
    GameObject* go = GameObject::Create("Shaken");
    const auto shake = [&](std::uint32_t seed) {
        // Seeding has to come before the shake starts. The object is reused, so equal paths also
        // depend on the previous shake having returned it exactly to its start.
        rt.random().Seed(seed);
        return RecordShake(rt, go->transform(),
                           tweens().ShakePosition(go->transform(), 0.5f, Vec3(1.0f), 20), 0.02f);
    };
    const std::vector<Vec3> first = shake(5);
    EXPECT_EQ(shake(5), first);
    EXPECT_NE(shake(6), first);
}

TEST_F(TweenTest, ANewShakeReplacesTheOldOneFromTheOldStart) {
    const Vec3 start(0.0f, 1.0f, -4.0f);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetLocalPosition(start);
    int oldCompleted = 0;
    TweenHandle first = tweens().ShakePosition(cam->transform(), 1.0f, Vec3(0.5f), 10);
    first.OnComplete([&] { ++oldCompleted; });
    Run(0.33f);
    // Without a real displacement here, the return to the start checked below would prove nothing.
    ASSERT_NE(cam->transform()->localPosition(), start);

    const TweenHandle second = tweens().ShakePosition(cam->transform(), 0.3f, Vec3(0.5f), 10);
    // The old offset is undone at once, before any tick. Otherwise the second shake would take the
    // displaced position as its home and the camera would drift.
    ExpectVecEq(cam->transform()->localPosition(), start, "on replacing");
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(tweens().ActiveCount(), 1);

    RecordShake(rt, cam->transform(), second, 1.0f / 60.0f);
    ExpectVecEq(cam->transform()->localPosition(), start, "after the second shake");
    // Being replaced does not count as completing, so the old callback stays silent.
    EXPECT_EQ(oldCompleted, 0);
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, ScaleToFollowsItsEaseAndLandsOnTheTarget) {
    const struct {
        Ease ease;
        float atHalf;  // eased progress halfway through
    } cases[] = {{Ease::Linear, 0.5f},
                 {Ease::OutQuad, 0.75f},
                 {Ease::InQuad, 0.25f},
                 {Ease::InOutQuad, 0.5f}};
    for (const auto& c : cases) {
        GameObject* button = GameObject::Create("Button");
        button->transform()->SetLocalScale(Vec3(2.0f, 2.0f, 2.0f));
        int completed = 0;
        engine::Tween::ScaleTo(button->transform(), Vec3(0.0f, 1.0f, 4.0f), 0.2f, c.ease)
            .OnComplete([&] { ++completed; });
        // Two frames of 0.05 s land exactly on the middle of the 0.2 s tween. With OutQuad at 0.75
        // the scale is then (0.5, 1.25, 3.5).
        Run(0.1f, 0.05f);
        const Vec3 half = button->transform()->localScale();
        EXPECT_NEAR(half.x, 2.0f - 2.0f * c.atHalf, 1e-5f);
        EXPECT_NEAR(half.y, 2.0f - 1.0f * c.atHalf, 1e-5f);
        EXPECT_NEAR(half.z, 2.0f + 2.0f * c.atHalf, 1e-5f);
        EXPECT_EQ(completed, 0);
        // Runs well past the end, so a callback that fired again on later frames would push the
        // count above 1.
        Run(0.5f, 0.05f);
        ExpectVecEq(button->transform()->localScale(), Vec3(0.0f, 1.0f, 4.0f), "end");
        EXPECT_EQ(completed, 1);
        rt.DestroyImmediate(button);
    }
}

TEST_F(TweenTest, ATweenEndsQuietlyWhenItsObjectIsDestroyedMidway) {
    for (const bool immediate : {false, true}) {
        GameObject* button = GameObject::Create("Button");
        int completed = 0;
        const TweenHandle h = tweens().ScaleTo(button->transform(), Vec3(0.0f), 0.5f);
        // The callback holds a reference to a local of this loop pass, which lives until the
        // checks below are done.
        tweens().SetOnComplete(h, [&] { ++completed; });
        Run(0.2f);
        if (immediate) {
            rt.DestroyImmediate(button);
        } else {
            rt.Destroy(button);
        }
        // Continues beyond the 0.5 s the tween would have taken, so a late completion would be
        // caught.
        Run(1.0f);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(tweens().ActiveCount(), 0);
    }
}

TEST_F(TweenTest, KillStopsWhereItIsUnlessAskedToComplete) {
    for (const bool complete : {false, true}) {
        GameObject* go = GameObject::Create("Moved");
        int completed = 0;
        TweenHandle h =
            tweens().MoveLocalTo(go->transform(), Vec3(10.0f, 0.0f, 0.0f), 1.0f, Ease::Linear);
        h.OnComplete([&] { ++completed; });
        // Five frames of a linear one-second move to 10 put x near 2.5. A plain kill must leave it
        // there, while completing jumps to 10 and runs the callback.
        Run(0.25f, 0.05f);
        const Vec3 at = go->transform()->localPosition();
        ASSERT_GT(at.x, 0.0f);
        h.Kill(complete);
        Run(1.0f, 0.05f);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(completed, complete ? 1 : 0);
        ExpectVecEq(go->transform()->localPosition(), complete ? Vec3(10.0f, 0.0f, 0.0f) : at,
                    complete ? "completed" : "killed");
        // Asking for completion makes this the stricter check: a handle still connected to its
        // tween would raise the count.
        h.Kill(true);  // a dead handle does nothing
        EXPECT_EQ(completed, complete ? 1 : 0);
    }
}

TEST_F(TweenTest, TweensRunOnInactiveObjectsAndSurviveASceneLoad) {
    GameObject* row = GameObject::Create("Row");
    GameObject* button = GameObject::Create("Button", row->transform());
    tweens().ScaleTo(button->transform(), Vec3(0.0f), 0.2f);
    rt.Tick(0.1f);
    row->SetActive(false);  // the row hides while its last button is still shrinking
    Run(0.3f);
    ExpectVecEq(button->transform()->localScale(), Vec3(0.0f), "hidden button");

    // The scene builder adds nothing, so the object count at the end covers just what is created
    // after the load.
    rt.RegisterScene("Next", [](engine::Scene&) {});
    GameObject* old = GameObject::Create("Old");
    tweens().ScaleTo(old->transform(), Vec3(3.0f), 1.0f);
    rt.Tick(0.1f);
    ASSERT_TRUE(rt.LoadSceneNow("Next"));
    Run(0.2f);
    // Only about 0.3 s of the one-second tween has passed, so it cannot have finished by itself;
    // it went away with its object.
    EXPECT_EQ(tweens().ActiveCount(), 0);

    GameObject* fresh = GameObject::Create("Fresh");
    // A new tween after the load shows that the service is still being ticked.
    tweens().ScaleTo(fresh->transform(), Vec3(3.0f), 0.2f);
    Run(0.3f);
    ExpectVecEq(fresh->transform()->localScale(), Vec3(3.0f), "after the scene load");
    // The tweens' own driver never shows among the scene's objects.
    EXPECT_EQ(rt.activeScene().Objects().size(), 1u);
}

TEST_F(TweenTest, CompletionCallbacksMayStartManyMoreTweens) {
    std::vector<GameObject*> spawned;
    for (int i = 0; i < 40; ++i) {
        spawned.push_back(GameObject::Create("Spawned"));
    }
    GameObject* first = GameObject::Create("First");
    // The callback adds 40 tweens while the service is in the middle of its own update, so its
    // storage may grow at that moment. References into that storage must not be relied on across a
    // callback.
    tweens().ScaleTo(first->transform(), Vec3(0.0f), 0.1f).OnComplete([&] {
        for (GameObject* go : spawned) {
            tweens().ScaleTo(go->transform(), Vec3(5.0f), 0.1f, Ease::Linear);
        }
    });
    Run(0.1f, 0.05f);
    // The first tween ends on the second frame and is no longer counted, which leaves the 40 it
    // started.
    EXPECT_EQ(tweens().ActiveCount(), 40);
    // Tweens made during a frame start with the next one.
    EXPECT_EQ(spawned.front()->transform()->localScale(), Vec3(1.0f));
    // The new tweens need two frames of 0.05 s; the third is spare.
    Run(0.15f, 0.05f);
    for (GameObject* go : spawned) {
        ExpectVecEq(go->transform()->localScale(), Vec3(5.0f), "spawned");
    }
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

}  // namespace

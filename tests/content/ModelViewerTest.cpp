/*
 * Opens the model viewer scene and drives it as a user would, through key presses, and also
 * through direct calls to Show and ToggleWalk. The constructor does the shared work: it registers
 * the content, loads the scene, runs two frames and looks up the viewer. After that each test
 * changes the viewer's index or its walking state and reads back the object shown, the orbit
 * camera, the dust and the walk button.
 */
#include "content/ModelViewer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/GameContent.h"
#include "engine/Camera.h"
#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/decor/AnimationEventEffects.h"
#include "engine/decor/OrbitCamera.h"
#include "engine/graphics/Renderer.h"

namespace {

using content::ModelViewer;

class ModelViewerTest : public ::testing::Test {
protected:
    ModelViewerTest() {
        content::RegisterGameContent(rt);
        rt.LoadSceneNow(std::string(content::kModelViewerScene));
        Frames(2);
        // Stays null when the scene holds no viewer, which is why both tests assert it before
        // anything else.
        viewer = engine::FindObjectOfType<ModelViewer>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(1.0f / 60.0f);
        }
    }
    // Press and release both arrive before the next tick, so a tap this short must still count as
    // one step. The frames after it let the viewer react before the test reads it.
    void Tap(engine::KeyCode key) {
        engine::Input::Current().PressKey(key);
        engine::Input::Current().ReleaseKey(key);
        Frames(2);
    }

    // Declared before the runtime, so it is listening when the runtime is built and is destroyed
    // after it.
    engine::LogCapture log;
    engine::Runtime rt;
    ModelViewer* viewer = nullptr;
};

// Every kind, car and prop builds without a complaint and is framed in full.
TEST_F(ModelViewerTest, ShowsEveryAnimalCarAndPropInTheMiddleOfTheView) {
    ASSERT_NE(viewer, nullptr);
    const int n = static_cast<int>(viewer->items.size());
    // A floor of 29 entries. It is not an exact count, so adding models does not break the test.
    EXPECT_GE(n, 11 + 6 + 12);
    std::set<std::string> captions;
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < n; ++i) {
        // Each pass ends with one tap to the right, so the index has to keep step with the loop;
        // after the last pass it wraps to 0.
        ASSERT_EQ(viewer->index(), i);
        engine::GameObject* shown = viewer->shown();
        ASSERT_NE(shown, nullptr);
        std::vector<engine::Renderer*> renderers;
        shown->GetComponentsInChildren<engine::Renderer>(renderers, false);
        EXPECT_FALSE(renderers.empty()) << viewer->items[i].caption;
        const engine::OrbitCamera* orbit = camera->GetComponent<engine::OrbitCamera>();
        // Viewport coordinates run from 0 to 1, so the orbit target in the middle of the view
        // reads 0.5 both ways.
        const engine::Vec3 mid = camera->WorldToViewportPoint(orbit->target);
        EXPECT_NEAR(mid.x, 0.5f, 1e-3f);
        EXPECT_NEAR(mid.y, 0.5f, 1e-3f);
        EXPECT_GT(orbit->distance, orbit->minDistance);
        captions.insert(viewer->items[i].caption);
        Tap(engine::KeyCode::RightArrow);
    }
    // A set drops repeats, so equal sizes mean that no two entries share a caption.
    EXPECT_EQ(static_cast<int>(captions.size()), n);
    // Round again to the first; back from it to the last.
    EXPECT_EQ(viewer->index(), 0);
    Tap(engine::KeyCode::LeftArrow);
    EXPECT_EQ(viewer->index(), n - 1);
    EXPECT_TRUE(log.Problems().empty()) << log.Problems().front().text;
}

TEST_F(ModelViewerTest, AnAnimalWalksOnTheSpotAndRaisesItsDust) {
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->items[0].animal);
    Tap(engine::KeyCode::Space);
    EXPECT_TRUE(viewer->walking());
    // 120 frames are two seconds of walking.
    Frames(120);
    auto* dust = engine::FindObjectOfType<engine::AnimationEventEffects>();
    ASSERT_NE(dust, nullptr);
    EXPECT_GT(dust->spawned(), 8);
    Tap(engine::KeyCode::Space);
    EXPECT_FALSE(viewer->walking());
    // A car does not walk.
    viewer->Show(11);
    ASSERT_FALSE(viewer->items[11].animal);
    // Asking a car to walk is ignored and raises no error, and the button is hidden meanwhile;
    // going back to an animal shows it again.
    viewer->ToggleWalk();
    EXPECT_FALSE(viewer->walking());
    ASSERT_TRUE(viewer->walkButton);
    EXPECT_FALSE(viewer->walkButton->activeSelf());
    viewer->Show(0);
    EXPECT_TRUE(viewer->walkButton->activeSelf());
}

}  // namespace

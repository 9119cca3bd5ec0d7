#include "gameplay/ScreenSizeFit.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Camera at the origin looking along +z with a 60 degree view: at depth 10 it
// sees 2 * 10 * tan 30 = 11.547 m from bottom to top.
class ScreenSizeFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>()->SetFieldOfView(60.0f);
        GameObject* owner = GameObject::Create("Owner");
        owner->transform()->SetLocalScale(Vec3(2.0f));
        sign = GameObject::Create("Sign", owner->transform())->transform();
        fit = sign->gameObject()->AddComponent<ScreenSizeFit>();
        fit->worldHeight = 4.6f;
    }

    engine::Runtime rt;
    engine::Transform* sign = nullptr;
    ScreenSizeFit* fit = nullptr;
};

TEST_F(ScreenSizeFitTest, KeepsItsScreenHeightUnderTheTopPanelsAndInsideTheSides) {
    struct Case {
        const char* what;
        Vec3 local;
        float width;
        // Expected local scale and world position of the sign's centre.
        float scale;
        float x;
        float y;
    };
    // The 1080 x 1920 screen's top panels end at 1 - 540 / 1920 = 0.71875; at depth
    // 10 the camera sees 11.547 m by 6.495 m.
    const Case cases[] = {
        // 0.075 of 11.547 m = 0.866 m tall, over 4.6 units under a parent of scale 2.
        // Its top goes to 0.71875: centre at 0.68125, y = 0.18125 * 11.547 = 2.0929.
        {"in the middle at depth 10", {0, 0, 5}, 0.0f, 0.094133f, 0.0f, 2.0929f},
        // Twice as far: twice the scale to look the same, and twice as high.
        {"in the middle at depth 20", {0, 0, 10}, 0.0f, 0.188266f, 0.0f, 4.1858f},
        // At y = 5 its top would be at 0.9705 of the screen: it moves down to the line.
        {"high up at depth 10", {0, 2.5f, 5}, 0.0f, 0.094133f, 0.0f, 2.0929f},
        // Low down: it moves up to the line, out of the way of what is under it.
        {"below the middle", {0, -1, 5}, 0.0f, 0.094133f, 0.0f, 2.0929f},
        // 15 wide: 0.2174 of the screen's width each side of its centre. At x = 4 it
        // would run off the right edge; its centre comes in to 1 - 0.02 - 0.2174,
        // x = 0.2626 * 6.495 = 1.7057.
        {"off the right edge", {2, 0, 5}, 15.0f, 0.094133f, 1.7057f, 2.0929f},
        {"off the left edge", {-2, 0, 5}, 15.0f, 0.094133f, -1.7057f, 2.0929f},
        {"inside the sides", {0.5f, 0, 5}, 15.0f, 0.094133f, 1.0f, 2.0929f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sign->SetLocalPosition(c.local);
        // A fresh fit takes the placement it starts with as its own.
        rt.DestroyImmediate(fit);
        fit = sign->gameObject()->AddComponent<ScreenSizeFit>();
        fit->worldHeight = 4.6f;
        fit->worldWidth = c.width;
        rt.Tick(1.0f / 60.0f);
        EXPECT_NEAR(sign->localScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(sign->position().x, c.x, 1e-3f);
        EXPECT_NEAR(sign->position().y, c.y, 1e-3f);
        // Frame after frame it stays put rather than creeping.
        rt.Tick(1.0f / 60.0f);
        EXPECT_NEAR(sign->position().x, c.x, 1e-3f);
        EXPECT_NEAR(sign->position().y, c.y, 1e-3f);
    }
}

}  // namespace

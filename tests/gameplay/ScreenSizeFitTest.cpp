#include "gameplay/ScreenSizeFit.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Runtime.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Camera at the origin looking along +z with a 60 degree view: at depth 10 it
// sees 2 * 10 * tan 30 = 11.547 m from bottom to top.
class ScreenSizeFitTest : public ::testing::Test {
protected:
    void SetUp() override {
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

TEST_F(ScreenSizeFitTest, KeepsItsScreenHeightAndStaysBelowTheTopPanels) {
    struct Case {
        const char* what;
        Vec3 local;
        // Expected local scale and world height of the sign's centre.
        float scale;
        float y;
    };
    const Case cases[] = {
        // 0.075 of 11.547 m = 0.866 m tall, over 4.6 units under a parent of scale 2.
        {"in the middle at depth 10", {0, 0, 5}, 0.094133f, 0.0f},
        // Twice as far: twice the scale to look the same.
        {"in the middle at depth 20", {0, 0, 10}, 0.188266f, 0.0f},
        // At y = 5 its top would be at 0.9705 of the screen; it moves down until the
        // top is at 0.74: centre at 0.7025, y = (0.7025 - 0.5) * 11.547 = 2.338.
        {"high up at depth 10", {0, 2.5f, 5}, 0.094133f, 2.3383f},
        // Low enough already: left where it was put.
        {"a little above the middle", {0, 1, 5}, 0.094133f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sign->SetLocalPosition(c.local);
        // A fresh fit takes the placement it starts with as its own.
        rt.DestroyImmediate(fit);
        fit = sign->gameObject()->AddComponent<ScreenSizeFit>();
        fit->worldHeight = 4.6f;
        rt.Tick(1.0f / 60.0f);
        EXPECT_NEAR(sign->localScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(sign->position().y, c.y, 1e-3f);
        // Frame after frame it stays put rather than creeping down.
        rt.Tick(1.0f / 60.0f);
        EXPECT_NEAR(sign->position().y, c.y, 1e-3f);
    }
}

}  // namespace

/*
 * Runs a DepthTextureSwitch beside a Camera and checks which depth mode the camera asks for as
 * device support, the wanted flag and the enabled state change. Each test sets the support first,
 * adds the switch, then ticks a frame before reading the mode. Support is static and outlives the
 * objects, so the fixture saves it on entry and puts it back on exit.
 */
#include "engine/decor/DepthTextureSwitch.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Runtime.h"

namespace {

using engine::DepthTextureMode;
using engine::DepthTextureSwitch;

class DepthTextureSwitchTest : public ::testing::Test {
protected:
    DepthTextureSwitchTest() : was_(DepthTextureSwitch::DeviceSupport()) {
        go = engine::GameObject::Create("Main Camera");
        camera = go->AddComponent<engine::Camera>();
    }
    ~DepthTextureSwitchTest() override { DepthTextureSwitch::SetDeviceSupport(was_); }
    void Frame() { rt.Tick(1.0f / 60.0f); }

    engine::Runtime rt;
    engine::GameObject* go;
    engine::Camera* camera;
    bool was_;
};

TEST_F(DepthTextureSwitchTest, FallsBackToNoDepthWhereTheDeviceHasNone) {
    DepthTextureSwitch::SetDeviceSupport(false);
    auto* depth = go->AddComponent<DepthTextureSwitch>();
    Frame();
    EXPECT_EQ(camera->depthTextureMode(), DepthTextureMode::None);
    EXPECT_FALSE(depth->active());

    // The renderer finds depth after the scene was built: the camera asks from then on.
    DepthTextureSwitch::SetDeviceSupport(true);
    Frame();
    EXPECT_EQ(camera->depthTextureMode(), DepthTextureMode::Depth);
    EXPECT_TRUE(depth->active());

    // And gives it up when GL refuses it later.
    DepthTextureSwitch::SetDeviceSupport(false);
    Frame();
    EXPECT_EQ(camera->depthTextureMode(), DepthTextureMode::None);
}

TEST_F(DepthTextureSwitchTest, OffWhenUnwantedOrDisabledAndLeavesOtherModesAlone) {
    DepthTextureSwitch::SetDeviceSupport(true);
    auto* depth = go->AddComponent<DepthTextureSwitch>();
    Frame();
    ASSERT_EQ(camera->depthTextureMode(), DepthTextureMode::Depth);
    depth->wanted = false;
    Frame();
    EXPECT_EQ(camera->depthTextureMode(), DepthTextureMode::None);
    depth->wanted = true;
    // Brings the depth request back, so that the disable below has something to clear.
    Frame();
    // No frame runs before the check: disabling must drop the request at once, without waiting for
    // a tick.
    depth->SetEnabled(false);
    EXPECT_EQ(camera->depthTextureMode(), DepthTextureMode::None);

    // A mode someone else set is not the switch's to clear.
    DepthTextureSwitch::SetDeviceSupport(false);
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Camera>();
    // The mode is set before the switch is added, and with support off the switch stays inactive,
    // so DepthNormals has to survive the frame.
    other->SetDepthTextureMode(DepthTextureMode::DepthNormals);
    auto* idle = other->gameObject()->AddComponent<DepthTextureSwitch>();
    Frame();
    EXPECT_FALSE(idle->active());
    EXPECT_EQ(other->depthTextureMode(), DepthTextureMode::DepthNormals);
}

}  // namespace

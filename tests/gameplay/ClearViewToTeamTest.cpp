#include "gameplay/ClearViewToTeam.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "framework/LogicNodeMgr.h"
#include "gameplay/CameraCenter.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// A finish line at z = 40 with its arch, a rig that follows a team, and the main
// camera hung from the rig.
class ClearViewToTeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject::Create("LogicNodeMgr")->AddComponent<LogicNodeMgr>();
        GameObject* rig = GameObject::Create("CameraCenter");
        GameObject* show = GameObject::Create("ShowPoint", rig->transform());
        camera = GameObject::Create("Main Camera", show->transform());
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        center = rig->AddComponent<CameraCenter>();
        team = GameObject::Create("TirggerArea")->transform();
        center->Initialization(team);

        GameObject* line = GameObject::Create("TargetLine");
        line->transform()->SetPosition(Vec3(0.0f, 0.0f, 40.0f));
        arch = GameObject::Create("Arch", line->transform());
        line->AddComponent<ClearViewToTeam>()->blocker = arch;
    }

    engine::Runtime rt;
    GameObject* camera = nullptr;
    CameraCenter* center = nullptr;
    engine::Transform* team = nullptr;
    GameObject* arch = nullptr;
};

TEST_F(ClearViewToTeamTest, TheArchIsHiddenExactlyWhileItStandsBetweenCameraAndTeam) {
    const struct {
        float cameraZ;
        float teamZ;
        bool shown;
    } cases[] = {
        {20.0f, 12.0f, true},   // both before the line: the arch is behind the camera
        {47.0f, 38.0f, false},  // the camera has passed the line, the team not yet
        {52.0f, 41.0f, true},   // the team has crossed too: the arch stands behind it
        {30.0f, 45.0f, false},  // looking forwards past the arch at a team beyond it
        {47.0f, 12.0f, false}, {39.0f, 38.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "camera " << c.cameraZ << ", team " << c.teamZ);
        camera->transform()->SetPosition(Vec3(4.0f, 3.0f, c.cameraZ));
        team->SetPosition(Vec3(0.0f, 0.0f, c.teamZ));
        rt.Tick(1.0f / 60.0f);
        EXPECT_EQ(c.shown, arch->activeSelf());
    }
}

TEST_F(ClearViewToTeamTest, WithoutARigToFollowTheArchShowsAgain) {
    camera->transform()->SetPosition(Vec3(4.0f, 3.0f, 47.0f));
    team->SetPosition(Vec3(0.0f, 0.0f, 38.0f));
    rt.Tick(1.0f / 60.0f);
    ASSERT_FALSE(arch->activeSelf());
    engine::Destroy(center);
    rt.Tick(1.0f / 60.0f);
    rt.Tick(1.0f / 60.0f);
    EXPECT_TRUE(arch->activeSelf());
}

}  // namespace

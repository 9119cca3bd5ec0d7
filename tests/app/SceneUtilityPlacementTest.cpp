/*
 * Checks how helper components behave once they are placed in the real game scene: the walkable
 * area of the scenery, the rule that shows a single lava pool, and the constraint that keeps the
 * car from tipping. The fixture loads level 8 through a script, and the tests then reach into live
 * objects through the scene and player singletons. Frames advance only when a script asks for
 * them, so a change made from C++ is followed by a short script before its effect is read.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "gameplay/Car.h"
#include "gameplay/GameScene.h"
#include "gameplay/LimitObjectShow.h"
#include "gameplay/NavMeshAgentUtil.h"
#include "gameplay/ObjectsClassify.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/RigiBodyConstraints.h"
#include "support/GameHarness.h"

namespace {

// Level 8 of the shipped tables is the volcano block, with its lava pools.
class SceneUtilityPlacementTest : public ::testing::Test {
protected:
    // The level is a saved value, so it takes the reload to bring it into play, and the wait gives
    // the scene time to set itself up.
    SceneUtilityPlacementTest() {
        game.Open();
        game.Run("set GameLevel int 8\nreload\nwait 0.5\n");
    }
    // Looked up afresh on each call, because a reload or a scenery switch replaces the block and
    // an earlier pointer would then refer to the old one.
    engine::GameObject* Scenery() { return GameScene::Instance()->bgScene.Get(); }

    GameHarness game;
};

TEST_F(SceneUtilityPlacementTest, AnAgentCanWalkTheRunwayButNotOffIt) {
    engine::GameObject* scenery = Scenery();
    ASSERT_NE(scenery, nullptr);
    ASSERT_NE(scenery->GetComponent<engine::NavMeshSurface>(), nullptr);
    engine::GameObject* walker = engine::GameObject::Create("Walker");
    walker->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    auto* agent = walker->AddComponent<engine::NavMeshAgent>();
    EXPECT_TRUE(NavMeshAgentUtil::IsCanArrive_NavMeshAgent(agent, {2.5f, 0.0f, 170.0f}));
    // The ground beside the runway is no place to walk to.
    EXPECT_FALSE(NavMeshAgentUtil::IsCanArrive_NavMeshAgent(agent, {8.0f, 0.0f, 20.0f}));
    // Setting an unreachable destination still succeeds: the path is only Partial and the goal is
    // pulled to the nearest edge, here from x = 8 to x = 3. Callers that need the exact spot must
    // therefore ask IsCanArrive first.
    ASSERT_TRUE(agent->SetDestination({8.0f, 0.0f, 20.0f}));
    EXPECT_EQ(agent->pathStatus(), engine::NavPathStatus::Partial);
    EXPECT_FLOAT_EQ(agent->destination().x, 3.0f);
}

TEST_F(SceneUtilityPlacementTest, OneLavaPoolIsOnShowAtATime) {
    engine::GameObject* scenery = Scenery();
    ASSERT_NE(scenery, nullptr);
    std::vector<LimitObjectShow*> limits;
    // Passing true takes in inactive objects too. Without it the hidden pools would be missed and
    // the count below would prove nothing.
    scenery->GetComponentsInChildren(limits, true);
    ASSERT_GE(limits.size(), 2u) << "the volcano block should have several lava pools";
    int shown = 0;
    for (const LimitObjectShow* l : limits) {
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(l->gameObject()->name().rfind("LavaPool_", 0), 0u) << l->gameObject()->name();
        shown += l->gameObject()->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

// However the volcano block comes on screen again (the debug panel's scenery switch
// from another block or round from itself, or a retry that reloads the scene while
// the old block is still there), it shows one lava pool, at once and seconds on. The
// block switched away from may show a pool of its own until its end-of-frame removal.
TEST_F(SceneUtilityPlacementTest, AVolcanoBlockPlacedAgainShowsOneLavaPool) {
    // Level 7 arrives at the volcano from another block, once with a pool planted on the block
    // being left. Level 8 is tried by switching round until the volcano returns, and by reloading
    // alone.
    const struct {
        int level;
        bool switchScenery;
        bool poolOnOldBlock;
    } cases[] = {{7, true, false}, {7, true, true}, {8, true, false}, {8, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.level << (c.switchScenery ? ", switch" : "")
                     << (c.poolOnOldBlock ? ", pool on the old block" : ""));
        // The second reload is the retry. Only two frames follow it, so the check begins soon
        // after the new scene appears.
        std::istringstream level("set GameLevel int " + std::to_string(c.level) +
                                 "\nreload\nwait 0.5\nreload\nframes 2\n");
        ASSERT_EQ(game.runner().Run(level), 0) << game.err.str();
        ASSERT_NE(Scenery(), nullptr);
        if (c.poolOnOldBlock) {
            engine::GameObject* pool =
                engine::GameObject::Create("LavaPool_old", Scenery()->transform());
            // Kept inactive while it is put together, so that both components have their type
            // names before the pool goes on show.
            pool->SetActive(false);
            pool->AddComponent<ObjectsClassify>()->typeName = "LavaPool";
            pool->AddComponent<LimitObjectShow>()->type = "LavaPool";
            pool->SetActive(true);
            ASSERT_TRUE(pool->activeInHierarchy());
        }
        std::vector<LimitObjectShow*> limits;
        if (!c.switchScenery) {
            Scenery()->GetComponentsInChildren(limits, true);
        }
        // Limits starts empty in the switching cases, so at least one switch is made even when the
        // volcano is already up. The frame after each switch lets it take effect, and the 12 tries
        // keep a missing volcano block from looping for ever.
        for (int i = 0; i < 12 && limits.empty(); ++i) {
            GameScene::Instance()->GMSwitchBg();
            std::istringstream frame("frames 1\n");
            ASSERT_EQ(game.runner().Run(frame), 0);
            Scenery()->GetComponentsInChildren(limits, true);
        }
        ASSERT_GE(limits.size(), 2u);
        // Both rounds read the pools collected above, first after one frame and then 3 s later, so
        // a pool that appears or vanishes late is caught as well.
        for (const char* after : {"frames 1\n", "wait 3\n"}) {
            std::istringstream wait(after);
            ASSERT_EQ(game.runner().Run(wait), 0);
            int shown = 0;
            for (const LimitObjectShow* l : limits) {
                shown += l->gameObject()->activeSelf() ? 1 : 0;
            }
            EXPECT_EQ(shown, 1) << after;
        }
    }
}

TEST_F(SceneUtilityPlacementTest, TheCarStaysUpright) {
    Car* car = PlayerCtrl::Instance()->CurCar();
    ASSERT_NE(car, nullptr);
    auto* upright = car->GetComponent<RigiBodyConstraints>();
    ASSERT_NE(upright, nullptr);
    EXPECT_TRUE(upright->freezeRotation.x);
    EXPECT_FALSE(upright->freezeRotation.y);
    EXPECT_TRUE(upright->freezeRotation.z);
    engine::Transform* t = car->transform();
    const engine::Vec3 start = t->localEulerAngles();
    // Tips the car on all three axes at once. After one frame x and z must be back at their start,
    // while the 30 degrees about y must stay, as the car has to be able to turn.
    t->SetLocalEulerAngles(start + engine::Vec3(15.0f, 30.0f, -10.0f));
    std::istringstream script("frames 1\n");
    ASSERT_EQ(game.runner().Run(script), 0);
    const engine::Vec3 e = t->localEulerAngles();
    EXPECT_NEAR(e.x, start.x, 1e-3f);
    EXPECT_NEAR(e.z, start.z, 1e-3f);
    // The sum is wrapped to match an angle kept below 360: a start of 350 would give 380, so 20.
    EXPECT_NEAR(e.y, std::fmod(start.y + 30.0f, 360.0f), 1e-3f);
}

}  // namespace

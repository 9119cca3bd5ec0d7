/*
 * Tests small scene helpers, each in a live Runtime whose frames are ticked by hand. The first
 * tests cover a class-wide registry of objects by type and the component that keeps one shown
 * object per type by reading it, so the registry is emptied before each of them. The others change
 * an object's fields, run a frame and look at the result, or call a static helper directly. Where
 * timing matters, the frame counts are chosen to fall just before or after the moment tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "gameplay/LimitObjectShow.h"
#include "gameplay/NavMeshAgentUtil.h"
#include "gameplay/ObjectsClassify.h"
#include "gameplay/RigiBodyConstraints.h"
#include "gameplay/SignUtil.h"
#include "gameplay/TransferChildren.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// At the default step 60 frames make one second, which is how the tests below count time.
void Frames(engine::Runtime& rt, int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
        rt.Tick(dt);
    }
}

// An object set up like a template's: fields first, then woken by activation.
GameObject* Classified(const std::string& name, const std::string& type, bool limited,
                       bool active = true) {
    // The object registers and checks its limit only on waking, so the type has to be set before
    // that; with active false it stays asleep until a test activates it.
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    go->AddComponent<ObjectsClassify>()->typeName = type;
    if (limited) {
        go->AddComponent<LimitObjectShow>()->type = type;
    }
    go->SetActive(active);
    return go;
}

// The registry is class-wide: every test starts from an empty one.
class ObjectsClassifyTest : public ::testing::Test {
protected:
    void SetUp() override { ObjectsClassify::ClearRegistry(); }
};
using LimitObjectShowTest = ObjectsClassifyTest;

TEST_F(ObjectsClassifyTest, TheRegistryListsEachObjectOnceAndHandsOutItsOwnLists) {
    engine::Runtime rt;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    EXPECT_TRUE(ObjectsClassify::AttachObject("Tree", a));
    EXPECT_FALSE(ObjectsClassify::AttachObject("Tree", a));
    const ObjectsClassify::ObjectListPtr trees = ObjectsClassify::GetObjects("Tree");
    ASSERT_EQ(trees->size(), 1u);
    // The same list: a later registration shows in it.
    EXPECT_TRUE(ObjectsClassify::AttachObject("Tree", b));
    ASSERT_EQ(trees->size(), 2u);
    EXPECT_EQ((*trees)[1].Get(), b);
    // One object may be of several types.
    EXPECT_TRUE(ObjectsClassify::AttachObject("Rock", a));

    // An unknown type gets an empty list of its own that later registrations skip.
    const ObjectsClassify::ObjectListPtr lamps = ObjectsClassify::GetObjects("Lamp");
    EXPECT_TRUE(lamps->empty());
    EXPECT_TRUE(ObjectsClassify::AttachObject("Lamp", a));
    EXPECT_TRUE(lamps->empty());
    // The list handed out for an unknown type is not kept in the registry, so a caller has to ask
    // again to see objects registered since.
    EXPECT_EQ(ObjectsClassify::GetObjects("Lamp")->size(), 1u);
}

TEST_F(ObjectsClassifyTest, TheComponentRegistersWhenCreatedAndAnyDestroyedOneClearsEveryType) {
    engine::Runtime rt;
    GameObject* pine = Classified("Pine", "Tree", false);
    Classified("Palm", "Tree", false);
    Classified("Stone", "Rock", false);
    ASSERT_EQ(ObjectsClassify::GetObjects("Tree")->size(), 2u);
    EXPECT_EQ(ObjectsClassify::GetObjects("Tree")->front().Get(), pine);
    ASSERT_EQ(ObjectsClassify::GetObjects("Rock")->size(), 1u);

    // Only the pine is destroyed, yet the palm and the stone, both still alive, drop out of the
    // registry too. The frame gives the destroy time to take effect before the registry is read.
    engine::Destroy(pine);
    Frames(rt, 1);
    EXPECT_TRUE(ObjectsClassify::typeObjectsDic().empty());
    EXPECT_TRUE(ObjectsClassify::GetObjects("Rock")->empty());
}

TEST_F(LimitObjectShowTest, TheFirstShownStaysAndALaterOneHidesItselfAtOnce) {
    engine::Runtime rt;
    GameObject* first = Classified("First", "Windmill", true);
    GameObject* second = Classified("Second", "Windmill", true, false);
    EXPECT_TRUE(first->activeSelf());

    // No frame runs between this call and the check, so the second object has to hide itself
    // inside SetActive.
    second->SetActive(true);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_TRUE(first->activeSelf());

    // Hiding the first does not bring the second back...
    first->SetActive(false);
    // 90 frames are 1.5 seconds, longer than the one-second check, so a check has had its chance
    // to bring the second back.
    Frames(rt, 90);
    EXPECT_FALSE(second->activeSelf());
    // ...until it is activated again, and then it stays.
    second->SetActive(true);
    // 2.5 seconds take in two of its own checks, and neither finds another shown object of the
    // type.
    Frames(rt, 150);
    EXPECT_TRUE(second->activeSelf());
}

TEST_F(LimitObjectShowTest, AShownObjectGivesWayWithinASecondToOneThatDoesNotHideItself) {
    engine::Runtime rt;
    GameObject* limited = Classified("Limited", "Windmill", true);
    // Its check runs once a second from when it became active.
    Frames(rt, 30);
    // This one has no LimitObjectShow, so it never hides itself; it appears half a second into the
    // limited object's first period.
    Classified("Plain", "Windmill", false);
    // 30 + 20 frames are 0.83 seconds, still before the first check; the 15 that follow make 1.08
    // seconds, just past it.
    Frames(rt, 20);
    EXPECT_TRUE(limited->activeSelf());
    Frames(rt, 15);
    EXPECT_FALSE(limited->activeSelf());
}

TEST_F(LimitObjectShowTest, AnObjectHiddenWithItsParentDoesNotCountAsShown) {
    engine::Runtime rt;
    GameObject* holder = GameObject::Create("Holder");
    GameObject* first = Classified("First", "Windmill", true);
    first->transform()->SetParent(holder->transform());
    // Only the parent is switched off: the first object's own activeSelf stays true, so the limit
    // has to judge by whether the object is active in the hierarchy.
    holder->SetActive(false);
    GameObject* second = Classified("Second", "Windmill", true);
    EXPECT_TRUE(second->activeSelf());
    // 70 frames are 1.17 seconds, enough for the second object's first timed check as well as the
    // one on waking.
    Frames(rt, 70);
    EXPECT_TRUE(second->activeSelf());
}

TEST(RigiBodyConstraintsTest, HeldAxesReturnToTheirStartEveryFrameAndFreeOnesKeepMoving) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("Body");
    go->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    go->transform()->SetLocalEulerAngles({10.0f, 20.0f, 0.0f});
    auto* c = go->AddComponent<RigiBodyConstraints>();
    c->freezePosition.y = true;
    c->freezeRotation.x = true;
    // The start values are taken by the end of this frame, so it has to run before the object is
    // moved.
    Frames(rt, 1);
    EXPECT_EQ(c->startPosition, Vec3(1.0f, 2.0f, 3.0f));

    go->transform()->SetLocalPosition({4.0f, 5.0f, 6.0f});
    go->transform()->SetLocalEulerAngles({40.0f, 50.0f, 0.0f});
    Frames(rt, 1);
    const Vec3 p = go->transform()->localPosition();
    // Only y is frozen: it goes back from 5 to 2, while x and z keep their new 4 and 6.
    EXPECT_EQ(p, Vec3(4.0f, 2.0f, 6.0f));
    const Vec3 e = go->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 50.0f, 1e-3f);

    // New start values from where it is now.
    go->transform()->SetLocalPosition({7.0f, 8.0f, 9.0f});
    // Taken at (7, 8, 9), so after the move to zero the frozen y returns to 8 rather than to the
    // first start's 2.
    c->ResetStartValue();
    go->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    Frames(rt, 1);
    EXPECT_EQ(go->transform()->localPosition(), Vec3(0.0f, 8.0f, 0.0f));
}

// A source with one child per name, in the given order, an empty target, and the tool on the
// source. The tool's prefix and start flag are left for each test to set.
struct TransferRig {
    TransferRig(const std::vector<std::string>& names) {
        source = GameObject::Create("Source");
        target = GameObject::Create("Target");
        for (const std::string& n : names) {
            GameObject::Create(n, source->transform());
        }
        tool = source->AddComponent<TransferChildren>();
        tool->transferTarget = target;
    }
    // Names come in child order, so comparing them also checks that a transfer keeps the order on
    // both sides.
    std::vector<std::string> Names(GameObject* go) const {
        std::vector<std::string> out;
        for (int i = 0; i < go->transform()->childCount(); ++i) {
            out.push_back(go->transform()->GetChild(i)->gameObject()->name());
        }
        return out;
    }
    GameObject* source = nullptr;
    GameObject* target = nullptr;
    TransferChildren* tool = nullptr;
};

TEST(TransferChildrenTest, MovesExactlyTheChildrenWithThePrefixOncePerRequest) {
    engine::Runtime rt;
    engine::LogCapture log;
    // Near misses stand among the matches: "tree_2" differs in case, "Tre" is shorter than the
    // prefix, and "Tree" is the prefix itself.
    TransferRig rig({"Tree", "Bush", "Tree_1", "tree_2", "Tre", "TreeHouse"});
    rig.tool->childName = "Tree";
    Frames(rt, 1);
    EXPECT_EQ(rig.target->transform()->childCount(), 0);  // nothing asked yet

    rig.tool->isStart = true;
    Frames(rt, 1);
    // The tool clears the flag itself, which makes each request run once.
    EXPECT_FALSE(rig.tool->isStart);
    EXPECT_EQ(rig.Names(rig.target), (std::vector<std::string>{"Tree", "Tree_1", "TreeHouse"}));
    EXPECT_EQ(rig.Names(rig.source), (std::vector<std::string>{"Bush", "tree_2", "Tre"}));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info,
                        "转移成功!  本次转移了名称前缀为 Tree, 一共转移了 3个对象，分别："
                        "Tree;Tree_1;TreeHouse;"));

    // With nothing left to match it still reports, with none moved.
    log.Clear();
    rig.tool->isStart = true;
    // Two frames but one message expected: a flag left set would report again in the second frame.
    Frames(rt, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Info,
                        "转移成功!  本次转移了名称前缀为 Tree, 一共转移了 0个对象，分别："),
              1);
}

TEST(TransferChildrenTest, AnEmptyPrefixMovesNothingAndSaysSo) {
    engine::Runtime rt;
    engine::LogCapture log;
    TransferRig rig({"Tree", "Bush"});
    rig.tool->isStart = true;
    Frames(rt, 1);
    EXPECT_FALSE(rig.tool->isStart);
    // Every name starts with the empty string, so without a check of its own an empty prefix would
    // move both children.
    EXPECT_EQ(rig.source->transform()->childCount(), 2);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "子对象名称为空，转移失败！！"));
}

// The runway of a level: a strip 6 m wide in 10 m pieces, and a pen beside it
// that nothing joins.
struct NavRig {
    NavRig() {
        GameObject* ground = GameObject::Create("Ground");
        auto* surface = ground->AddComponent<engine::NavMeshSurface>();
        // The pieces start at z = 0, 10 and 20 and share their end edges, so together they make
        // one walkable strip from z = 0 to 30.
        for (int i = 0; i < 3; ++i) {
            const float z = 10.0f * static_cast<float>(i);
            surface->AddPolygon({{-3, 0, z}, {3, 0, z}, {3, 0, z + 10}, {-3, 0, z + 10}});
        }
        // The pen starts at x = 10, 7 m from the strip's edge at x = 3, so no path leads across.
        surface->AddPolygon({{10, 0, 0}, {14, 0, 0}, {14, 0, 4}, {10, 0, 4}});
        GameObject* walker = GameObject::Create("Walker");
        agent = walker->AddComponent<engine::NavMeshAgent>();
        agent->stoppingDistance = 0.5f;
    }
    // As a member it is built before the constructor body runs, so the objects made there already
    // have a runtime.
    engine::Runtime rt;
    engine::NavMeshAgent* agent = nullptr;
};

TEST(NavMeshAgentUtilTest, ArrivalNeedsACompletePathAndSwitchesTheAgentOn) {
    NavRig rig;
    // Switched off first, so the first case shows that asking turns the agent on.
    rig.agent->SetEnabled(false);
    struct Case {
        const char* what;
        Vec3 target;
        bool arrives;
    };
    // The pen's target lies on the mesh but cannot be reached, and z = 40 is 10 m beyond the
    // strip's end; both must answer false.
    const Case cases[] = {
        {"down the runway", {2.0f, 0.0f, 28.0f}, true},
        {"the pen beside it", {12.0f, 0.0f, 2.0f}, false},
        {"past the end", {0.0f, 0.0f, 40.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NavMeshAgentUtil::IsCanArrive_NavMeshAgent(rig.agent, c.target), c.arrives)
            << c.what;
        EXPECT_TRUE(rig.agent->enabled());
        // Asking moves nothing.
        EXPECT_FALSE(rig.agent->hasPath());
    }
    // Now the agent itself stands off the mesh, 5 m before the strip, so even the target that was
    // reachable above fails.
    rig.agent->transform()->SetPosition({0.0f, 0.0f, -5.0f});
    EXPECT_FALSE(NavMeshAgentUtil::IsCanArrive_NavMeshAgent(rig.agent, {2.0f, 0.0f, 28.0f}));
    EXPECT_FALSE(NavMeshAgentUtil::IsCanArrive_NavMeshAgent(nullptr, {2.0f, 0.0f, 28.0f}));
}

TEST(NavMeshAgentUtilTest, StoppedMeansCloserToTheDestinationThanTheStoppingDistance) {
    NavRig rig;
    // The distance is measured to the agent's destination, so one has to be set before asking.
    ASSERT_TRUE(rig.agent->SetDestination({0.0f, 0.0f, 20.0f}));
    struct Case {
        Vec3 position;
        bool stopped;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 19.6f}, true},
        {{0.3f, 0.0f, 20.0f}, true},
        // Half a metre away exactly is not closer.
        {{0.0f, 0.0f, 20.5f}, false},
        {{0.0f, 0.0f, 19.5f}, false},
        {{0.0f, 0.0f, 0.0f}, false},
    };
    // The agent never moves: the distance runs from the position passed in. From z = 19.6 it is
    // 0.4, under the 0.5 stopping distance; from 19.5 it is exactly 0.5, which must not count.
    for (const Case& c : cases) {
        EXPECT_EQ(NavMeshAgentUtil::IsStop_NavMeshAgent(rig.agent, c.position), c.stopped)
            << c.position.x << " " << c.position.z;
    }
    EXPECT_FALSE(NavMeshAgentUtil::IsStop_NavMeshAgent(nullptr, Vec3(0.0f)));
}

TEST(SignUtilTest, ASignIsATintedSphereThatNothingHits) {
    engine::Runtime rt;
    GameObject* sign =
        SignUtil::ShowSign({1.0f, 2.0f, 3.0f}, Vec3(0.5f), engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->transform()->position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(sign->transform()->localScale(), Vec3(0.5f));
    auto* renderer = sign->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material()->color(), (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // No collider and a disabled one are both accepted, as either keeps the sign out of hits.
    const auto* shape = sign->GetComponent<engine::Collider>();
    EXPECT_TRUE(shape == nullptr || !shape->enabled());
}

}  // namespace

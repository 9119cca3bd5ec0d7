/*
 * Drives the pool manager and a pool named "Fx" inside a live runtime: copies are taken, handed
 * back, and checked for reuse, capacity, timed return and recovery after outside destruction. The
 * fixture registers a template with one child, creates the pool and gives it that template, in
 * that order, before a test body runs. Time passes through explicit ticks, so countdowns and
 * destruction advance when a test asks for it.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "framework/ObjectInfo.h"
#include "framework/ObjectPoolManager.h"

using engine::GameObject;

namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::Current().RegisterTemplate(
            "Items/Fx", [](GameObject& root) { GameObject::Create("Burst", root.transform()); });
        pool = mgr().CreateObjectPool<ObjectPool>("Fx");
        pool->SetTemplateObject(engine::Resources::Current().Load<engine::Template>("Items/Fx"));
    }
    ObjectPoolManager& mgr() { return ObjectPoolManager::instance(); }
    // Steps in tenths of a second. The small margin keeps float error in the running sum from
    // adding a tick, so Wait(1.0f) makes exactly ten.
    void Wait(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) {
            rt.Tick(0.1f);
        }
    }

    engine::Runtime rt;
    ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, PoolsLiveUnderTheirRootAndAreMadeOnce) {
    ASSERT_NE(mgr().RootPoolTrans(), nullptr);
    EXPECT_EQ(mgr().RootPoolTrans()->gameObject()->name(), "ObjcetPoolManager");
    EXPECT_EQ(mgr().CreateObjectPool<ObjectPool>("Fx"), pool);
    EXPECT_EQ(mgr().RootPoolTrans()->childCount(), 1);
    EXPECT_TRUE(mgr().IsContainsPool("Fx"));
    // An unknown pool name gives null on taking and is tolerated on returning, even with a null
    // object.
    EXPECT_EQ(mgr().GetSceneObject("Nope", 1.0f), nullptr);
    mgr().RemoveSceneObject("Nope", nullptr, true);
}

TEST_F(ObjectPoolTest, ReturnedCopyIsReusedAndPlacedWhereAsked) {
    GameObject* a = mgr().GetSceneObject("Fx", {1, 2, 3}, {0, 90, 0}, 0.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FLOAT_EQ(a->transform()->position().z, 3.0f);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1e-3f);
    mgr().RemoveSceneObject("Fx", a, true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(mgr().GetSceneObject("Fx", 0.0f), a);
}

TEST_F(ObjectPoolTest, ReturningTwelveKeepsElevenAndDestroysTheTwelfth) {
    // Held through Ref, so the test can ask afterwards whether a copy was destroyed.
    std::vector<engine::Ref<GameObject>> copies;
    for (int i = 0; i < 12; ++i) {
        copies.emplace_back(pool->Get(0.0f));
    }
    for (auto& c : copies) {
        pool->Remove(c.Get(), true);
    }
    // Destruction needs a frame to take effect before the references are checked.
    rt.Tick(0.01f);
    EXPECT_EQ(pool->IdleCount(), 11u);
    EXPECT_FALSE(copies.back());
    EXPECT_TRUE(copies.front());
}

TEST_F(ObjectPoolTest, LifetimeReturnsOnceAndNeverACopyTakenAgain) {
    GameObject* a = pool->Get(2.0f);
    Wait(1.0f);
    EXPECT_TRUE(a->activeSelf());
    // Brings the total to 2.1 s, just past the 2 s lifetime.
    Wait(1.1f);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent()->gameObject()->name(), "Fx");

    // Taken again with no lifetime, returned by hand, taken once more: the old
    // countdown must not take it back.
    GameObject* b = pool->Get(1.0f);
    ASSERT_EQ(b, a);
    Wait(0.5f);
    pool->Remove(b, true);
    GameObject* c = pool->Get(0.0f);
    ASSERT_EQ(c, a);
    // The old countdown had 0.5 s left when b was returned, so 2 s would expose it. A lifetime of
    // 0 sets no countdown.
    Wait(2.0f);
    EXPECT_TRUE(c->activeSelf());
}

TEST_F(ObjectPoolTest, NegativeLifetimeAndDoubleReturnAreLogged) {
    engine::LogCapture log;
    EXPECT_EQ(pool->Get(-1.0f), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "-------Error : lifeTime-------"));
    GameObject* a = pool->Get(0.0f);
    pool->Remove(a, true);
    pool->Remove(a, true);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "----对象已在池中不能销毁-----"));
    // A second idle entry for the same object would let two callers receive it.
    EXPECT_EQ(pool->IdleCount(), 1u);
}

TEST_F(ObjectPoolTest, AnIdleCopyDestroyedMeanwhileIsReplaced) {
    GameObject* a = pool->Get(0.0f);
    pool->Remove(a, true);
    rt.Destroy(a);
    rt.Tick(0.01f);
    GameObject* b = pool->Get(0.0f);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsAlive());
    EXPECT_NE(b->GetComponent<ObjectInfo>(), nullptr);
}

TEST_F(ObjectPoolTest, ANewSceneStartsAFreshRoot) {
    rt.RegisterScene("S", [](engine::Scene&) {});
    rt.LoadSceneNow("S");
    // The root stays null after the scene change until a pool is created again.
    EXPECT_EQ(mgr().RootPoolTrans(), nullptr);
    ObjectPool* fresh = mgr().CreateObjectPool<ObjectPool>("Fx");
    EXPECT_NE(mgr().RootPoolTrans(), nullptr);
    EXPECT_EQ(fresh->IdleCount(), 0u);
}

}  // namespace

/*
 * Checks three ways of reaching a shared instance: a plain object made at first use, a component
 * looked up in the scene, and a component created on demand. It also covers the delayed calls of
 * Mono and the component and hierarchy helpers of ComUtil. Each test has its own Runtime, and
 * scene contents are inspected to show whether a lookup created anything.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "framework/ComUtil.h"
#include "framework/Singleton.h"
#include "framework/SingletonAutoMono.h"
#include "framework/SingletonMono.h"

using engine::GameObject;

namespace {

class PlainMgr : public Singleton<PlainMgr> {
public:
    int value = 7;
};

class FoundMgr : public SingletonMono<FoundMgr> {};
class AutoMgr : public SingletonAutoMono<AutoMgr> {};

class Resettable : public Mono {
public:
    int calls = 0;
    void Call() { ++calls; }
};

class SingletonTest : public ::testing::Test {
protected:
    engine::Runtime rt;
};

TEST_F(SingletonTest, PlainSingletonIsMadeOnFirstUse) {
    EXPECT_FALSE(PlainMgr::IsInitialized());
    PlainMgr* a = PlainMgr::Instance();
    EXPECT_TRUE(PlainMgr::IsInitialized());
    EXPECT_EQ(PlainMgr::Instance(), a);
    EXPECT_EQ(a->value, 7);
}

TEST_F(SingletonTest, SceneSingletonIsFoundNeverMade) {
    EXPECT_EQ(FoundMgr::Instance(), nullptr);
    EXPECT_EQ(FoundMgr::Instance(), nullptr);
    EXPECT_TRUE(rt.activeScene().Objects().empty());
    auto* placed = GameObject::Create("placed")->AddComponent<FoundMgr>();
    // Placing the component does not register it; the next Instance call finds it and remembers
    // it.
    EXPECT_FALSE(FoundMgr::IsInitialized());
    EXPECT_EQ(FoundMgr::Instance(), placed);
    EXPECT_TRUE(FoundMgr::IsInitialized());
}

TEST_F(SingletonTest, AutoSingletonMakesOneObjectAndRemakesAfterDestroy) {
    EXPECT_FALSE(AutoMgr::IsInitialized());
    AutoMgr* first = AutoMgr::Instance();
    EXPECT_EQ(AutoMgr::Instance(), first);
    EXPECT_EQ(rt.activeScene().Objects().size(), 1u);
    EXPECT_EQ(first->gameObject()->name(), "AutoMgr");
    rt.Destroy(first->gameObject());
    // The singleton counts as gone once this tick has carried out the destruction. A single object
    // in the scene at the end shows the replacement did not join a leftover.
    rt.Tick(0.01f);
    EXPECT_FALSE(AutoMgr::IsInitialized());
    AutoMgr* second = AutoMgr::Instance();
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(rt.activeScene().Objects().size(), 1u);
}

TEST_F(SingletonTest, InvokeWaitsAtLeastOnceEvenWithNoDelay) {
    auto* m = GameObject::Create("m")->AddComponent<Resettable>();
    m->Invoke([m] { m->Call(); }, 0.0f);
    EXPECT_EQ(m->calls, 0);
    rt.Tick(0.01f);
    EXPECT_EQ(m->calls, 1);
    m->Invoke([m] { m->Call(); }, 0.5f);
    // Four ticks reach 0.4 s of the 0.5 s delay; the fifth completes it.
    for (int i = 0; i < 4; ++i) {
        rt.Tick(0.1f);
    }
    EXPECT_EQ(m->calls, 1);
    rt.Tick(0.1f);
    EXPECT_EQ(m->calls, 2);
    // The call dies with its component.
    m->Invoke([m] { m->Call(); }, 0.1f);
    // Deactivation is enough to drop the pending call, although the next tick outlasts its 0.1 s
    // delay.
    m->gameObject()->SetActive(false);
    rt.Tick(0.2f);
    EXPECT_EQ(m->calls, 2);
}

TEST_F(SingletonTest, GetOrAddComponentAddsOnlyWhenMissing) {
    GameObject* go = GameObject::Create("go");
    Resettable* a = ComUtil::GetOrAddComponent<Resettable>(go);
    EXPECT_EQ(ComUtil::GetOrAddComponent<Resettable>(go->transform()), a);
    std::vector<Resettable*> all;
    go->GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(SingletonTest, SetChildClampsTheIndexAndKeepsWorldPlacement) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({5, 0, 0});
    for (int i = 0; i < 3; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        GameObject::Create(name, parent->transform());
    }
    GameObject* a = GameObject::Create("a");
    a->transform()->SetPosition({1, 1, 1});
    // Three children hold indices 0 to 2, so 10 becomes 3. With the parent at x = 5, keeping world
    // x at 1 requires a local x of -4.
    ComUtil::SetChild(parent, a, 10);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 3);
    EXPECT_NEAR(a->transform()->position().x, 1.0f, 1e-5f);
    GameObject* b = GameObject::Create("b");
    // A negative index becomes 0, which pushes the earlier children up by one.
    ComUtil::SetChild(parent->transform(), b->transform(), -2);
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
    // A child already among them moves within the list.
    ComUtil::SetChild(parent, a, 1);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
}

}  // namespace

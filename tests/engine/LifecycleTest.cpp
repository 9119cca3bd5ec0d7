/*
 * Pins down when the runtime calls component hooks and when objects, scenes and services come and
 * go. Recorder components append "tag:hook" to one global list, and the tests tick the runtime and
 * compare that list with the expected sequence. Awake, OnEnable and OnDisable run inside the call
 * that causes them, Start and the updates run in a tick, and destruction and scene changes wait
 * for the end of one. Objects are created without naming a runtime, so one has to exist first.
 * Tests clear the list to leave out the setup calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"

using engine::GameObject;
using engine::Runtime;

namespace {

// One list serves all recorders, so it also shows the order of calls between different objects.
std::vector<std::string> g_calls;

class Recorder : public engine::Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { g_calls.push_back(tag_ + ":awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ":enable"); }
    void Start() override { g_calls.push_back(tag_ + ":start"); }
    void FixedUpdate() override { g_calls.push_back(tag_ + ":fixed"); }
    void Update() override { g_calls.push_back(tag_ + ":update"); }
    void LateUpdate() override { g_calls.push_back(tag_ + ":late"); }
    void OnDisable() override { g_calls.push_back(tag_ + ":disable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ":destroy"); }
    void OnApplicationFocus(bool f) override { g_calls.push_back(tag_ + (f ? ":focus" : ":blur")); }
    void OnApplicationQuit() override { g_calls.push_back(tag_ + ":quit"); }

private:
    std::string tag_;
};

// Only Update is overridden; the runtime must not keep calling the other hooks.
class UpdateOnly : public engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Clears what the previous test left, including calls made while its runtime was being torn
    // down after the test body.
    void SetUp() override { g_calls.clear(); }
    Runtime rt;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:awake", "a:enable"}));
    g_calls.clear();

    rt.Tick(0.02f);  // one fixed step: but no fixed update before Start
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:start", "a:update", "a:late"}));
    g_calls.clear();

    // The component has started by now, so the 0.02 s step gives it a fixed update, ahead of
    // Update.
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:fixed", "a:update", "a:late"}));
    g_calls.clear();

    // Deactivating calls OnDisable at once. The later destruction must not call it again, and the
    // tick in between updates nothing because the object is inactive.
    go->SetActive(false);
    rt.Destroy(go);
    rt.Tick(0.01f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnActivation) {
    GameObject* go = GameObject::Create("a");
    // Switched off before the component is added, so Awake is held back; it runs inside
    // SetActive(true) without waiting for a tick.
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    EXPECT_TRUE(g_calls.empty());
    rt.Tick(0.01f);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:awake", "a:enable"}));
}

TEST_F(LifecycleTest, ChildFollowsParentActivityButKeepsItsOwnFlag) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    GameObject* hidden = GameObject::Create("h", parent->transform());
    hidden->SetActive(false);
    child->AddComponent<Recorder>("c");
    hidden->AddComponent<Recorder>("h");
    g_calls.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:disable"}));
    g_calls.clear();
    parent->SetActive(true);
    // No "h" entry appears: hidden's own flag is still false, so activating the parent neither
    // awakes nor enables its component.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:enable"}));
    EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesAndStartWaitsForEnable) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    // Awake and OnEnable have already run inside AddComponent; Start has not, and it must wait
    // until a tick finds the component enabled.
    r->SetEnabled(false);
    g_calls.clear();
    rt.Tick(0.01f);
    EXPECT_TRUE(g_calls.empty());
    r->SetEnabled(true);
    rt.Tick(0.01f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, EmptyHooksLeaveTheirPhaseButOverriddenOnesStay) {
    GameObject* go = GameObject::Create("a");
    auto* u = go->AddComponent<UpdateOnly>();
    for (int i = 0; i < 5; ++i) {
        rt.Tick(0.02f);
    }
    EXPECT_EQ(u->updates, 5);
    // Re-enabling must not bring the empty hooks back, nor lose Update.
    u->SetEnabled(false);
    u->SetEnabled(true);
    rt.Tick(0.02f);
    EXPECT_EQ(u->updates, 6);
}

TEST_F(LifecycleTest, FocusAndQuitReachLiveComponents) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    GameObject* off = GameObject::Create("b");
    off->AddComponent<Recorder>("b");
    // The inactive "b" should hear neither the focus changes nor the quit.
    off->SetActive(false);
    g_calls.clear();
    rt.SetFocus(false);
    rt.SetFocus(true);
    rt.Quit();
    // A second Quit() must not send the hook again: the list holds a single "a:quit".
    rt.Quit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:blur", "a:focus", "a:quit"}));
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(LifecycleTest, RefReadsEmptyAfterDestroyAtEndOfFrame) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    engine::Ref<GameObject> goRef(go);
    engine::Ref<Recorder> compRef(r);
    // A reference converted to the base type must follow the same component and go empty along
    // with compRef.
    engine::Ref<engine::Component> baseRef = compRef;
    rt.Destroy(go);
    EXPECT_TRUE(goRef);  // destruction waits for the end of the frame
    rt.Tick(0.01f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(compRef.Get(), nullptr);
    EXPECT_TRUE(rt.activeScene().Objects().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    engine::Ref<Recorder> ref(r);
    rt.Destroy(r);
    rt.Tick(0.01f);
    EXPECT_FALSE(ref);
    // The component is gone from its object as well, not just dead to references, and the object
    // itself lives on.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(go->IsAlive());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    GameObject* go = GameObject::Create("a");
    engine::Ref<GameObject> ref(go);
    rt.Destroy(go, 0.5f);
    // Four ticks reach 0.4 s, short of the delay. Two more follow rather than one because five
    // steps of 0.1f need not add up to exactly 0.5, whereas six are clearly past it.
    for (int i = 0; i < 4; ++i) {
        rt.Tick(0.1f);
    }
    EXPECT_TRUE(ref);
    rt.Tick(0.1f);
    rt.Tick(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>("c");
    engine::Ref<GameObject> childRef(child);
    g_calls.clear();
    rt.Destroy(parent);
    rt.Tick(0.01f);
    EXPECT_FALSE(childRef);
    // The destruction is queued, so the child still gets its first Start, Update and LateUpdate in
    // this frame before it is torn down with its parent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:start", "c:update", "c:late", "c:disable",
                                                 "c:destroy"}));
}

TEST_F(LifecycleTest, SceneReloadDestroysEveryObjectOfTheOldScene) {
    int builds = 0;
    rt.RegisterScene("Play", [&](engine::Scene& scene) {
        ++builds;
        GameObject* go = GameObject::CreateIn(scene, "root");
        std::string name = "s";
        // The build number goes into the tag, s1 and then s2, so the list tells the old scene's
        // component from the new one's.
        name += std::to_string(builds);
        go->AddComponent<Recorder>(name);
        GameObject::Create("child", go->transform());
    });
    ASSERT_TRUE(rt.LoadSceneNow("Play"));
    engine::Ref<GameObject> first(rt.activeScene().FindRoot("root"));
    // The scene builder knows nothing of this object; it has to vanish because it belongs to the
    // scene being replaced.
    GameObject* stray = GameObject::Create("made at runtime");
    engine::Ref<GameObject> strayRef(stray);
    g_calls.clear();

    ASSERT_TRUE(rt.LoadScene("Play"));
    EXPECT_TRUE(first);  // the switch happens at the end of the frame
    rt.Tick(0.01f);
    EXPECT_FALSE(first);
    EXPECT_FALSE(strayRef);
    EXPECT_EQ(builds, 2);
    // The new root and its child; a leftover stray would make it three.
    EXPECT_EQ(rt.activeScene().Objects().size(), 2u);
    // The old scene is destroyed completely before the new one is built, and the new component's
    // Start waits for a following frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s1:start", "s1:update", "s1:late", "s1:disable",
                                                 "s1:destroy", "s2:awake", "s2:enable"}));
}

TEST_F(LifecycleTest, BackgroundLoadSwitchesInALaterFrame) {
    rt.RegisterScene("Next", [](engine::Scene& scene) { GameObject::CreateIn(scene, "marker"); });
    auto load = rt.LoadSceneAsync("Next");
    ASSERT_TRUE(load);
    // The first tick must leave the old scene in place; the second completes the load and
    // switches.
    rt.Tick(0.01f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(rt.activeScene().FindRoot("marker"), nullptr);
    rt.Tick(0.01f);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_NE(rt.activeScene().FindRoot("marker"), nullptr);
    EXPECT_EQ(rt.activeScene().name(), "Next");
}

TEST_F(LifecycleTest, UnknownSceneIsAnErrorWithoutEffect) {
    engine::LogCapture log;
    GameObject::Create("keep");
    EXPECT_FALSE(rt.LoadScene("Nope"));
    EXPECT_EQ(rt.LoadSceneAsync("Nope"), nullptr);
    rt.Tick(0.01f);
    EXPECT_NE(rt.activeScene().FindRoot("keep"), nullptr);
    // Two messages: one from LoadScene and one from LoadSceneAsync.
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "Scene 'Nope' couldn't be loaded because it is not registered"),
              2);
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* off = GameObject::Create("off");
    auto* hidden = off->AddComponent<Recorder>("x");
    off->SetActive(false);
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(true), hidden);
    GameObject* on = GameObject::Create("on");
    auto* shown = on->AddComponent<Recorder>("y");
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), shown);
    std::vector<Recorder*> all;
    engine::FindObjectsOfType<Recorder>(all, true);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(LifecycleTest, TimeScaleScalesDeltaAndFixedSteps) {
    int fixedSteps = 0;
    rt.AddFixedStepSystem([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++fixedSteps;
    });
    engine::Time::SetTimeScale(0.5f);
    // 0.1 s at half speed is 0.05 s of game time: two fixed steps of 0.02 s run and 0.01 s is left
    // over.
    rt.Tick(0.1f);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(engine::Time::Now(), 0.05, 1e-9);
    EXPECT_EQ(fixedSteps, 2);
    EXPECT_EQ(engine::Time::FrameCount(), 1);
    // A long stall runs at most the cap of fixed steps.
    engine::Time::SetTimeScale(1.0f);
    // Raised above the 5 s stall so that the frame length is not what limits it. 5 s would be 250
    // steps of 0.02 s, so the cap on steps is what stops them.
    rt.time().maximumDeltaTime = 10.0f;
    rt.Tick(5.0f);
    EXPECT_EQ(fixedSteps, 2 + rt.time().maxFixedStepsPerFrame);
}

}  // namespace

namespace {

struct Registry {
    explicit Registry(engine::Runtime&) {}
    int members = 0;
};

struct Member : engine::Component {
    // The first call makes the registry and the second finds the same one, so two members give one
    // registry counting 2.
    void Awake() override { ++engine::Runtime::Current()->GetService<Registry>().members; }
    void OnDestroy() override {
        // Services outlive scene objects, also when the runtime itself goes.
        --engine::Runtime::Current()->GetService<Registry>().members;
    }
};

TEST(RuntimeServiceTest, MadeOnceAndOutlivesSceneObjects) {
    // Destroyed at the end of the body with both members still alive, so their OnDestroy runs
    // during teardown and still needs the registry.
    engine::Runtime rt;
    // FindService just looks and makes nothing; the first GetService, inside Awake, creates the
    // registry.
    EXPECT_EQ(rt.FindService<Registry>(), nullptr);
    GameObject::Create("a")->AddComponent<Member>();
    GameObject::Create("b")->AddComponent<Member>();
    Registry* reg = rt.FindService<Registry>();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->members, 2);
    EXPECT_EQ(&rt.GetService<Registry>(), reg);
}

}  // namespace

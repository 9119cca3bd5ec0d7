/*
 * Drives a LogicNodeMgr root frame by frame through an engine::Runtime and checks which callbacks
 * come, in what order and in which frame. Test logics and listeners append short strings to the
 * shared g_trace, and most tests compare that list as a whole, so an extra call fails them as
 * surely as a missing one. The fixture starts the root with an empty tick before the test body
 * runs. Changes asked for outside the root's processing apply at once, while those made from
 * inside a logic wait in a queue, and many cases turn on that difference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "framework/LogicNodeMgr.h"

using engine::GameObject;
using engine::LogLevel;
using LogicType = LogicNode::LogicType;

namespace {

// Global, so it outlives a single test; SetUp has to clear it or entries of the previous test
// would show up in the next comparison.
std::vector<std::string> g_trace;

// A plain logic that records its phases and can run an action in OnUpdate.
class Probe : public ILogic {
public:
    explicit Probe(std::string name) : name(std::move(name)) {}
    void OnFixedUpdate() override { g_trace.push_back(name + ".fixed"); }
    void OnUpdate() override {
        g_trace.push_back(name + ".update");
        if (onUpdate) {
            // One shot; a moved-from function is not guaranteed empty.
            std::function<void()> action;
            // onUpdate is already empty while the action runs, so the next frame's OnUpdate only
            // records its phase and doesn't repeat the attach, detach or send.
            action.swap(onUpdate);
            action();
        }
    }
    void OnLateUpdate() override { g_trace.push_back(name + ".late"); }
    std::string name;
    std::function<void()> onUpdate;
};

// Records a delivery as name:key@frame, so "high:1@1" means key 1 reached high in frame 1. Unlike
// the action of Probe, onEvent stays set and runs at every delivery.
class Listener : public IEventListener {
public:
    Listener(std::string name, int priority, bool result = true)
        : name(std::move(name)), priority(priority), result(result) {}
    bool HandleEvent(std::uint32_t key, const ParamList& params) override {
        g_trace.push_back(name + ":" + std::to_string(key) + "@" +
                          std::to_string(engine::Time::FrameCount()));
        // Overwritten at each delivery, so a test sees just the arguments of the newest event,
        // whatever its key was.
        lastParams = params;
        if (onEvent) {
            onEvent();
        }
        // False makes the sender log an error for the key but doesn't stop the delivery to other
        // listeners.
        return result;
    }
    std::int32_t GetListenerPriority(std::uint32_t) override { return priority; }
    std::string name;
    int priority;
    bool result;
    ParamList lastParams;
    std::function<void()> onEvent;
};

class LogicNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        root = LogicNodeMgr::Instance();
        // This tick brings the frame count to 1, which is why events sent with SendEventNow before
        // any Frame() are expected with "@1".
        rt.Tick(0.0f);  // the root starts
        g_trace.clear();
    }
    // The tests count on 0.02 s giving exactly one fixed step per frame.
    void Frame() { rt.Tick(0.02f); }

    engine::Runtime rt;
    LogicNodeMgr* root = nullptr;
};

TEST_F(LogicNodeTest, InstanceIsMadeOnceAndNamedAfterTheClass) {
    EXPECT_TRUE(LogicNodeMgr::IsInitialized());
    EXPECT_EQ(root->gameObject()->name(), "LogicNodeMgr");
    EXPECT_EQ(LogicNodeMgr::Instance(), root);
    // Destruction takes effect at the end of a frame, so a frame has to pass before the manager
    // reports itself gone and Instance() builds another.
    rt.Destroy(root->gameObject());
    Frame();
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());
    LogicNodeMgr* fresh = LogicNodeMgr::Instance();
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
}

TEST_F(LogicNodeTest, PhasesRunInPriorityOrderWithTiesInAttachOrder) {
    Probe a("a"), b("b"), c("c");
    root->AttachLogic(&a, LogicType::Default, 0);
    root->AttachLogic(&b, LogicType::Default, 0);
    // Attached last, yet its higher priority puts it first in the update phase. It has no fixed or
    // late entry because its type covers the update phase alone.
    root->AttachLogic(&c, LogicType::Update, 5);
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.fixed", "b.fixed", "c.update", "a.update",
                                                 "b.update", "a.late", "b.late"}));
}

TEST_F(LogicNodeTest, TypesSelectTheirPhases) {
    Probe f("f"), l("l");
    root->AttachLogic(&f, LogicType::FixedUpdate, 0);
    root->AttachLogic(&l, LogicType::LateUpdate, 0);
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"f.fixed", "l.late"}));
}

TEST_F(LogicNodeTest, AttachFromInsideALogicWaitsForTheNextLogicFrame) {
    Probe host("host"), late("new");
    // Asked for while the root is walking its logics, so the attach is queued. The attach of host
    // below is made outside processing and works in the very next frame.
    host.onUpdate = [&] { root->AttachLogic(&late, LogicType::Default, 0); };
    root->AttachLogic(&host, LogicType::Update, 0);
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"host.update"}));
    g_trace.clear();
    Frame();
    // The new logic's first phase is the next update, not this frame's late phase
    // nor the fixed step that came before the logic frame.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"host.update", "new.update", "new.late"}));
}

TEST_F(LogicNodeTest, DefaultLogicThatDetachesItselfFinishesTheFrame) {
    Probe self("self");
    // The detach is queued too and applied when the next logic frame begins. That leaves one more
    // fixed step in the second frame and nothing in the third.
    self.onUpdate = [&] { root->DetachLogic(&self); };
    root->AttachLogic(&self, LogicType::Default, 0);
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"self.fixed", "self.update", "self.late"}));
    g_trace.clear();
    // The fixed step of the next frame still comes before its logic frame.
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"self.fixed"}));
    g_trace.clear();
    Frame();
    EXPECT_TRUE(g_trace.empty());
    EXPECT_FALSE(root->HasLogic(&self));
}

TEST_F(LogicNodeTest, DoubleAttachIsRefusedAndKeepsTheFirstLeaf) {
    engine::LogCapture log;
    Probe a("a");
    root->AttachLogic(&a, LogicType::Update, 0);
    // Refused as a whole: neither the type nor the priority of the existing leaf changes. Had
    // Default won, the trace would also hold a.fixed and a.late.
    root->AttachLogic(&a, LogicType::Default, 9);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "LogicNode, AttachLogic_Now: failed due to logic already attached."),
              1);
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.update"}));
}

TEST_F(LogicNodeTest, NullLogicAndNodeAreLogged) {
    engine::LogCapture log;
    root->AttachLogic(static_cast<ILogic*>(nullptr), LogicType::Update, 0);
    root->AttachLogicNode(nullptr);
    auto* child = GameObject::Create("child")->AddComponent<LogicNode>();
    root->AttachLogicNode(child);
    // The repeated attach gives a warning and leaves the child count at 1.
    root->AttachLogicNode(child);
    EXPECT_TRUE(log.Has(LogLevel::Error, "LogicNode, AttachLogic_Now: failed due to logic null."));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "AttachLogicNode_Now -> node is Null"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "AttachLogicNode_Now -> node is Exit"));
    EXPECT_EQ(root->ChildCount(), 1u);
}

TEST_F(LogicNodeTest, ChildNodesRunBeforeOwnLogicsAndInactiveChildrenAreSkipped) {
    auto* hi = GameObject::Create("hi")->AddComponent<LogicNode>();
    auto* lo = GameObject::Create("lo")->AddComponent<LogicNode>();
    hi->SetNodePriority(3);
    Probe own("own"), inHi("hi"), inLo("lo");
    // Priority ranks own logics among themselves only; even at 100 this one comes after both child
    // nodes.
    root->AttachLogic(&own, LogicType::Update, 100);
    root->AttachLogicNode(lo);
    root->AttachLogicNode(hi);
    hi->AttachLogic(&inHi, LogicType::Update, 0);
    lo->AttachLogic(&inLo, LogicType::Update, 0);
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"hi.update", "lo.update", "own.update"}));
    g_trace.clear();
    // Two different ways to be inactive, a disabled component and an inactive game object, and
    // both must silence the node's logics.
    lo->SetEnabled(false);
    hi->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"own.update"}));
}

TEST_F(LogicNodeTest, DestroyedComponentLogicCountsAsNone) {
    // Both a component and a logic, so the runtime can destroy it while the root still has it
    // attached.
    struct CompLogic : engine::Component, ILogic {
        int updates = 0;
        void OnFixedUpdate() override {}
        void OnUpdate() override { ++updates; }
        void OnLateUpdate() override {}
    };
    auto* c = GameObject::Create("c")->AddComponent<CompLogic>();
    root->AttachLogic(c, LogicType::Update, 0);
    Frame();
    EXPECT_EQ(c->updates, 1);
    rt.Destroy(c->gameObject());
    Frame();  // dies at the end of this frame
    Frame();  // and must not be called any more (this would crash or count)
    // The component isn't read after its destruction, so reaching this point is the whole result.
    SUCCEED();
}

TEST_F(LogicNodeTest, EventTimingFromAnUpdateAndFromAHandler) {
    Listener first("first", 0);
    Listener second("second", 0);
    root->AttachListener(10, &first);
    root->AttachListener(11, &second);
    first.onEvent = [&] { root->SendEvent(11); };
    Probe sender("sender");
    sender.onUpdate = [&] { root->SendEvent(10); };
    root->AttachLogic(&sender, LogicType::Update, 0);
    // The frame count is 1 here, so the sender runs in frame 2. Its event is swapped into the
    // current queue in frame 3 and delivered in frame 4. The handler's own event is sent during
    // that delivery, before the swap of frame 4, and so arrives in frame 5, one frame later
    // instead of two.
    const auto sentIn = engine::Time::FrameCount() + 1;
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    std::vector<std::string> events;
    for (auto& s : g_trace) {
        // Listener entries hold a colon and logic entries a dot, so this drops the sender's update
        // lines.
        if (s.find(':') != std::string::npos) {
            events.push_back(s);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"first:10@" + std::to_string(sentIn + 2),
                                                "second:11@" + std::to_string(sentIn + 3)}));
}

TEST_F(LogicNodeTest, ListenersByPriorityOncePerKeyWithSharedArguments) {
    Listener low("low", 0), high("high", 99);
    root->AttachListener(1, &low);
    root->AttachListener(1, &high);
    // A second attach under the same key is ignored, which keeps the count for key 1 at 2; the
    // same listener under key 2 is a separate entry.
    root->AttachListener(1, &low);
    root->AttachListener(2, &low);
    auto params = MakeParams(true, std::string("x"));
    root->SendEventNow(1, params);
    root->SendEventNow(2, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"high:1@1", "low:1@1", "low:2@1"}));
    EXPECT_EQ(high.lastParams, params);
    // Key 2 was sent last and without arguments, replacing those low got with key 1.
    EXPECT_EQ(low.lastParams, nullptr);
    EXPECT_EQ(root->ListenerCount(1), 2u);
}

TEST_F(LogicNodeTest, FailuresOfDeliveryAreLogged) {
    engine::LogCapture log;
    // No listener was ever attached under 42, so there is no entry and an error is logged. Key 7
    // below keeps its entry after its last listener leaves, and that case is silent.
    root->SendEventNow(42, nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "LogicNodeMgr(LogicNode)::TriggerEvent-> EventKey 42 is not Exit!"));
    Listener bad("bad", 0, false), good("good", 0);
    root->AttachListener(7, &bad);
    root->AttachListener(7, &good);
    root->SendEventNow(7, nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Listener 7 is Error"));
    // Every listener is called whatever the others return.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"bad:7@1", "good:7@1"}));
    // An emptied entry drops events silently.
    log.Clear();
    root->DetachListener(7, &bad);
    root->DetachListener(7, &good);
    EXPECT_TRUE(root->HasListenerEntry(7));
    root->SendEventNow(7, nullptr);
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(LogicNodeTest, ChildSubtreeThatHandlesStopsTheEvent) {
    auto* child = GameObject::Create("child")->AddComponent<LogicNode>();
    root->AttachLogicNode(child);
    Listener inChild("child", 0), inRoot("root", 0);
    child->AttachListener(5, &inChild);
    root->AttachListener(5, &inRoot);
    // The child subtree is asked first. Its listener returns true, so the root's own listener
    // isn't reached.
    root->SendEventNow(5, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"child:5@1"}));
    // A child that is not a dispatcher is passed over.
    g_trace.clear();
    child->SetEventDispatcher(false);
    root->SendEventNow(5, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"root:5@1"}));
}

TEST_F(LogicNodeTest, DispatcherOffHoldsQueuesAndReleasesThemInOrder) {
    Listener l("l", 0);
    root->AttachListener(1, &l);
    root->AttachListener(2, &l);
    root->SendEvent(1);
    Frame();  // 1 moves to the current queue
    root->SetEventDispatcher(false);
    // Goes to the next queue while 1 sits in the current one. With the dispatcher off neither
    // delivery nor swap happens, so the two events stay one frame apart after the release.
    root->SendEvent(2);
    Frame();
    Frame();
    EXPECT_TRUE(g_trace.empty());
    root->SetEventDispatcher(true);
    const auto f = engine::Time::FrameCount();
    Frame();
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"l:1@" + std::to_string(f + 1),
                                                 "l:2@" + std::to_string(f + 2)}));
}

TEST_F(LogicNodeTest, InactiveRootHoldsEverythingUntilLive) {
    Probe a("a");
    Listener l("l", 0);
    root->AttachListener(3, &l);
    root->gameObject()->SetActive(false);
    root->AttachLogic(&a, LogicType::Update, 0);  // not processing: applied at once
    root->SendEvent(3);
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(g_trace.empty());
    root->gameObject()->SetActive(true);
    const auto f = engine::Time::FrameCount();
    Frame();
    Frame();
    // The event waited in the next queue: the first live logic frame swaps it in.
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"a.update", "l:3@" + std::to_string(f + 2), "a.update"}));
}

TEST_F(LogicNodeTest, LaterOfQueuedAttachAndDetachWins) {
    Listener a("a", 0), b("b", 0);
    root->AttachListener(1, &b);
    Probe host("host");
    // Queued requests are applied in the order made: a is added and removed again, while b is
    // removed and added back, so only b remains.
    host.onUpdate = [&] {
        root->AttachListener(1, &a);
        root->DetachListener(1, &a);
        root->DetachListener(1, &b);
        root->AttachListener(1, &b);
    };
    root->AttachLogic(&host, LogicType::Update, 0);
    Frame();
    Frame();
    g_trace.clear();
    root->SendEventNow(1, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"b:1@3"}));
}

TEST_F(LogicNodeTest, SendEventNowOutsideProcessingWalksACopy) {
    Listener first("first", 1), second("second", 0), late("late", 0);
    root->AttachListener(1, &first);
    root->AttachListener(1, &second);
    first.onEvent = [&] {
        root->DetachListener(1, &second);
        root->AttachListener(1, &late);
    };
    // Outside processing the handler's detach and attach act at once, but this walk goes over a
    // copy: second is still called and late isn't. The next send sees the changed list.
    root->SendEventNow(1, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"first:1@1", "second:1@1"}));
    g_trace.clear();
    root->SendEventNow(1, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"first:1@1", "late:1@1"}));
}

TEST_F(LogicNodeTest, QuitClearsEverything) {
    Probe a("a");
    Listener l("l", 0);
    root->AttachLogic(&a, LogicType::Default, 0);
    root->AttachListener(1, &l);
    root->SendEvent(1);
    // Drops the attached logic, the listener entry and the event still waiting, so later frames
    // have nothing to call.
    rt.Quit();
    Frame();
    Frame();
    EXPECT_TRUE(g_trace.empty());
    EXPECT_FALSE(root->HasListenerEntry(1));
}

}  // namespace

/*
 * Exercises callback values that hold an ordered list of targets, the event bus that stores one
 * such value per name, and the static facade over a shared bus. Listeners append to a common call
 * log, so a test checks which targets ran, in what order and with which arguments by comparing
 * that log. The first registration under a name fixes its argument types until the name is freed,
 * and the bus tests check how adding, removing and triggering react to other types. Mismatched
 * adds and removals throw, while mismatched triggers are logged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/CallBack.h"
#include "framework/EventController.h"
#include "framework/EventDispatcher.h"

using engine::LogCapture;
using engine::LogLevel;

namespace bus_test {
// Lives in a named namespace so that the error texts can show the type both with and without its
// qualifier.
struct Point {
    int x = 0;
    int y = 0;
};
}  // namespace bus_test

namespace {

// Shared by all listeners and not reset by them, so each test must begin with it empty and clear
// it between phases.
std::vector<std::string> g_calls;

// A listener whose methods record "<name>.<method>[:args]".
class Listener {
public:
    explicit Listener(std::string name) : name_(std::move(name)) {}
    void Ping() { g_calls.push_back(name_ + ".Ping"); }
    void Pong() { g_calls.push_back(name_ + ".Pong"); }
    void Score(int value) { g_calls.push_back(name_ + ".Score:" + std::to_string(value)); }
    void Pair(int a, int b) {
        g_calls.push_back(name_ + ".Pair:" + std::to_string(a) + "," + std::to_string(b));
    }
    void Hit(bus_test::Point p) {
        g_calls.push_back(name_ + ".Hit:" + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    // Throws without recording anything, so a call to it shows up in the log capture and not in
    // g_calls.
    void Throw(int) { throw std::runtime_error(name_ + " broke"); }
    // Being const, it can be bound to a const object, which the result callback test does.
    int Twice(int value) const { return 2 * value; }

private:
    std::string name_;
};

void FreeScore(int value) {
    g_calls.push_back("free.Score:" + std::to_string(value));
}

// The virtual table and the padding field give this base a real size, so the Handler part of Both
// sits at a different address from the whole object.
struct Base {
    virtual ~Base() = default;
    int padding = 0;
};
struct Handler {
    virtual ~Handler() = default;
    void Ping() { g_calls.push_back("handler.Ping"); }
};
struct Both : Base, Handler {};

// The two aliases below reuse this fixture under separate suite names, keeping the value tests and
// the bus tests apart in the results.
class EventBusTestBase : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

using EventBusCallBack = EventBusTestBase;
using EventBusController = EventBusTestBase;

}  // namespace

// ---- callback values ----

TEST_F(EventBusCallBack, CallsInOrderAndRemovesMostRecentEqualTarget) {
    Listener a("a");
    Listener b("b");
    CallBack cb;
    cb += CallBack(&a, &Listener::Ping);
    cb += CallBack(&b, &Listener::Ping);
    cb += CallBack(&a, &Listener::Ping);
    cb += CallBack(&a, &Listener::Pong);
    cb();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Ping", "b.Ping", "a.Ping", "a.Pong"}));

    // Same method on another object, or another method on the same object, is not equal.
    cb -= CallBack(&b, &Listener::Pong);
    EXPECT_EQ(cb.Count(), 4u);

    g_calls.clear();
    // a.Ping is held at positions 0 and 2, and the later one goes. Removing the first instead
    // would leave b.Ping, a.Ping, a.Pong.
    cb -= CallBack(&a, &Listener::Ping);
    cb();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Ping", "b.Ping", "a.Pong"}));
    EXPECT_EQ(CallBack(&a, &Listener::Ping), CallBack(&a, &Listener::Ping));
    EXPECT_NE(CallBack(&a, &Listener::Ping), CallBack(&b, &Listener::Ping));
}

// A multicast value is removed as one contiguous run, searched from the end, not target by target.
TEST_F(EventBusCallBack, RemovesLastRunOfAMulticastValue) {
    Listener a("a");
    Listener b("b");
    Listener c("c");
    const CallBack x(&a, &Listener::Ping);
    const CallBack y(&b, &Listener::Ping);
    const CallBack z(&c, &Listener::Ping);
    CallBack cb = x + y + z + x + y;
    cb -= y + x;  // y is never directly followed by x
    EXPECT_EQ(cb.Count(), 5u);
    // In x y z x y the last x y run is at positions 3 and 4, so x y z remains. Removing that whole
    // run then leaves an empty value, which equals nullptr.
    cb -= x + y;
    cb();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Ping", "b.Ping", "c.Ping"}));
    cb -= x + y + z;
    EXPECT_FALSE(cb);
    EXPECT_TRUE(cb == nullptr);
}

TEST_F(EventBusCallBack, LambdaIsEqualOnlyToCopiesOfItsValue) {
    int calls = 0;
    const CallBack once = [&calls] { ++calls; };
    const CallBack copy = once;
    // Closures cannot be compared by content, so a lambda with the same body and captures is still
    // a different target. To remove a lambda later, the caller must keep the callback value it was
    // wrapped in.
    const CallBack lookalike = [&calls] { ++calls; };

    CallBack cb = once;
    cb += once;
    cb -= lookalike;
    EXPECT_EQ(cb.Count(), 2u);
    // The copy matches both stored targets but one removal takes one of them, so a single call
    // remains.
    cb -= copy;
    cb();
    EXPECT_EQ(calls, 1);

    // Plain functions compare by address, so values built separately from FreeScore are equal,
    // with or without the ampersand.
    CallBackT<int> byPointer = &FreeScore;
    byPointer += CallBackT<int>(FreeScore);
    byPointer -= CallBackT<int>(&FreeScore);
    byPointer(7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"free.Score:7"}));
}

TEST_F(EventBusCallBack, SameObjectThroughAnotherBaseIsTheSameTarget) {
    Both both;
    Handler* asHandler = &both;
    // Guards the setup: if both addresses were the same, the removal below would pass without
    // testing the pointer adjustment.
    ASSERT_NE(static_cast<void*>(asHandler), static_cast<void*>(&both));
    // Handler::Ping belongs to the Handler base, so a target made from the derived pointer has to
    // compare equal to one made from the base pointer.
    CallBack cb(&both, &Handler::Ping);
    cb -= CallBack(asHandler, &Handler::Ping);
    EXPECT_FALSE(cb);
}

TEST_F(EventBusCallBack, EmptyValuesAndResults) {
    CallBack none;
    none();  // an unset callback is simply not called
    // A null function pointer, an empty std::function and a null object each produce an empty
    // callback rather than a target that would fail when called.
    EXPECT_FALSE(CallBack(static_cast<void (*)()>(nullptr)));
    EXPECT_FALSE(CallBack(std::function<void()>()));
    EXPECT_FALSE(CallBack(static_cast<Listener*>(nullptr), &Listener::Ping));

    ResultCallBack<int> emptyResult;
    // A void callback can skip an empty call, but this one has no value to return, so it throws.
    EXPECT_THROW(emptyResult(), std::bad_function_call);

    const Listener a("a");
    ResultCallBack<int, int> twice(&a, &Listener::Twice);
    EXPECT_EQ(twice(21), 42);
    twice += [](int v) { return v + 1; };
    // Both targets run with 21: the first gives 42, which is dropped, and the second gives 22.
    EXPECT_EQ(twice(21), 22);  // the last target's result

    ResultCallBack<int, int, int> sum = [](int p, int q) { return p + q; };
    EXPECT_EQ(sum(2, 3), 5);
}

TEST_F(EventBusCallBack, TargetChangingTheCallbackDoesNotDisturbTheCallInProgress) {
    Listener a("a");
    CallBack cb;
    // The first target empties the very callback being called. The second must still run, so a
    // call has to work from the target list as it stood at the start; the change shows only
    // afterwards.
    cb += [&cb] {
        g_calls.push_back("first");
        cb = nullptr;
    };
    cb += CallBack(&a, &Listener::Ping);
    cb();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "a.Ping"}));
    EXPECT_FALSE(cb);
}

// ---- the bus ----

TEST_F(EventBusController, TwoRegistrationsAndOneRemovalLeaveOneCall) {
    EventController bus;
    Listener a("a");
    const CallBackT<int> handler(&a, &Listener::Score);
    bus.AddEventListener("Score", handler);
    bus.AddEventListener("Score", handler);
    bus.TriggerEvent("Score", 3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Score:3", "a.Score:3"}));

    g_calls.clear();
    // Removal uses a freshly built value, which matches because object and method are the same.
    // One of the two equal registrations remains, so the event still exists.
    bus.RemoveEventListener("Score", CallBackT<int>(&a, &Listener::Score));
    bus.TriggerEvent("Score", 4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Score:4"}));
    EXPECT_TRUE(bus.HasEvent("Score"));
}

TEST_F(EventBusController, CallsInRegistrationOrderAcrossTargets) {
    EventController bus;
    Listener a("a");
    Listener b("b");
    bus.AddEventListener("Score", CallBackT<int>(&b, &Listener::Score));
    // The argument type is spelled out because a bare function or lambda is not a CallBackT from
    // which it could be deduced.
    bus.AddEventListener<int>("Score", &FreeScore);
    bus.AddEventListener<int>("Score",
                              [](int v) { g_calls.push_back("lambda:" + std::to_string(v)); });
    bus.AddEventListener("Score", CallBackT<int>(&a, &Listener::Score));
    bus.TriggerEvent("Score", 1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"b.Score:1", "free.Score:1", "lambda:1", "a.Score:1"}));

    g_calls.clear();
    bus.RemoveEventListener<int>("Score", &FreeScore);
    bus.TriggerEvent("Score", 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Score:2", "lambda:2", "a.Score:2"}));
}

TEST_F(EventBusController, RemovingTheLastRegistrationFreesTheNameForAnotherShape) {
    EventController bus;
    Listener a("a");
    const CallBackT<int> score(&a, &Listener::Score);
    bus.AddEventListener("Shared", score);
    // Removing the last listener must drop the name itself, not leave an empty entry. Otherwise
    // the int shape would persist and the argument-free listener added next would be rejected.
    bus.RemoveEventListener("Shared", score);
    EXPECT_FALSE(bus.HasEvent("Shared"));

    bus.AddEventListener("Shared", CallBack(&a, &Listener::Ping));
    bus.TriggerEvent("Shared");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Ping"}));
}

TEST_F(EventBusController, RemovingWhatIsNotRegisteredDoesNothing) {
    EventController bus;
    Listener a("a");
    Listener b("b");
    LogCapture cap;
    // Three kinds of miss are silent: an unknown name, the right shape with another object, and a
    // new lambda equal to nothing stored.
    bus.RemoveEventListener("Nothing", CallBackT<int>(&a, &Listener::Score));
    bus.AddEventListener("Score", CallBackT<int>(&a, &Listener::Score));
    bus.RemoveEventListener("Score", CallBackT<int>(&b, &Listener::Score));
    bus.RemoveEventListener("Score", CallBackT<int>([](int) {}));
    bus.TriggerEvent("Score", 5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Score:5"}));
    EXPECT_FALSE(bus.HasEvent("Nothing"));
    EXPECT_TRUE(cap.Problems().empty());
}

TEST_F(EventBusController, AddingAnotherShapeThrowsAndKeepsTheRegisteredOnes) {
    EventController bus;
    Listener a("a");
    Listener b("b");
    bus.AddEventListener("Score", CallBackT<int>(&a, &Listener::Score));
    bus.AddEventListener("Score", CallBackT<int>(&b, &Listener::Score));

    // Caught by hand because the message is compared too; FAIL covers the case where nothing is
    // thrown.
    try {
        bus.AddEventListener("Score", CallBackT<int, int>(&a, &Listener::Pair));
        FAIL() << "adding a two-argument listener to a one-argument event must throw";
    } catch (const EventException& error) {
        EXPECT_STREQ(error.what(),
                     "Try to add not correct event Score. Current type is CallBack<int>, adding "
                     "type is CallBack<int, int>.");
    }
    // Same arity, other type: short names leave out the namespace.
    try {
        bus.AddEventListener("Score", CallBackT<bus_test::Point>(&a, &Listener::Hit));
        FAIL() << "adding a listener of another argument type must throw";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "Try to add not correct event Score. Current type is CallBack<int>, adding "
                     "type is CallBack<Point>.");
    }
    EXPECT_THROW(bus.AddEventListener("Score", CallBack([] {})), EventException);

    // The rejected additions must leave the stored list untouched, so both original listeners run
    // once each and in their old order.
    bus.TriggerEvent("Score", 9);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Score:9", "b.Score:9"}));
}

TEST_F(EventBusController, RemovingAnotherShapeThrowsWithFullNamesAndKeepsTheRegisteredOnes) {
    EventController bus;
    Listener a("a");
    bus.AddEventListener("Hit", CallBackT<bus_test::Point>(&a, &Listener::Hit));
    try {
        // Removal checks the shape before looking for the target, so a mismatch throws instead of
        // counting as a listener that was not found.
        bus.RemoveEventListener("Hit", CallBackT<int, int>(&a, &Listener::Pair));
        FAIL() << "removing a listener of another shape must throw";
    } catch (const EventException& error) {
        EXPECT_STREQ(error.what(),
                     "Remove listener Hit\" failed, Current type is CallBack<bus_test::Point>, "
                     "adding type is CallBack<int, int>.");
    }
    bus.TriggerEvent("Hit", bus_test::Point{1, 2});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Hit:1,2"}));
}

TEST_F(EventBusController, TriggerWithOtherArgumentTypesLogsPerRegistrationAndCallsNone) {
    EventController bus;
    Listener a("a");
    Listener b("b");
    bus.AddEventListener("Score", CallBackT<int>(&a, &Listener::Score));
    bus.AddEventListener("Score", CallBackT<int>(&b, &Listener::Score));
    bus.AddEventListener("Score", CallBackT<int>(&a, &Listener::Score));

    LogCapture cap;
    const std::string mismatch = "TriggerEvent Score error: types of parameters are not match.";
    // A float is not converted to int: the argument types must match exactly. With three
    // registrations each mismatched trigger logs three errors, so three triggers give 9.
    bus.TriggerEvent("Score", 1.5f);
    EXPECT_EQ(cap.Count(LogLevel::Error, mismatch), 3);
    bus.TriggerEvent("Score", 1, 2);
    bus.TriggerEvent("Score");
    EXPECT_EQ(cap.Count(LogLevel::Error, mismatch), 9);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(cap.Problems().size(), 9u);

    cap.Clear();
    // With no listeners there is no shape to compare against, so an unknown name is silent
    // whatever the arguments.
    bus.TriggerEvent("Unknown", 1.5f);
    EXPECT_TRUE(cap.Entries().empty());
}

TEST_F(EventBusController, ThrowingListenerIsLoggedAndLaterOnesStillRun) {
    EventController bus;
    Listener a("a");
    Listener broken("broken");
    Listener b("b");
    bus.AddEventListener("Score", CallBackT<int>(&a, &Listener::Score));
    bus.AddEventListener("Score", CallBackT<int>(&broken, &Listener::Throw));
    // Throws an int, so catching std::exception alone would let it escape and stop the later
    // listener. Together with the runtime_error before it, two errors are logged.
    bus.AddEventListener<int>("Score", [](int) { throw 42; });
    bus.AddEventListener("Score", CallBackT<int>(&b, &Listener::Score));

    LogCapture cap;
    bus.TriggerEvent("Score", 6);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Score:6", "b.Score:6"}));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "broken broke"));
    EXPECT_EQ(cap.Problems().size(), 2u);
}

TEST_F(EventBusController, ListenersMayChangeTheBusWhileItCallsThem) {
    EventController bus;
    Listener a("a");
    CallBack self;
    // The lambda refers to self so that it can remove the value it was registered as. It then
    // clears the whole bus, yet a.Ping still runs, because the trigger in progress keeps its own
    // hold on the listeners.
    self = [&bus, &self] {
        g_calls.push_back("self");
        bus.RemoveEventListener("Go", self);
        bus.Clear();
    };
    bus.AddEventListener("Go", self);
    bus.AddEventListener("Go", CallBack(&a, &Listener::Ping));
    bus.TriggerEvent("Go");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self", "a.Ping"}));
    EXPECT_FALSE(bus.HasEvent("Go"));
}

TEST_F(EventBusController, FourArgumentsReachTheListener) {
    EventController bus;
    std::string seen;
    bus.AddEventListener<int, float, std::string, bus_test::Point>(
        "Four", [&seen](int i, float f, std::string s, bus_test::Point p) {
            seen = std::to_string(i) + "|" + std::to_string(f) + "|" + s + "|" +
                   std::to_string(p.x + p.y);
        });
    // The explicit types are needed here: a braced list has no type to deduce, and the literal
    // must become a std::string to match the listener. Point {2, 3} is recorded as its sum, 5.
    bus.TriggerEvent<int, float, std::string, bus_test::Point>("Four", 1, 0.5f, "x", {2, 3});
    EXPECT_EQ(seen, "1|0.500000|x|5");
}

TEST_F(EventBusController, ClearForgetsEveryName) {
    EventController bus;
    Listener a("a");
    bus.AddEventListener("Score", CallBackT<int>(&a, &Listener::Score));
    bus.AddEventListener("Ping", CallBack(&a, &Listener::Ping));
    bus.AddEventListener("Pair", CallBackT<int, int>(&a, &Listener::Pair));
    bus.Clear();

    LogCapture cap;
    // After clearing, even the double argument that would mismatch the int event logs nothing. The
    // last line then registers Score with a different shape, which shows that its old type was
    // forgotten too.
    bus.TriggerEvent("Score", 1);
    bus.TriggerEvent("Ping");
    bus.TriggerEvent("Pair", 1, 2);
    bus.TriggerEvent("Score", 1.0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(cap.Entries().empty());
    EXPECT_FALSE(bus.HasEvent("Score") || bus.HasEvent("Ping") || bus.HasEvent("Pair"));
    EXPECT_NO_THROW(bus.AddEventListener("Score", CallBack(&a, &Listener::Ping)));
}

// ---- the shared facade ----

TEST(EventBusDispatcher, ForwardsToOneSharedBus) {
    EventDispatcher::Clear();
    g_calls.clear();
    Listener a("a");
    const CallBackT<int> score(&a, &Listener::Score);
    EventDispatcher::AddEventListener("Score", score);
    EventDispatcher::AddEventListener("Score", score);
    EventDispatcher::AddEventListener<int>("Score", &FreeScore);
    EventDispatcher::AddEventListener("Ping", [] { g_calls.push_back("ping"); });
    EXPECT_THROW(EventDispatcher::AddEventListener("Score", CallBack([] {})), EventException);
    EXPECT_THROW(EventDispatcher::RemoveEventListener("Ping", score), EventException);

    // Score holds the same listener twice plus the free function; removing one of each leaves a
    // single a.Score call.
    EventDispatcher::RemoveEventListener("Score", score);
    EventDispatcher::RemoveEventListener<int>("Score", &FreeScore);
    EventDispatcher::TriggerEvent("Score", 8);
    EventDispatcher::TriggerEvent("Ping");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Score:8", "ping"}));

    LogCapture cap;
    EventDispatcher::TriggerEvent<std::string>("Score", "eight");
    EXPECT_TRUE(
        cap.Has(LogLevel::Error, "TriggerEvent Score error: types of parameters are not match."));

    // Also drops the remaining registration that points at the local listener, which is about to
    // go out of scope.
    EventDispatcher::Clear();
    EXPECT_FALSE(EventDispatcher::HasEvent("Score"));
    EXPECT_FALSE(EventDispatcher::HasEvent("Ping"));
    g_calls.clear();
    EventDispatcher::TriggerEvent("Score", 8);
    EXPECT_TRUE(g_calls.empty());
}

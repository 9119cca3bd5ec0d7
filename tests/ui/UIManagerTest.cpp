/*
 * Drives the UI manager by panel name and checks which lifecycle calls, stack contents and
 * statuses follow, then checks how the panel base class handles its CanvasGroup. Manager tests
 * build a Rig, list recording panels on it, run operations and compare the rig's shared trace and
 * stack as plain text. Panels have to be listed before the first manager call, because
 * registration of the list happens once. The panel base tests leave the manager out and call the
 * lifecycle methods directly on a panel in a runtime of their own.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBase.h"

using engine::GameObject;

namespace {

// Records every lifecycle call as "<name>.<call>".
class RecordingPanel : public UIBase {
public:
    // The trace is borrowed, and a null one turns recording off. Name, show type and stacking are
    // fixed per instance, so one class can play every kind of panel in the tables.
    RecordingPanel(std::string name, UIShowType type, bool stacked, std::vector<std::string>* trace)
        : name_(std::move(name)), type_(type), stacked_(stacked), trace_(trace) {}

    std::string GetName() const override { return name_; }
    UIShowType GetShowType() const override { return type_; }
    bool IsIntoStack() const override { return stacked_; }
    void OnEnter(const ParamList& args) override {
        Record("Enter");
        lastArgs = args;
    }
    void OnPause() override { Record("Pause"); }
    void OnResume() override { Record("Resume"); }
    void OnExit() override { Record("Exit"); }
    void OnUpdate(const ParamList& args) override {
        Record("Update");
        lastArgs = args;
    }

    // The list from the latest OnEnter or OnUpdate. Pause, resume and exit leave it alone, so a
    // test can tell whether a call passed arguments on.
    ParamList lastArgs;

private:
    void Record(const char* call) {
        if (trace_ != nullptr) {
            trace_->push_back(name_ + "." + call);
        }
    }

    std::string name_;
    UIShowType type_;
    bool stacked_;
    std::vector<std::string>* trace_;
};

// A full-screen panel that forgot to say its name.
class NamelessPanel : public UIPanelBase {};

// Overrides the name alone, so the tests on it exercise the lifecycle methods of UIPanelBase
// itself.
class NamedPanel : public UIPanelBase {
public:
    std::string GetName() const override { return "Named"; }
};

// A manager on its object with the "MainCanvas" child, as the play scene has it.
struct Rig {
    Rig() {
        GameObject* go = GameObject::Create("UIManager");
        canvas = GameObject::Create("MainCanvas", go->transform());
        mgr = go->AddComponent<UIManager>();
    }

    // Puts the panel on its own object under the canvas and appends it to UIList, without
    // registering it: the manager does that when it initialises. A separate objectName lets two
    // panels share a panel name while their objects differ.
    RecordingPanel* ScenePanel(const std::string& name, UIShowType type, bool stacked,
                               const std::string& objectName = "") {
        GameObject* go =
            GameObject::Create(objectName.empty() ? name : objectName, canvas->transform());
        auto* panel = go->AddComponent<RecordingPanel>(name, type, stacked, &trace);
        mgr->UIList.emplace_back(panel);
        return panel;
    }

    // Names from the bottom of the stack to the top, separated by spaces. An entry whose panel has
    // been destroyed prints as "?", so "? A" is a dead entry below A.
    std::string Stack() const {
        std::string out;
        for (const auto& ui : mgr->UIStack()) {
            if (!out.empty()) {
                out += ' ';
            }
            out += ui ? ui->GetName() : std::string("?");
        }
        return out;
    }

    // All recorded calls in order across all panels, which is what lets a case check that one
    // panel pauses before another enters.
    std::string Trace() const {
        std::string out;
        for (const auto& t : trace) {
            out += (out.empty() ? "" : " ") + t;
        }
        return out;
    }

    engine::Runtime rt;
    GameObject* canvas = nullptr;
    UIManager* mgr = nullptr;
    std::vector<std::string> trace;
};

// Turns a status into the word used in the case table, so a mismatch prints readable text. The
// final return covers a value outside the enumerators.
const char* StatusName(UIStatus s) {
    switch (s) {
        case UIStatus::None:
            return "None";
        case UIStatus::Show:
            return "Show";
        case UIStatus::Hide:
            return "Hide";
    }
    return "?";
}

TEST(UIManagerTest, LifecycleCallsFollowStatusShowTypeAndStack) {
    // One scripted run. The steps are "op name" pairs separated by semicolons, and the trace and
    // stack are compared whole. The statuses are "name:Status" pairs, and a panel left out of them
    // is not checked.
    struct Case {
        const char* name;
        const char* steps;
        const char* trace;
        const char* stack;
        const char* statuses;
    };
    // A, B: Normal, stacked. N: Normal, not stacked. F: Fixed, not stacked. P: PopUp, stacked.
    const Case cases[] = {
        {"showing a shown panel makes no call", "show A; show A", "A.Enter", "A", "A:Show"},
        {"a stacked show pauses the top before entering", "show A; show B",
         "A.Enter A.Pause B.Enter", "A B", "A:Show B:Show"},
        {"hiding the top resumes the one below before pausing itself", "show A; show B; hide B",
         "A.Enter A.Pause B.Enter A.Resume B.Pause", "A", "A:Show B:Hide"},
        {"a stacked panel already on top is not pushed twice",
         "show A; show B; hide A; hide B; show A",
         "A.Enter A.Pause B.Enter A.Pause A.Resume B.Pause A.Resume A.Update", "A",
         "A:Show B:Hide"},
        {"hiding a panel below the top leaves the stack; showing it pushes it again",
         "show A; show B; hide A; show A",
         "A.Enter A.Pause B.Enter A.Pause B.Pause A.Resume A.Update", "A B A", "A:Show B:Show"},
        {"a hidden Fixed panel shown again gets no call", "show F; hide F; show F", "F.Enter", "",
         "F:Show"},
        {"a shown Fixed panel updated gets no call", "show F; update F", "F.Enter", "", "F:Show"},
        {"a Fixed panel leaves the stack alone", "show A; show F; hide F", "A.Enter F.Enter", "A",
         "A:Show F:Hide"},
        {"a hidden Normal panel shown again resumes and refreshes", "show N; hide N; show N",
         "N.Enter N.Pause N.Resume N.Update", "", "N:Show"},
        {"updating a hidden Normal panel shows it like ShowUI", "show N; hide N; update N",
         "N.Enter N.Pause N.Resume N.Update", "", "N:Show"},
        {"updating a never-shown panel enters and pushes it", "show A; update B",
         "A.Enter A.Pause B.Enter", "A B", "A:Show B:Show"},
        {"updating a shown Normal panel under another resumes it", "show A; show B; update A",
         "A.Enter A.Pause B.Enter A.Resume A.Update", "A B", "A:Show B:Show"},
        {"exit then show enters afresh", "show A; exit A; show A", "A.Enter A.Exit A.Enter", "A",
         "A:Show"},
        {"exiting the top resumes the one below first", "show A; show B; exit B",
         "A.Enter A.Pause B.Enter A.Resume B.Exit", "A", "A:Show B:None"},
        {"a PopUp exits on hide and enters on every show or update",
         "show P; hide P; show P; update P", "P.Enter P.Exit P.Enter P.Enter", "P", "P:Show"},
        {"exit closes a Fixed panel too", "show F; exit F", "F.Enter F.Exit", "", "F:None"},
        {"hide and exit of a panel that is not shown do nothing",
         "hide A; exit A; show A; hide A; hide A; exit A", "A.Enter A.Pause", "", "A:Hide"},
    };
    // The case with "hide B; show A" shows that resuming the panel below does not alter its
    // status. A is hidden while under B, so it stays on the stack; hiding B pops B and resumes A,
    // yet A still counts as hidden. The last show therefore resumes and updates it instead of
    // making no call, and as A is already on top the stack remains "A".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per case, so statuses, stack and trace start empty.
        Rig rig;
        // All five panels are listed for every case, before any step runs, so that a step can name
        // any of them.
        rig.ScenePanel("A", UIShowType::Normal, true);
        rig.ScenePanel("B", UIShowType::Normal, true);
        rig.ScenePanel("N", UIShowType::Normal, false);
        rig.ScenePanel("F", UIShowType::Fixed, false);
        rig.ScenePanel("P", UIShowType::PopUp, true);

        std::istringstream steps(c.steps);
        std::string step;
        // Splitting at ';' leaves a leading space, as in " show B", which the word extraction
        // below skips.
        while (std::getline(steps, step, ';')) {
            std::istringstream words(step);
            std::string op, name;
            words >> op >> name;
            if (op == "show") {
                rig.mgr->ShowUI(name, nullptr);
            } else if (op == "update") {
                rig.mgr->UpdateUI(name, nullptr);
            } else if (op == "hide") {
                rig.mgr->HideUI(name);
            } else if (op == "exit") {
                rig.mgr->ExitUI(name);
            } else {
                // FAIL returns from the whole test, so a mistyped step also stops the cases after
                // it.
                FAIL() << "unknown step " << step;
            }
        }
        EXPECT_EQ(rig.Trace(), c.trace);
        EXPECT_EQ(rig.Stack(), c.stack);
        std::istringstream statuses(c.statuses);
        std::string pair;
        while (statuses >> pair) {
            // "A:Show" splits into the panel name "A" and the expected word "Show".
            const std::string name = pair.substr(0, pair.find(':'));
            EXPECT_EQ(StatusName(rig.mgr->GetUIBase(name)->CurrentStatus()),
                      pair.substr(pair.find(':') + 1))
                << name;
        }
    }
}

TEST(UIManagerTest, ArgumentListsReachEnterAndUpdate) {
    Rig rig;
    RecordingPanel* a = rig.ScenePanel("A", UIShowType::Normal, true);
    const ParamList first = MakeParams(std::string("Level 3"), 250);
    // ShowUI hands back the panel it showed, and the comparison with lastArgs checks that the list
    // arrived unchanged.
    EXPECT_EQ(rig.mgr->ShowUI("A", first), a);
    EXPECT_EQ(a->lastArgs, first);

    // A second show of a shown panel returns it and passes nothing on.
    const ParamList ignored = MakeParams(1);
    EXPECT_EQ(rig.mgr->ShowUI("A", ignored), a);
    EXPECT_EQ(a->lastArgs, first);

    const ParamList second = MakeParams(std::string("Level 3"), 900);
    rig.mgr->UpdateUI("A", second);
    EXPECT_EQ(a->lastArgs, second);
    // Without a list the panel receives null, which replaces the earlier arguments instead of
    // leaving them in place.
    rig.mgr->UpdateUI("A");
    EXPECT_EQ(a->lastArgs, nullptr);
}

TEST(UIManagerTest, ScenePanelsRegisterOnceAndTheFirstOfANameWins) {
    Rig rig;
    RecordingPanel* first = rig.ScenePanel("Twin", UIShowType::Normal, true, "First");
    RecordingPanel* second = rig.ScenePanel("Twin", UIShowType::Normal, true, "Second");
    // Nothing has called the manager before this, so the lookup itself brings about the
    // registration of the listed panels.
    EXPECT_EQ(rig.mgr->GetUIBase("Twin"), first);
    // Adding a panel under a name already taken keeps the existing entry.
    rig.mgr->AddUIBase(second);
    EXPECT_EQ(rig.mgr->GetUIBase("Twin"), first);
    EXPECT_EQ(rig.mgr->UIParent(), rig.canvas);

    // Initialisation runs once: a panel listed afterwards is not registered by it.
    rig.ScenePanel("Late", UIShowType::Normal, true);
    rig.mgr->InitUIMessage();
    // Null also depends on there being no "UI/Late" template, since a lookup of an unregistered
    // name tries to load one.
    EXPECT_EQ(rig.mgr->GetUIBase("Late"), nullptr);
}

TEST(UIManagerTest, UnknownNamesLogForShowAndUpdateOnly) {
    Rig rig;
    // Has to be in place before the calls whose messages it collects.
    engine::LogCapture log;
    EXPECT_EQ(rig.mgr->ShowUI("Nope", nullptr), nullptr);
    rig.mgr->UpdateUI("Nope", MakeParams(true));
    rig.mgr->HideUI("Nope");
    rig.mgr->ExitUI("Nope");
    // The whole log is compared, so a message from HideUI or ExitUI would fail the test as surely
    // as a missing one from ShowUI or UpdateUI.
    const std::vector<engine::LogEntry> expected = {
        {engine::LogLevel::Error, "ShowUI Nope 不存在！"},
        {engine::LogLevel::Error, "UpdateUI Nope 不存在！"},
    };
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_TRUE(rig.mgr->UIStack().empty());
}

TEST(UIManagerTest, TemplatesLoadOnceUnderTheCanvasAndStartHidden) {
    Rig rig;
    auto& res = engine::Resources::Current();
    // The template function runs later, at the first lookup, so it captures this pointer by value
    // and records into the rig's trace.
    std::vector<std::string>* trace = &rig.trace;
    // The template's panel reports another name: it is kept under the requested one.
    res.RegisterTemplate("UI/Loaded", [trace](GameObject& root) {
        root.AddComponent<RecordingPanel>("Other", UIShowType::Normal, true, trace);
    });
    res.RegisterTemplate("UI/Bare", [](GameObject&) {});

    // Nothing is listed under this name, so the manager builds the "UI/Loaded" template. The
    // checks below expect the copy under the canvas and inactive until it is shown.
    UIBase* loaded = rig.mgr->GetUIBase("Loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->gameObject()->transform()->parent(), rig.canvas->transform());
    EXPECT_FALSE(loaded->gameObject()->activeSelf());
    // The second lookup returns the same instance, so the template is not built again.
    EXPECT_EQ(rig.mgr->GetUIBase("Loaded"), loaded);
    EXPECT_EQ(rig.mgr->ShowUI("Loaded"), loaded);
    // The trace carries the name the panel reports, while the manager knows it by the requested
    // name. Looking up "Other" finds neither an entry nor a template.
    EXPECT_EQ(rig.Trace(), "Other.Enter");
    EXPECT_EQ(rig.mgr->GetUIBase("Other"), nullptr);

    // Without a panel component nothing registers; each request builds another copy.
    EXPECT_EQ(rig.mgr->GetUIBase("Bare"), nullptr);
    EXPECT_EQ(rig.mgr->GetUIBase("Bare"), nullptr);
    // Failed lookups return null but leave their objects behind, so the copies are counted among
    // the canvas children.
    int bare = 0;
    for (int i = 0; i < rig.canvas->transform()->childCount(); ++i) {
        GameObject* child = rig.canvas->transform()->GetChild(i)->gameObject();
        if (child->name() == "Bare") {
            ++bare;
            EXPECT_FALSE(child->activeSelf());
        }
    }
    EXPECT_EQ(bare, 2);
    // One "Loaded" and two "Bare" children; this rig lists no scene panels that would add to the
    // count.
    EXPECT_EQ(rig.canvas->transform()->childCount(), 3);
}

TEST(UIManagerTest, ADestroyedPanelNoLongerCounts) {
    Rig rig;
    std::vector<std::string>* trace = &rig.trace;
    engine::Resources::Current().RegisterTemplate("UI/A", [trace](GameObject& root) {
        root.AddComponent<RecordingPanel>("A", UIShowType::Normal, true, trace);
    });
    RecordingPanel* scene = rig.ScenePanel("A", UIShowType::Normal, true);
    RecordingPanel* top = rig.ScenePanel("B", UIShowType::Normal, true);
    // Registers both scene panels and puts B on the stack, so the manager already holds entries
    // for them when their objects are destroyed.
    rig.mgr->ShowUI("B");
    rig.rt.DestroyImmediate(scene->gameObject());

    // The name falls back to the template, and the dead stack top is not paused.
    rig.rt.DestroyImmediate(top->gameObject());
    UIBase* fresh = rig.mgr->ShowUI("A");
    ASSERT_NE(fresh, nullptr);
    // There is no "B.Pause" between the two calls: the dead top is passed over. Its entry is not
    // removed, though, which is why the stack still starts with "?".
    EXPECT_EQ(rig.Trace(), "B.Enter A.Enter");
    EXPECT_EQ(rig.Stack(), "? A");
}

TEST(UIManagerTest, APanelWithoutItsOwnNameFailsWhenRegistered) {
    Rig rig;
    GameObject* go = GameObject::Create("Nameless", rig.canvas->transform());
    rig.mgr->UIList.emplace_back(go->AddComponent<NamelessPanel>());
    // Caught by hand so that the message can be compared as well as the type. The error appears
    // only at registration; creating and listing the panel succeeds.
    try {
        rig.mgr->InitUIMessage();
        FAIL() << "registration went through";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "not implemented");
    }
}

TEST(UIPanelBaseTest, TakesTheObjectsGroupOrAddsOne) {
    engine::Runtime rt;
    GameObject* with = GameObject::Create("With");
    auto* group = with->AddComponent<engine::CanvasGroup>();
    auto* a = with->AddComponent<NamedPanel>();
    // A group already on the object is reused, so settings made on it apply to the panel too.
    EXPECT_EQ(a->canvasGroup.Get(), group);

    GameObject* without = GameObject::Create("Without");
    auto* b = without->AddComponent<NamedPanel>();
    // ASSERT rather than EXPECT, because the next line dereferences the group.
    ASSERT_NE(b->canvasGroup.Get(), nullptr);
    EXPECT_EQ(b->canvasGroup->gameObject(), without);
}

TEST(UIPanelBaseTest, LifecycleShowsAndGatesInput) {
    // The start values differ from the expected ones wherever the call must change something.
    // Enter goes from false, false to true, true, while pause starts at true, true and may clear
    // only the blocking.
    struct Case {
        const char* name;
        // A plain function pointer suffices, as the lambdas in the table capture nothing.
        void (*op)(UIPanelBase&);
        bool startActive;
        bool startBlocks;
        bool active;
        bool blocks;
    };
    const Case cases[] = {
        {"enter activates and blocks", [](UIPanelBase& p) { p.OnEnter(nullptr); }, false, false,
         true, true},
        {"pause keeps it visible without input", [](UIPanelBase& p) { p.OnPause(); }, true, true,
         true, false},
        {"resume activates and blocks", [](UIPanelBase& p) { p.OnResume(); }, false, false, true,
         true},
        {"exit stops input and leaves it active", [](UIPanelBase& p) { p.OnExit(); }, true, true,
         true, false},
        {"update changes nothing", [](UIPanelBase& p) { p.OnUpdate(MakeParams(1)); }, true, true,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime rt;
        GameObject* go = GameObject::Create("Panel");
        auto* panel = go->AddComponent<NamedPanel>();
        // The panel is added while its object is still active, so it has its group before a case
        // switches the object off.
        go->SetActive(c.startActive);
        panel->PanelEnable(c.startBlocks);
        c.op(*panel);
        EXPECT_EQ(go->activeSelf(), c.active);
        EXPECT_EQ(panel->canvasGroup->blocksRaycasts(), c.blocks);
    }
}

TEST(UIPanelBaseTest, APanelPlacedInactiveCanBePausedBeforeItWakes) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("Panel");
    go->SetActive(false);
    // Added to an inactive object, the panel has not woken, so OnPause has to obtain the group
    // itself.
    auto* panel = go->AddComponent<NamedPanel>();
    panel->OnPause();
    ASSERT_NE(panel->canvasGroup.Get(), nullptr);
    EXPECT_FALSE(panel->canvasGroup->blocksRaycasts());
    // Pausing gates input without activating the object.
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace

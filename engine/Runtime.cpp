/*
 * Drives the game frame by frame: Tick advances time, runs fixed steps, starts, updates, late
 * updates, the render hook and end-of-frame routines, then carries out due destroys and finally a
 * scene switch. Components sit in one list per phase and remember their slots, so they can be
 * removed without a search. Hooks may add or remove components during a walk, so a removal only
 * nulls the slot, and the holes are closed when no walk is running. Systems get a similar
 * treatment, with a removed mark and a separate list for late additions.
 */
#include "engine/Runtime.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() : clock_(std::make_unique<SystemClock>()) {
    if (g_current != nullptr) {
        LogWarning("Runtime: a second runtime replaces the current one");
    }
    g_current = this;
    activeScene_ = std::make_unique<Scene>("Untitled");
    for (auto& list : phases_) {
        list.reserve(256);
    }
}

Runtime::~Runtime() {
    // The scene goes first, while the scheduler and the services that its components' hooks may
    // call still exist.
    UnloadActiveScene();
    routines_.Clear();
    // Later services may lean on earlier ones; take them down newest first.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
        services_.erase(*it);
    }
    // A newer runtime may have taken over as current; its pointer must then be left alone.
    if (g_current == this) {
        g_current = nullptr;
    }
}

Runtime* Runtime::Current() {
    return g_current;
}

void Runtime::SetClock(std::unique_ptr<Clock> clock) {
    if (clock) {
        clock_ = std::move(clock);
    }
}

// ---- frame -------------------------------------------------------------------

void Runtime::Tick(float dt) {
    TimeState& t = time_;
    // A stall (a breakpoint, a suspended app, a script asking for years) counts as
    // one long frame of at most the maximum; a negative or not-a-number one as none.
    if (!(dt > 0.0f)) {
        // Not-a-number fails every comparison, so the negated test catches it where dt <= 0.0f
        // would let it through.
        dt = 0.0f;
    } else if (dt > t.maximumDeltaTime) {
        dt = t.maximumDeltaTime;
    }
    // Makes LoadSceneNow postpone its switch to the end of the frame, so the scene isn't torn down
    // under a running phase.
    inTick_ = true;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.unscaledTime += dt;
    t.time += t.deltaTime;

    RunSystems(SystemPoint::FrameBegin, dt);

    // 1. Fixed steps catch up with scaled time; a long stall drops what is over the cap.
    t.fixedAccumulator += t.deltaTime;
    // With a fixed step of 0.02 and a scaled frame of 0.05, two steps run and about 0.01 is
    // carried to the next frame. The small tolerance below lets a step run when rounding leaves
    // the sum a hair short.
    int steps = 0;
    while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && steps < t.maxFixedStepsPerFrame) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
        // Counted before the step's work, so that RunFixedStep finds waits made in earlier steps
        // due and leaves those made in this step for the next.
        ++t.fixedStepCount;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        RunPhase(Phase::FixedUpdate);
        RunSystems(SystemPoint::FixedStep, t.fixedDeltaTime);
        routines_.RunFixedStep(t);
        t.inFixedStep = false;
    }
    // With a cap of 5 steps of 0.02, a frame of 0.3 runs 0.1 worth of steps and drops the other
    // 0.2. A remainder of no more than one step is kept as usual.
    if (steps == t.maxFixedStepsPerFrame && t.fixedAccumulator > t.fixedDeltaTime) {
        t.fixedAccumulator = 0.0;
    }

    // 2. First frames, updates, frame and time routines.
    RunStarts();
    // Components started just above get their first Update in this same frame. Their fixed updates
    // begin later, since RunPhase skips whatever has not started.
    RunPhase(Phase::Update);
    RunSystems(SystemPoint::AfterUpdate, t.deltaTime);
    routines_.RunFrame(t);

    // 3. Late updates.
    RunPhase(Phase::LateUpdate);
    RunSystems(SystemPoint::AfterLateUpdate, t.deltaTime);

    // 4. Rendering.
    if (renderHook_) {
        renderHook_();
    }

    // 5. End of frame.
    routines_.RunEndOfFrame(t);

    // 6. Destroys, then a scene switch.
    RunDeferredDestroys();
    // Comes last, when no phase, system or routine pass of this frame is still walking objects of
    // the old scene.
    ProcessSceneRequests();
    inTick_ = false;
}

void Runtime::RunStarts() {
    ++phaseDepth_;
    // Only what was queued before this point starts now; a Start that enables further components
    // appends beyond n.
    const std::size_t n = pendingStart_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (c == nullptr) {
            continue;
        }
        pendingStart_[i] = nullptr;
        c->startSlot_ = -1;
        if (c->live_ && !c->started_) {
            // Set before the call, so a component that disables and enables itself inside Start is
            // not queued to start a second time.
            c->started_ = true;
            c->Start();
        }
    }
    --phaseDepth_;
    // Keep what was added while starting; it starts next frame.
    pendingStart_.erase(pendingStart_.begin(),
                        pendingStart_.begin() + static_cast<std::ptrdiff_t>(n));
    // The erase shifted the remaining entries to the front, and Unregister finds them by slot. If
    // 3 were handled and 2 added meanwhile, slots 3 and 4 become 0 and 1.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        if (pendingStart_[i] != nullptr) {
            pendingStart_[i]->startSlot_ = static_cast<int>(i);
        }
    }
    CompactPhases();
}

void Runtime::RunPhase(Phase phase) {
    auto& list = phases_[static_cast<int>(phase)];
    ++phaseDepth_;
    // Components registered during the walk are appended beyond n and wait for the next run of the
    // phase. Access is by index because such an append may reallocate the list.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c == nullptr || !c->started_) {
            continue;
        }
        switch (phase) {
            case Phase::FixedUpdate:
                c->FixedUpdate();
                break;
            case Phase::Update:
                c->Update();
                break;
            case Phase::LateUpdate:
                c->LateUpdate();
                break;
        }
    }
    --phaseDepth_;
    CompactPhases();
}

void Runtime::CompactPhases() {
    if (phaseDepth_ > 0 || !phasesDirty_) {
        return;
    }
    for (int p = 0; p < kPhaseCount; ++p) {
        auto& list = phases_[p];
        // std::remove keeps the order of the survivors, so components go on running in the order
        // they registered. Their slots must be rewritten afterwards, or a later removal would null
        // someone else's entry.
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->phaseSlot_[p] = static_cast<int>(i);
        }
    }
    phasesDirty_ = false;
}

// ---- component registration --------------------------------------------------------

void Runtime::Register(Component* c) {
    for (int p = 0; p < kPhaseCount; ++p) {
        // A set bit p means the component has left phase p. The slot test keeps a component that
        // is already listed from being added twice.
        if ((c->skippedPhases_ & (1u << p)) == 0 && c->phaseSlot_[p] < 0) {
            c->phaseSlot_[p] = static_cast<int>(phases_[p].size());
            phases_[p].push_back(c);
        }
    }
    // A component disabled before its Start lost its place in the queue and gets a new one here;
    // one that has started never queues again.
    if (!c->started_ && c->startSlot_ < 0) {
        c->startSlot_ = static_cast<int>(pendingStart_.size());
        pendingStart_.push_back(c);
    }
}

void Runtime::Unregister(Component* c) {
    for (int p = 0; p < kPhaseCount; ++p) {
        RemoveFromPhase(c, p);
    }
    if (c->startSlot_ >= 0) {
        // Nulled rather than erased, so the slots of the others stay right and a walk in RunStarts
        // isn't disturbed.
        pendingStart_[static_cast<std::size_t>(c->startSlot_)] = nullptr;
        c->startSlot_ = -1;
    }
}

void Runtime::LeavePhase(Component* c, Phase phase) {
    const int p = static_cast<int>(phase);
    // The bit outlasts the removal, so Register doesn't put the component back into this phase at
    // its next enable.
    c->skippedPhases_ |= static_cast<std::uint8_t>(1u << p);
    RemoveFromPhase(c, p);
}

void Runtime::RemoveFromPhase(Component* c, int p) {
    if (c->phaseSlot_[p] >= 0) {
        phases_[p][static_cast<std::size_t>(c->phaseSlot_[p])] = nullptr;
        c->phaseSlot_[p] = -1;
        phasesDirty_ = true;
    }
}

void Runtime::EnableComponent(Component* c) {
    // Marked live and listed before the hook runs, so an OnEnable that disables its own component
    // finds the slots to clear.
    c->live_ = true;
    Register(c);
    c->OnEnable();
}

void Runtime::DisableComponent(Component* c) {
    // Already off and out of the lists when OnDisable runs. Routines are not stopped here; the
    // destroy paths do that with StopAll.
    c->live_ = false;
    Unregister(c);
    c->OnDisable();
}

// ---- destruction ----------------------------------------------------------------

void Runtime::Destroy(Object* object, float delay) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    // The due time is in scaled time, so the delay stands still while timeScale is 0. With no
    // delay the object goes at the end of the running frame. The weak pointer tells later whether
    // the object still exists, as the raw one can't.
    destroyQueue_.push_back({object->weak_from_this(), object, time_.time + std::max(0.0f, delay)});
}

void Destroy(Object* object, float delay) {
    if (Runtime* rt = Runtime::Current()) {
        rt->Destroy(object, delay);
    }
}

void Runtime::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

void Runtime::RunDeferredDestroys() {
    if (destroyQueue_.empty()) {
        return;
    }
    // Destroy hooks may queue more; those wait for their own time.
    std::vector<PendingDestroy> due;
    // Entries not yet due stay in front and due ones move behind them, both in request order. At
    // time 5.0, due times 4.9, 6.0 and 5.0 leave 6.0 queued and destroy 4.9, then 5.0.
    auto split = std::stable_partition(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](const PendingDestroy& d) { return d.at > time_.time; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(destroyQueue_.end()));
    destroyQueue_.erase(split, destroyQueue_.end());
    for (auto& d : due) {
        // The lock keeps the object in memory during its teardown. An object queued twice is
        // harmless, as DestroyImmediate ignores one that is no longer alive.
        if (auto keep = d.target.lock()) {
            DestroyImmediate(d.raw);
        }
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->destroyRequested_) {
        return;
    }
    GameObject* go = c->gameObject();
    if (go != nullptr && c == go->transform()) {
        LogError("Destroying a transform is not allowed; destroy its game object instead");
        return;
    }
    // Set before any hook runs, so a hook that destroys this component again returns at once from
    // the check above.
    c->destroyRequested_ = true;
    // Erasing the component from its object's list below may drop the last other owner; this one
    // keeps it valid to the end of the method.
    auto keep = std::static_pointer_cast<Component>(c->shared_from_this());
    if (c->live_) {
        DisableComponent(c);
    }
    routines_.StopAll(c);
    if (c->awoken_) {
        c->OnDestroy();
    }
    // Repeated after OnDestroy, since that hook may have registered the component again or started
    // routines.
    Unregister(c);
    routines_.StopAll(c);
    // Cleared only after the hooks, so Refs to the component still resolve inside its own
    // OnDisable and OnDestroy.
    c->alive_ = false;
    if (go != nullptr) {
        auto& list = go->components_;
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [&](const std::shared_ptr<Component>& p) { return p.get() == c; }),
            list.end());
    }
}

void Runtime::DestroyObjectNow(GameObject* go) {
    if (!go->IsAlive() || go->destroyRequested_) {
        return;
    }
    go->destroyRequested_ = true;
    auto keep = std::static_pointer_cast<GameObject>(go->shared_from_this());
    if (go->activeInHierarchy()) {
        go->Deactivate();
    }
    // Children first, so a parent's OnDestroy sees its children gone.
    const std::vector<Transform*> children = go->transform()->children_;
    // Walks a copy, because each child detaches itself from this transform while it is destroyed.
    for (Transform* child : children) {
        DestroyObjectNow(child->gameObject());
    }
    // Goes by index and asks for the size each time, so a hook that adds a component doesn't break
    // the loop.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->live_) {
            DisableComponent(c);
        }
        routines_.StopAll(c);
        if (c->awoken_ && c->IsAlive()) {
            c->OnDestroy();
        }
    }
    // A separate pass, so that no component is marked dead by it until all have had their
    // OnDestroy and siblings can still be reached through Refs.
    for (auto& c : go->components_) {
        Unregister(c.get());
        routines_.StopAll(c.get());
        c->alive_ = false;
    }
    go->transform()->DetachFromParent();
    go->alive_ = false;
    if (Scene* scene = go->scene()) {
        scene->Remove(go);
    }
}

// ---- scenes -------------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, Scene::Builder builder) {
    builders_[name] = std::move(builder);
}

bool Runtime::HasScene(const std::string& name) const {
    return builders_.count(name) != 0;
}

bool Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return false;
    }
    // Only records the name; the switch comes at the end of a Tick. A later request in the same
    // frame replaces this one.
    pendingScene_ = name;
    return true;
}

std::shared_ptr<SceneLoad> Runtime::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    pendingLoad_ = std::make_shared<SceneLoad>(name);
    pendingLoadFrames_ = 0;
    return pendingLoad_;
}

bool Runtime::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return false;
    }
    if (inTick_) {
        LogWarning("Runtime::LoadSceneNow called inside a frame; switching at its end");
        pendingScene_ = name;
        return true;
    }
    SwitchTo(name);
    return true;
}

void Runtime::UnloadActiveScene() {
    if (!activeScene_) {
        return;
    }
    // Destroy hooks may make objects in the dying scene; sweep until it is empty.
    // A scene that keeps making objects past the bound is dropped without its hooks.
    int pass = 0;
    // One pass destroys the roots present at its start; objects made by their hooks are picked up
    // by the next.
    for (; pass < kMaxUnloadPasses && !activeScene_->Objects().empty(); ++pass) {
        std::vector<GameObject*> roots;
        activeScene_->RootObjects(roots);
        for (GameObject* go : roots) {
            DestroyObjectNow(go);
        }
    }
    if (activeScene_->Objects().empty()) {
        return;
    }
    LogError("Runtime: scene '" + activeScene_->name() + "' still made objects after " +
             std::to_string(kMaxUnloadPasses) + " unload passes; dropping " +
             std::to_string(activeScene_->Objects().size()) + " without their destroy hooks");
    // Nothing may keep pointing at them once the scene lets go: they leave every frame
    // list, and their OnDisable takes them out of the services (physics, ropes, canvas).
    for (int drop = 0; drop < 8 && !activeScene_->Objects().empty(); ++drop) {
        // A copy: removals leave holes in the scene's own list.
        const std::vector<std::shared_ptr<GameObject>> doomed = activeScene_->Objects();
        for (const auto& go : doomed) {
            // Makes DestroyObjectNow return at once if an OnDisable hook below tries to destroy
            // this object.
            go->destroyRequested_ = true;
            for (std::size_t i = 0; i < go->components_.size(); ++i) {
                Component* c = go->components_[i].get();
                if (c->live_) {
                    DisableComponent(c);
                }
                Unregister(c);
                routines_.StopAll(c);
                c->alive_ = false;
            }
            go->alive_ = false;
        }
        // Removes only the dead, so objects made by the OnDisable hooks just now are still found
        // by the next round.
        std::erase_if(activeScene_->objects_,
                      [](const std::shared_ptr<GameObject>& go) { return !go || !go->IsAlive(); });
    }
    activeScene_->objects_.clear();
}

void Runtime::SwitchTo(const std::string& name) {
    UnloadActiveScene();
    // Delayed destroys don't carry over into the new scene.
    destroyQueue_.clear();
    activeScene_ = std::make_unique<Scene>(name);
    // A copy, so the running function stays intact even if it registers a new builder under its
    // own name.
    Scene::Builder builder = builders_[name];
    builder(*activeScene_);
}

void Runtime::ProcessSceneRequests() {
    if (!pendingScene_.empty()) {
        // Emptied before the switch, so a LoadScene call made by the new scene's builder survives
        // as a request for the next frame.
        const std::string name = std::exchange(pendingScene_, std::string());
        SwitchTo(name);
        return;
    }
    if (pendingLoad_) {
        // The first frame after the request prepares; later frames switch once allowed.
        ++pendingLoadFrames_;
        pendingLoad_->progress_ = 0.9f;
        // A load requested during frame 10 counts 1 at the end of that frame and 2 at the end of
        // frame 11, where the switch happens if allowed. Until it is allowed, progress stays at
        // 0.9.
        if (pendingLoadFrames_ >= 2 && pendingLoad_->allowSceneActivation) {
            // Taken out of the member first, so the new scene's builder can request another load
            // without having it cleared here.
            auto load = std::move(pendingLoad_);
            SwitchTo(load->sceneName());
            // Set after the builder has returned, so whoever sees the load as done finds the scene
            // built.
            load->progress_ = 1.0f;
            load->done_ = true;
        }
    }
}

// ---- app notices ----------------------------------------------------------------

template <class Fn>
void Runtime::ForEachComponent(Fn fn) {
    // The components are collected first and called afterwards, because a callback may create or
    // destroy objects and so change the lists walked here. Weak pointers and the second live_ test
    // leave out those that an earlier callback destroyed or disabled.
    std::vector<std::weak_ptr<Object>> all;
    for (const auto& go : activeScene_->Objects()) {
        if (go->IsAlive() && go->activeInHierarchy()) {
            for (const auto& c : go->Components()) {
                if (c->live_) {
                    all.push_back(c);
                }
            }
        }
    }
    for (auto& w : all) {
        if (auto c = w.lock()) {
            auto* comp = static_cast<Component*>(c.get());
            if (comp->IsAlive() && comp->live_) {
                fn(comp);
            }
        }
    }
}

void Runtime::SetFocus(bool hasFocus) {
    hasFocus_ = hasFocus;
    if (focusHook_) {
        focusHook_(hasFocus);
    }
    ForEachComponent([&](Component* c) { c->OnApplicationFocus(hasFocus); });
}

void Runtime::Quit() {
    if (quitRequested_) {
        return;
    }
    // Set before the notices go out, so a Quit call from OnApplicationQuit doesn't send them
    // again.
    quitRequested_ = true;
    ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
}

// ---- systems --------------------------------------------------------------------

Runtime::SystemId Runtime::AddSystem(SystemPoint point, std::function<void(float)> step) {
    const SystemId id = nextSystemId_++;
    // A system added while systems step would grow the list under the running one;
    // it waits outside and joins once the step is over.
    (systemDepth_ > 0 ? addedSystems_ : systems_).push_back({id, point, std::move(step)});
    // The id works for RemoveSystem at once, even while the system still waits in addedSystems_.
    return id;
}

void Runtime::RunSystems(SystemPoint point, float dt) {
    ++systemDepth_;
    // The list only shrinks or grows between runs, so its size holds for this one.
    const std::size_t n = systems_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The reference stays valid during the step, since additions go to the other list and
        // removals only set a mark while systemDepth_ is above zero.
        System& s = systems_[i];
        // The mark is tested here so that a system removed by an earlier one in this walk is not
        // stepped any more.
        if (s.point == point && !s.removed) {
            s.step(dt);
        }
    }
    --systemDepth_;
    CompactSystems();
}

void Runtime::RemoveSystem(SystemId id) {
    for (auto* list : {&systems_, &addedSystems_}) {
        for (auto& s : *list) {
            if (s.id == id) {
                // A system may remove itself while it steps: its function must live
                // until the step returns, so it is only marked here.
                s.removed = true;
            }
        }
    }
    CompactSystems();
}

void Runtime::CompactSystems() {
    if (systemDepth_ > 0) {
        return;
    }
    std::erase_if(systems_, [](const System& s) { return s.removed; });
    // Late additions join at the end in the order they were added; one removed while still waiting
    // never joins.
    for (auto& s : addedSystems_) {
        if (!s.removed) {
            systems_.push_back(std::move(s));
        }
    }
    addedSystems_.clear();
}

}  // namespace engine

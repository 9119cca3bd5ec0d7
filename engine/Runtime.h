#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

// Runs the frames. One runtime is current at a time; scene objects, time and
// routines all belong to it. Frame order of Tick(dt):
//   1. fixed steps: fixed-update hooks, fixed-step systems (physics, ropes),
//      routines waiting for the fixed step;
//   2. first-frame hooks, update hooks, routines waiting for the next frame or time;
//   3. late-update hooks;
//   4. the render hook;
//   5. routines waiting for the end of the frame;
//   6. deferred destroys, then a requested scene switch.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    void Tick(float dt);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // Scenes.
    void RegisterScene(const std::string& name, Scene::Builder builder);
    bool HasScene(const std::string& name) const;
    // Switches at the end of the current frame (or of the next Tick, when called
    // between frames). Unknown names log an error and return false.
    bool LoadScene(const std::string& name);
    // Builds over later frames and switches once ready and allowed.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    // Switches right away; only for start-up and tests, never from inside a frame.
    bool LoadSceneNow(const std::string& name);
    Scene& activeScene() { return *activeScene_; }

    // Lifetime.
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

    // App notices.
    // Tells the hook first, then every component.
    void SetFocus(bool hasFocus);
    bool hasFocus() const { return hasFocus_; }
    // What the app does as it goes out of sight and comes back (pause, silence).
    void SetFocusHook(std::function<void(bool)> hook) { focusHook_ = std::move(hook); }
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Engine systems (physics, ropes, input, tweens) run at fixed points of the
    // frame, in the order added; each gets the delta time of its point.
    enum class SystemPoint { FrameBegin, FixedStep, AfterUpdate, AfterLateUpdate };
    using SystemId = int;
    SystemId AddSystem(SystemPoint point, std::function<void(float)> step);
    void RemoveSystem(SystemId id);
    SystemId AddFixedStepSystem(std::function<void(float)> step) {
        return AddSystem(SystemPoint::FixedStep, std::move(step));
    }
    SystemId AddFrameBeginSystem(std::function<void(float)> step) {
        return AddSystem(SystemPoint::FrameBegin, std::move(step));
    }
    void RemoveFixedStepSystem(SystemId id) { RemoveSystem(id); }
    void RemoveFrameBeginSystem(SystemId id) { RemoveSystem(id); }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // Services.
    const Clock& clock() const { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock);
    Random& random() { return random_; }

    RoutineScheduler& routines() { return routines_; }

    // A per-runtime service (physics world, rope solver, input state...), made on
    // first use from its constructor taking the runtime. Services outlive every
    // scene object, so components may unregister from them while being destroyed.
    template <class T>
    T& GetService();
    template <class T>
    T* FindService() const;

private:
    friend class Component;
    friend class GameObject;

    void Register(Component* c);
    void Unregister(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void LeavePhase(Component* c, Phase phase);
    void RemoveFromPhase(Component* c, int phase);
    void CompactSystems();
    void RunPhase(Phase phase);
    void RunStarts();
    void CompactPhases();

    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunDeferredDestroys();
    // Sweeps of an unload; destroy hooks that keep making objects stop there.
    static constexpr int kMaxUnloadPasses = 64;
    void UnloadActiveScene();
    void SwitchTo(const std::string& name);
    void ProcessSceneRequests();

    template <class Fn>
    void ForEachComponent(Fn fn);

    TimeState time_;
    std::unique_ptr<Scene> activeScene_;
    std::unordered_map<std::string, Scene::Builder> builders_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    int pendingLoadFrames_ = 0;

    std::vector<Component*> phases_[kPhaseCount];
    std::vector<Component*> pendingStart_;
    int phaseDepth_ = 0;
    bool phasesDirty_ = false;

    struct PendingDestroy {
        std::weak_ptr<Object> target;
        Object* raw;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;

    struct System {
        SystemId id;
        SystemPoint point;
        std::function<void(float)> step;
        bool removed = false;
    };
    void RunSystems(SystemPoint point, float dt);
    std::vector<System> systems_;
    std::vector<System> addedSystems_;
    SystemId nextSystemId_ = 1;
    int systemDepth_ = 0;
    std::function<void()> renderHook_;
    std::function<void(bool)> focusHook_;

    RoutineScheduler routines_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::unique_ptr<Clock> clock_;
    Random random_;
    bool hasFocus_ = true;
    bool quitRequested_ = false;
    bool inTick_ = false;
};

template <class T>
T& Runtime::GetService() {
    if (T* found = FindService<T>()) {
        return *found;
    }
    auto service = std::make_shared<T>(*this);
    T* raw = service.get();
    services_[std::type_index(typeid(T))] = std::move(service);
    serviceOrder_.push_back(std::type_index(typeid(T)));
    return *raw;
}

template <class T>
T* Runtime::FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

// The runtime's operations for game code, which has no runtime at hand.
void Destroy(Object* object, float delay = 0.0f);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->FindObjectOfType<T>(includeInactive) : nullptr;
}

template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    if (Runtime* rt = Runtime::Current()) {
        rt->FindObjectsOfType<T>(out, includeInactive);
    }
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    for (const auto& go : activeScene_->Objects()) {
        if (go->IsAlive() && (includeInactive || go->activeInHierarchy())) {
            if (T* t = go->GetComponent<T>()) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
void Runtime::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& go : activeScene_->Objects()) {
        if (go->IsAlive() && (includeInactive || go->activeInHierarchy())) {
            go->GetComponents<T>(out);
        }
    }
}

}  // namespace engine

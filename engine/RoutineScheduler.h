#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

class Component;

// Owns the frames of running routines and resumes each at its point of the frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { Clear(); }

    // Runs the routine up to its first wait. Returns an empty handle if it ended there.
    RoutineHandle Start(Component* owner, std::string name, Routine routine, const TimeState& time);
    void Stop(RoutineHandle handle);
    void StopNamed(const Component* owner, const std::string& name);
    void StopAll(const Component* owner);
    void Clear();

    void RunFixedStep(const TimeState& time);
    void RunFrame(const TimeState& time);
    void RunEndOfFrame(const TimeState& time);

    int RunningCount() const;
    bool IsRunning(RoutineHandle handle) const;

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        const Component* owner = nullptr;
        std::string name;
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        std::int64_t frame = 0;
        std::int64_t fixedStep = 0;
        bool running = false;
        bool stopRequested = false;
    };

    void Resume(std::size_t index, const TimeState& time);
    void Kill(Entry& entry);
    void Compact();
    template <class Ready>
    void RunPass(const TimeState& time, Ready ready);

    std::vector<Entry> entries_;
    // Live routines per owner: tearing down a component with none (most of
    // them) then skips the walk over every routine, which kept scene unloads from
    // growing with objects times routines.
    std::unordered_map<const Component*, int> owned_;
    std::uint64_t nextId_ = 1;
    int passDepth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine

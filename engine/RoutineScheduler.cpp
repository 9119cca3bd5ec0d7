/*
 * Keeps coroutine frames in a vector and resumes each one when its recorded wait comes due. Start
 * takes over a frame and runs it at once to its first suspension; after that the three Run methods
 * walk the list, each with its own readiness test. Resumed code may start or stop routines, so
 * entries are not compacted while passDepth_ is above zero: Kill leaves an empty handle behind,
 * and Compact removes such entries later.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrows the exception in flight to learn its type. Once it is logged the coroutine goes
        // to its final suspension, so Resume sees it as done and frees it like any other.
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        LogError("Routine ended by an unknown exception");
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, std::string name, Routine routine,
                                      const TimeState& time) {
    if (!routine.Valid()) {
        return {};
    }
    Entry entry;
    entry.id = nextId_++;
    entry.handle = routine.Release();
    entry.owner = owner;
    entry.name = std::move(name);
    if (owner != nullptr) {
        ++owned_[owner];
    }
    entries_.push_back(std::move(entry));
    // Copied before Resume, which can grow the vector and move the entry.
    const std::uint64_t id = entries_.back().id;
    Resume(entries_.size() - 1, time);
    return IsRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Resume(std::size_t index, const TimeState& time) {
    ++passDepth_;
    // While this is set, Kill only marks the entry, because destroying a frame that is executing
    // is undefined.
    entries_[index].running = true;
    Routine::Handle h = entries_[index].handle;
    h.resume();
    // The routine may have started others, so the vector may have moved.
    Entry& e = entries_[index];
    e.running = false;
    --passDepth_;
    if (h.done() || e.stopRequested) {
        Kill(e);
        return;
    }
    auto& promise = h.promise();
    e.wait = promise.wait;
    // These stamps keep a routine from being resumed again in the same frame or fixed step in
    // which it suspended.
    e.frame = time.frameCount;
    e.fixedStep = time.fixedStepCount;
    if (promise.wait == WaitKind::Seconds) {
        // At time 10.0 a wait of 0.5 gives 10.5; the first RunFrame whose time has reached that
        // resumes the routine.
        e.until = time.time + promise.seconds;
    } else if (promise.wait == WaitKind::Realtime) {
        e.until = time.unscaledTime + promise.seconds;
    }
    promise.wait = WaitKind::None;
}

void RoutineScheduler::Kill(Entry& e) {
    if (e.running) {
        // It is on the stack right now; it goes when it next suspends.
        e.stopRequested = true;
        return;
    }
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    if (e.owner != nullptr) {
        // The count leaves the map at zero, so StopAll can take a missing key to mean that there
        // is nothing to stop.
        if (auto it = owned_.find(e.owner); it != owned_.end() && --it->second <= 0) {
            owned_.erase(it);
        }
    }
    e.owner = nullptr;
    dirty_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_) {
        // Ids start at 1, so an empty handle, whose id is 0, matches no entry.
        if (e.id == handle.id && e.handle) {
            Kill(e);
            break;
        }
    }
    Compact();
}

void RoutineScheduler::StopNamed(const Component* owner, const std::string& name) {
    for (auto& e : entries_) {
        if (e.handle && e.owner == owner && e.name == name) {
            Kill(e);
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    // Routines without an owner are not counted in owned_, so a null owner must take the full
    // walk.
    if (owner != nullptr && owned_.find(owner) == owned_.end()) {
        return;
    }
    for (auto& e : entries_) {
        if (e.handle && e.owner == owner) {
            Kill(e);
        }
    }
    Compact();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        if (e.handle && !e.running) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    entries_.clear();
    owned_.clear();
}

template <class Ready>
void RoutineScheduler::RunPass(const TimeState& time, Ready ready) {
    ++passDepth_;
    // Routines started during the pass land beyond n. Start has already run them to their first
    // wait, so they are left for a later pass.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.handle && !e.running && !e.stopRequested && ready(e)) {
            Resume(i, time);
        }
    }
    --passDepth_;
    Compact();
}

void RoutineScheduler::RunFixedStep(const TimeState& time) {
    RunPass(time, [&](const Entry& e) {
        return e.wait == WaitKind::FixedStep && e.fixedStep < time.fixedStepCount;
    });
}

void RoutineScheduler::RunFrame(const TimeState& time) {
    RunPass(time, [&](const Entry& e) {
        // A routine that suspends during Update of frame 20 is passed over by that frame's
        // RunFrame and considered from frame 21, even for a wait of zero seconds.
        if (e.frame >= time.frameCount) {
            return false;
        }
        switch (e.wait) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::Seconds:
                return time.time >= e.until;
            case WaitKind::Realtime:
                return time.unscaledTime >= e.until;
            default:
                return false;
        }
    });
}

void RoutineScheduler::RunEndOfFrame(const TimeState& time) {
    // Has no frame test, so a wait made earlier in the frame ends in this same frame. A routine
    // that waits again from here is resumed in the next one, as a pass visits each entry once.
    RunPass(time, [](const Entry& e) { return e.wait == WaitKind::EndOfFrame; });
}

void RoutineScheduler::Compact() {
    // Erasing shifts indexes that an outer RunPass or Resume still uses, so it waits until the
    // depth is back to zero.
    if (passDepth_ > 0 || !dirty_) {
        return;
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
        entries_.end());
    dirty_ = false;
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.handle && !e.stopRequested;
    }));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.id == handle.id && e.handle && !e.stopRequested;
    });
}

}  // namespace engine

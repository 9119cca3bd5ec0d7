/*
 * Turns raw finger, key and wheel events into a steady picture of one frame. The platform calls
 * only queue; BeginFrame, registered with the runtime as a frame-begin system, applies the queues,
 * and the getters read the result until the next frame. Finger events that come too soon for the
 * one-change-a-frame rule wait in deferred_ and go ahead of newer ones. Keys take two paths: a
 * list of the frame's presses, and an ordered event list that decides what is held.
 */
#include "engine/Input.h"

#include <algorithm>
#include <utility>

#include "engine/Runtime.h"

namespace engine {

Input::Input(Runtime& runtime) : runtime_(runtime) {
    pending_.reserve(16);
    deferred_.reserve(16);
    changed_.reserve(8);
    touches_.reserve(8);
    reported_.reserve(8);
    systemId_ = runtime_.AddFrameBeginSystem([this](float) { BeginFrame(); });
}

Input::~Input() {
    // The system's lambda holds `this`, so it must not outlive the object.
    runtime_.RemoveFrameBeginSystem(systemId_);
}

Input& Input::Current() {
    return Runtime::Current()->GetService<Input>();
}

void Input::FingerDown(int fingerId, Vec2 position) {
    pending_.push_back({RawKind::Down, fingerId, position});
}
void Input::FingerMove(int fingerId, Vec2 position) {
    pending_.push_back({RawKind::Move, fingerId, position});
}
void Input::FingerUp(int fingerId, Vec2 position) {
    pending_.push_back({RawKind::Up, fingerId, position});
}
void Input::FingerCancel(int fingerId) {
    pending_.push_back({RawKind::Cancel, fingerId, {}});
}
void Input::ReleaseAllFingers() {
    // Where each finger will be once the events still queued are applied.
    std::vector<std::pair<int, Vec2>> down;
    for (const Touch& t : touches_) {
        // Lifted fingers leave the list at the next BeginFrame and need no second lift.
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            down.emplace_back(t.fingerId, t.position);
        }
    }
    auto queued = [&](const std::vector<RawEvent>& events) {
        for (const RawEvent& e : events) {
            auto it = std::find_if(down.begin(), down.end(),
                                   [&](const auto& d) { return d.first == e.fingerId; });
            if (e.kind == RawKind::Down || e.kind == RawKind::Move) {
                if (it != down.end()) {
                    it->second = e.position;
                } else if (e.kind == RawKind::Down) {
                    down.emplace_back(e.fingerId, e.position);
                }
            } else if (it != down.end()) {
                down.erase(it);
            }
        }
    };
    // Same order as in BeginFrame. A finger at x 10 with a queued move to 30 is lifted at 30; one
    // whose lift is already queued gets no other.
    queued(deferred_);
    queued(pending_);
    for (const auto& [id, position] : down) {
        FingerUp(id, position);
    }
}

void Input::PressKey(KeyCode key) {
    keysPending_.push_back(key);
    keyEvents_.push_back({key, true});
}
void Input::ReleaseKey(KeyCode key) {
    keyEvents_.push_back({key, false});
}
void Input::Scroll(float notches) {
    scrollPending_ += notches;
}

bool Input::GetKeyDown(KeyCode key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool Input::GetKey(KeyCode key) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

void Input::ClearPointerOverUi(const PointerOverUi* provider) {
    // Only the provider in charge can clear itself, so an old one leaving late does not unseat its
    // successor.
    if (pointerOverUi_ == provider) {
        pointerOverUi_ = nullptr;
    }
}

bool Input::IsPointerOverUi(int fingerId) const {
    return pointerOverUi_ != nullptr && pointerOverUi_->IsPointerOverUi(fingerId);
}

Touch* Input::Find(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

void Input::BeginFrame() {
    // Keys in the order they went down and up; one let go in the frame it went
    // down in still holds for that frame and lets go in the next.
    std::vector<KeyEvent> events;
    // Leaves keyEvents_ empty, ready to take the releases put off to the next frame.
    events.swap(keyEvents_);
    std::vector<KeyCode> wentDown;
    for (const KeyEvent& e : events) {
        if (e.down) {
            wentDown.push_back(e.key);
            if (std::find(keysHeld_.begin(), keysHeld_.end(), e.key) == keysHeld_.end()) {
                keysHeld_.push_back(e.key);
            }
        } else if (std::find(wentDown.begin(), wentDown.end(), e.key) != wentDown.end()) {
            // Press and release of A in one frame: A stays held now, and the next frame, with no
            // new press before the release, drops it.
            keyEvents_.push_back(e);
        } else {
            std::erase(keysHeld_, e.key);
        }
    }
    keysDown_.swap(keysPending_);
    // Drops last frame's presses, which the swap left here, and keeps the storage.
    keysPending_.clear();
    scroll_ = scrollPending_;
    scrollPending_ = 0.0f;

    // Fingers that lifted last frame are gone; the rest hold still unless told otherwise.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    reported_.clear();
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
        reported_.push_back(t.position);
    }

    // Deferred events go first, in their order; a finger takes one change a frame.
    deferred_.insert(deferred_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    changed_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // A copy, as kept events are packed to the front of this same vector.
        const RawEvent e = deferred_[i];
        const bool busy = std::find(changed_.begin(), changed_.end(), e.fingerId) != changed_.end();
        Touch* t = Find(e.fingerId);
        // Moves of one finger within a frame merge into one.
        if (busy && e.kind == RawKind::Move && t != nullptr && t->phase == TouchPhase::Moved) {
            // From x 10, moves to 14 and then 20 give a delta of 4 + 6 = 10.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            continue;
        }
        if (busy) {
            // A move right after a Down waits too, since the phase is then Began and not Moved.
            deferred_[kept++] = e;
            continue;
        }
        switch (e.kind) {
            case RawKind::Down:
                if (t == nullptr) {
                    touches_.push_back({e.fingerId, TouchPhase::Began, e.position, Vec2(0.0f)});
                } else {
                    // A second Down for a finger already in the list counts as a move.
                    t->deltaPosition = e.position - t->position;
                    t->position = e.position;
                    t->phase = TouchPhase::Moved;
                }
                break;
            case RawKind::Move:
                if (t == nullptr) {
                    // Unknown finger: dropped without entering changed_, so a Down later in the
                    // queue can still apply this frame.
                    continue;
                }
                t->deltaPosition = e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Moved;
                break;
            case RawKind::Up:
                if (t == nullptr) {
                    continue;
                }
                t->deltaPosition = e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
                break;
            case RawKind::Cancel:
                if (t == nullptr) {
                    continue;
                }
                // The position stays as last reported, and the delta is still zero from the reset
                // above.
                t->phase = TouchPhase::Canceled;
                break;
        }
        changed_.push_back(e.fingerId);
    }
    deferred_.resize(kept);

    // Fingers that began this frame sit after the held ones and cannot have moved.
    const float slop = touchSlop_ * pixelsPerDp_;
    if (slop > 0.0f) {
        for (std::size_t i = 0; i < reported_.size(); ++i) {
            Touch& t = touches_[i];
            // At 8 dp and 2 pixels per dp the slop is 16 pixels. A finger reported at x 100 that
            // goes to 110 is put back to 100; at 117 it is 17 away and moves with a delta of 17.
            // Putting the position back is what lets slow drift add up.
            if (t.phase == TouchPhase::Moved && glm::length(t.position - reported_[i]) <= slop) {
                t.phase = TouchPhase::Stationary;
                t.position = reported_[i];
                t.deltaPosition = Vec2(0.0f);
            }
        }
    }
}

}  // namespace engine

/*
 * Moves, scales and shakes transforms over time from a pool of reusable slots. Starting a tween
 * fills a slot and returns a handle made of the slot's index and a generation number; later calls
 * through the handle must match both, so a handle to a finished tween does nothing. Once per frame
 * Step advances the running tweens: Apply writes values in between, Finish writes the end value,
 * and the slot is released before the completion callback runs. A shake is a chain of straight
 * legs around the start position, planned one at a time by NextLeg.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// The quiet lookup, for calls that have nothing to do when no service exists: the handle's methods
// and KillAll.
TweenService* CurrentService() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->FindService<TweenService>() : nullptr;
}

// The lookup for starting a tween: a missing runtime is logged under the name of the calling
// shortcut, and null is returned.
TweenService* ServiceFor(const char* what) {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) {
        LogError(std::string("Tween::") + what + ": no runtime is running");
        return nullptr;
    }
    return &rt->GetService<TweenService>();
}

}  // namespace

// ---- handle --------------------------------------------------------------------

bool TweenHandle::IsActive() const {
    const TweenService* s = CurrentService();
    return s != nullptr && s->IsActive(*this);
}

void TweenHandle::Kill(bool complete) {
    if (TweenService* s = CurrentService()) {
        s->Kill(*this, complete);
    }
}

// Returns the handle itself so calls can be chained. The callback is dropped when the tween has
// already ended.
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (TweenService* s = CurrentService()) {
        s->SetOnComplete(*this, std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (TweenService* s = CurrentService()) {
        s->SetIgnoreTimeScale(*this, ignore);
    }
    return *this;
}

// ---- service -------------------------------------------------------------------

TweenService::TweenService(Runtime& runtime) : runtime_(runtime) {
    entries_.reserve(32);
    free_.reserve(32);
    // Stepped right after the update hooks, whatever scene is loaded.
    systemId_ = runtime_.AddSystem(Runtime::SystemPoint::AfterUpdate, [this](float) {
        Step(Time::DeltaTime(), Time::UnscaledDeltaTime());
    });
}

TweenService::~TweenService() {
    // The registered system captured `this`, so it must not outlive the service.
    runtime_.RemoveSystem(systemId_);
}

// Shared by the three public starters, which have already checked that target is not null and is
// alive; it is dereferenced here unchecked.
TweenHandle TweenService::Start(Kind kind, Transform* target, const Vec3& to, float duration,
                                Ease ease) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        // At most one free index exists per slot, so with this room Release can push without
        // allocating.
        free_.reserve(entries_.capacity());
    }
    Entry& e = entries_[slot];
    e.generation = nextGeneration_++;
    // Generation 0 is what Find rejects as an empty handle, so the counter skips it when it wraps
    // around.
    if (nextGeneration_ == 0) {
        nextGeneration_ = 1;
    }
    e.active = true;
    e.unscaled = false;
    e.kind = kind;
    e.ease = ease;
    e.target = target;
    // A plain address, only ever compared, so KillAll can match a tween without going through the
    // tracked reference.
    e.targetKey = target;
    // Step passes over a tween in the frame that started it, so its time begins to run with the
    // next frame.
    e.bornFrame = runtime_.time().frameCount;
    // A negative duration counts as 0. Such a tween goes straight to its end value at its first
    // step, without dividing by the duration.
    e.duration = std::max(0.0f, duration);
    e.elapsed = 0.0f;
    e.from = kind == Kind::Scale ? target->localScale() : target->localPosition();
    e.to = to;
    e.onComplete = nullptr;
    return TweenHandle(slot, e.generation);
}

TweenHandle TweenService::ShakePosition(Transform* target, float duration, const Vec3& strength,
                                        int vibrato, float randomness, bool fadeOut) {
    if (target == nullptr || !target->IsAlive()) {
        LogError("Tween::ShakePosition: no transform to shake");
        return {};
    }
    // One shake per transform: the old one gives its start position back first.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& old = entries_[i];
        // The address alone could belong to a new transform created where a dead one was, so the
        // tracked reference must agree too.
        if (old.active && old.kind == Kind::Shake && old.targetKey == target &&
            old.target.Get() == target) {
            // Must happen before Start below reads the local position; otherwise the new shake
            // would take a displaced position as its rest point. The old shake's completion
            // callback is not called.
            target->SetLocalPosition(old.from);
            Release(i);
        }
    }
    // The end value is the start position, so Finish puts a shaken transform back where it was.
    const TweenHandle h =
        Start(Kind::Shake, target, target->localPosition(), duration, Ease::Linear);
    Entry& e = entries_[h.slot_];
    e.strength = strength;
    e.randomness = std::clamp(randomness, 0.0f, 180.0f);
    e.fadeOut = fadeOut;
    // vibrato counts legs per second: 10 over 0.5 seconds gives 5 legs. The minimum of 2 leaves
    // one leg out and one back, and keeps legs - 1, a divisor in NextLeg, above zero.
    const long moves = std::lround(static_cast<double>(std::max(vibrato, 0)) * e.duration);
    e.legs = static_cast<int>(std::clamp<long>(moves, 2, 100000));
    e.leg = 0;
    // The runtime's random source decides the whole path at once, so a replay with
    // the same seed shakes the same way however the frames fall.
    e.rng = static_cast<std::uint32_t>(runtime_.random().Range(1, std::numeric_limits<int>::max()));
    e.legFrom = Vec3(0.0f);
    // A zero direction is how NextLeg recognises the first leg, so it has to be set before that
    // call.
    e.direction = Vec3(0.0f);
    NextLeg(e);
    return h;
}

TweenHandle TweenService::ScaleTo(Transform* target, const Vec3& endScale, float duration,
                                  Ease ease) {
    if (target == nullptr || !target->IsAlive()) {
        LogError("Tween::ScaleTo: no transform to scale");
        return {};
    }
    return Start(Kind::Scale, target, endScale, duration, ease);
}

TweenHandle TweenService::MoveLocalTo(Transform* target, const Vec3& endPosition, float duration,
                                      Ease ease) {
    if (target == nullptr || !target->IsAlive()) {
        LogError("Tween::MoveLocalTo: no transform to move");
        return {};
    }
    return Start(Kind::LocalMove, target, endPosition, duration, ease);
}

// The pointer leads into the vector and holds only until a new tween makes it grow.
TweenService::Entry* TweenService::Find(TweenHandle handle) {
    if (handle.generation_ == 0 || handle.slot_ >= entries_.size()) {
        return nullptr;
    }
    Entry& e = entries_[handle.slot_];
    return e.active && e.generation == handle.generation_ ? &e : nullptr;
}

const TweenService::Entry* TweenService::Find(TweenHandle handle) const {
    return const_cast<TweenService*>(this)->Find(handle);
}

bool TweenService::IsActive(TweenHandle handle) const {
    const Entry* e = Find(handle);
    // A tween whose transform is gone counts as inactive even before Step has released its slot.
    return e != nullptr && e->target.Get() != nullptr;
}

void TweenService::Kill(TweenHandle handle, bool complete) {
    Entry* e = Find(handle);
    if (e == nullptr) {
        return;
    }
    std::function<void()> callback;
    // The callback runs only if completion was asked for and the transform still existed to take
    // its end value.
    if (complete && Finish(*e)) {
        callback = std::move(e->onComplete);
    }
    // Released before the callback, which may start a tween in this very slot or make the vector
    // grow; `e` must not be used after it.
    Release(handle.slot_);
    if (callback) {
        callback();
    }
}

void TweenService::SetOnComplete(TweenHandle handle, std::function<void()> callback) {
    if (Entry* e = Find(handle)) {
        e->onComplete = std::move(callback);
    }
}

void TweenService::SetIgnoreTimeScale(TweenHandle handle, bool ignore) {
    if (Entry* e = Find(handle)) {
        e->unscaled = ignore;
    }
}

int TweenService::KillAll(const Transform* target, bool complete) {
    int killed = 0;
    // A completion callback can add entries during the loop, so the size is read again on every
    // pass. A null target matches nothing, because active entries hold a real address.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].active && entries_[i].targetKey == target) {
            Kill(TweenHandle(i, entries_[i].generation), complete);
            ++killed;
        }
    }
    return killed;
}

int TweenService::ActiveCount() const {
    int n = 0;
    for (const Entry& e : entries_) {
        if (e.active && e.target.Get() != nullptr) {
            ++n;
        }
    }
    return n;
}

void TweenService::Release(std::uint32_t slot) {
    Entry& e = entries_[slot];
    // Keeps a second release from putting the same slot on the free list twice, which would hand
    // it to two tweens.
    if (!e.active) {
        return;
    }
    e.active = false;
    e.target.Reset();
    e.targetKey = nullptr;
    // Also lets go of whatever the callback captured.
    e.onComplete = nullptr;
    free_.push_back(slot);
}

// Writes the exact end value, so rounding in the last step leaves no remainder. False means there
// was no transform left to write to.
bool TweenService::Finish(Entry& e) {
    Transform* t = e.target.Get();
    if (t == nullptr) {
        return false;
    }
    if (e.kind == Kind::Scale) {
        t->SetLocalScale(e.to);
    } else {
        t->SetLocalPosition(e.to);
    }
    return true;
}

void TweenService::Step(float dt, float unscaledDt) {
    const std::int64_t frame = runtime_.time().frameCount;
    // Callbacks may start tweens (the vector may move) or kill them: go by index.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        // The frame test also skips tweens started by callbacks during this loop, whether they
        // land in a reused slot or a new one.
        if (!entries_[i].active || entries_[i].bornFrame >= frame) {
            continue;
        }
        Entry& e = entries_[i];
        Transform* t = e.target.Get();
        if (t == nullptr) {
            // The transform died while the tween ran: the slot is freed and the completion
            // callback is never called.
            Release(i);
            continue;
        }
        e.elapsed += e.unscaled ? unscaledDt : dt;
        // Strictly less, so progress handed to Apply stays below 1 and a zero duration goes to
        // Finish.
        if (e.elapsed < e.duration) {
            Apply(e, *t, e.elapsed / e.duration);
            continue;
        }
        Finish(e);
        // Moved out first because Release clears it; after the callback runs, `e` may point into
        // storage the vector has left.
        std::function<void()> callback = std::move(e.onComplete);
        Release(i);
        if (callback) {
            callback();
        }
    }
}

void TweenService::Apply(Entry& e, Transform& t, float progress) {
    switch (e.kind) {
        case Kind::Scale:
            t.SetLocalScale(glm::mix(e.from, e.to, EaseValue(e.ease, progress)));
            return;
        case Kind::LocalMove:
            t.SetLocalPosition(glm::mix(e.from, e.to, EaseValue(e.ease, progress)));
            return;
        case Kind::Shake: {
            const float legs = static_cast<float>(e.legs);
            // With 5 legs, progress 0.5 gives 2.5: leg 2, half way along. The cap keeps a product
            // rounded up to the leg count on the last leg.
            const int leg = std::min(static_cast<int>(progress * legs), e.legs - 1);
            // A long frame may skip whole legs, yet each is still planned in turn, so the same
            // random numbers are drawn at any frame rate.
            while (e.leg < leg) {
                NextLeg(e);
            }
            const float u = std::clamp(progress * legs - static_cast<float>(leg), 0.0f, 1.0f);
            // The offset is added to the saved start rather than to the current position, so
            // frames do not accumulate drift.
            t.SetLocalPosition(e.from + glm::mix(e.legFrom, e.legTo, u));
            return;
        }
    }
}

float TweenService::NextRandom(Entry& e) {
    // xorshift32: cheap, and private to the shake once seeded.
    std::uint32_t x = e.rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    e.rng = x;
    // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a
    // float holds exactly.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

void TweenService::NextLeg(Entry& e) {
    // Called once on start (for leg 0) and then on entering every later leg.
    const bool first = e.direction == Vec3(0.0f);
    if (!first) {
        // Each leg starts where the previous one ended, so the path has no jumps.
        e.legFrom = e.legTo;
        ++e.leg;
    }
    // The last leg leads back to zero offset, meeting the position Finish will write. Leg 0 never
    // gets here, as there are at least two.
    if (e.leg >= e.legs - 1) {
        e.legTo = Vec3(0.0f);
        return;
    }
    Vec3 dir;
    if (first) {
        // Uniform on the sphere.
        const float z = NextRandom(e) * 2.0f - 1.0f;
        // Equal slices of z cover equal areas of a sphere, so a uniform z and a uniform angle
        // favour no direction; the max below guards the root against rounding.
        const float a = NextRandom(e) * 6.28318531f;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = Vec3(r * std::cos(a), r * std::sin(a), z);
    } else {
        // Swing back past the start, turned by up to `randomness` about a random axis.
        Vec3 axis(NextRandom(e) - 0.5f, NextRandom(e) - 0.5f, NextRandom(e) - 0.5f);
        const float len = glm::length(axis);
        // An axis too short to normalise reliably is replaced by the up vector.
        axis = len > 1e-4f ? axis / len : kUp;
        const float angle = (NextRandom(e) * 2.0f - 1.0f) * e.randomness;
        // With randomness 0 the angle is 0 and the shake runs back and forth along one line.
        dir = glm::angleAxis(glm::radians(angle), axis) * -e.direction;
    }
    e.direction = glm::normalize(dir);
    // With 5 legs and fadeOut, legs 0 to 3 reach 1, 0.75, 0.5 and 0.25 of the strength.
    const float amplitude =
        e.fadeOut ? 1.0f - static_cast<float>(e.leg) / static_cast<float>(e.legs - 1) : 1.0f;
    // The product is per component, so an axis with zero strength stays still. `direction` itself
    // keeps unit length for the next swing.
    e.legTo = e.direction * e.strength * amplitude;
}

// ---- shortcuts -----------------------------------------------------------------

namespace Tween {

TweenHandle ShakePosition(Transform* target, float duration, const Vec3& strength, int vibrato,
                          float randomness, bool fadeOut) {
    TweenService* s = ServiceFor("ShakePosition");
    return s != nullptr ? s->ShakePosition(target, duration, strength, vibrato, randomness, fadeOut)
                        : TweenHandle();
}

TweenHandle ScaleTo(Transform* target, const Vec3& endScale, float duration, Ease ease) {
    TweenService* s = ServiceFor("ScaleTo");
    return s != nullptr ? s->ScaleTo(target, endScale, duration, ease) : TweenHandle();
}

TweenHandle MoveLocalTo(Transform* target, const Vec3& endPosition, float duration, Ease ease) {
    TweenService* s = ServiceFor("MoveLocalTo");
    return s != nullptr ? s->MoveLocalTo(target, endPosition, duration, ease) : TweenHandle();
}

// Without a service there are no tweens, so the count is 0 and nothing is logged.
int KillAll(const Transform* target, bool complete) {
    TweenService* s = CurrentService();
    return s != nullptr ? s->KillAll(target, complete) : 0;
}

}  // namespace Tween

}  // namespace engine

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Runtime;
class Scene;
class Transform;

// Names one started tween. It reads inactive once the tween has ended, was killed,
// or its target died; every call on an inactive handle does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // Stops the tween where it is; with `complete` the target jumps to the end value
    // (a shake to its start position) and the completion callback runs.
    void Kill(bool complete = false);
    // Runs once when the tween reaches its end or is killed with `complete`; not
    // when it is killed otherwise or its target dies.
    TweenHandle& OnComplete(std::function<void()> callback);
    // Steps by unscaled time, so it keeps moving while the game is paused.
    TweenHandle& SetIgnoreTimeScale(bool ignore);

    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenService;
    TweenHandle(std::uint32_t slot, std::uint32_t generation)
        : slot_(slot), generation_(generation) {}

    std::uint32_t slot_ = 0;
    // 0 names nothing.
    std::uint32_t generation_ = 0;
};

// The runtime's tweens (Runtime::GetService<TweenService>()). Tweens keep running
// while their object is inactive, step once per frame from the frame after they
// were made, and end quietly when their target is destroyed.
class TweenService {
public:
    explicit TweenService(Runtime& runtime);
    ~TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // Shakes the local position around where it is now: `vibrato` moves per second
    // (at least two in all) to random offsets within `strength` per axis, each
    // direction turned from the opposite of the last by up to `randomness` degrees;
    // with `fadeOut` the amplitude falls to 0. Ends exactly on the start position.
    // A shake started on a transform that is already shaking puts it back on the
    // old start first and replaces the old shake.
    TweenHandle ShakePosition(Transform* target, float duration, const Vec3& strength,
                              int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    // From the local scale it has now to `endScale`, landing on it exactly.
    TweenHandle ScaleTo(Transform* target, const Vec3& endScale, float duration,
                        Ease ease = Ease::OutQuad);
    TweenHandle MoveLocalTo(Transform* target, const Vec3& endPosition, float duration,
                            Ease ease = Ease::OutQuad);

    bool IsActive(TweenHandle handle) const;
    void Kill(TweenHandle handle, bool complete = false);
    void SetOnComplete(TweenHandle handle, std::function<void()> callback);
    void SetIgnoreTimeScale(TweenHandle handle, bool ignore);
    // Kills every tween of that transform; returns how many there were.
    int KillAll(const Transform* target, bool complete = false);
    int ActiveCount() const;

    // One frame of every tween made before this frame; the frame loop calls it.
    void Step(float dt, float unscaledDt);

private:
    enum class Kind : std::uint8_t { Shake, Scale, LocalMove };

    struct Entry {
        std::uint32_t generation = 0;
        bool active = false;
        bool unscaled = false;
        Kind kind = Kind::Scale;
        Ease ease = Ease::Linear;
        Ref<Transform> target;
        const Transform* targetKey = nullptr;
        std::int64_t bornFrame = 0;
        float duration = 0.0f;
        float elapsed = 0.0f;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        std::function<void()> onComplete;
        // Shake only: the current move runs from offset `legFrom` to `legTo`.
        Vec3 strength{0.0f};
        Vec3 direction{0.0f};
        Vec3 legFrom{0.0f};
        Vec3 legTo{0.0f};
        float randomness = 0.0f;
        int legs = 2;
        int leg = 0;
        bool fadeOut = true;
        std::uint32_t rng = 1;
    };

    TweenHandle Start(Kind kind, Transform* target, const Vec3& to, float duration, Ease ease);
    Entry* Find(TweenHandle handle);
    const Entry* Find(TweenHandle handle) const;
    void Release(std::uint32_t slot);
    // Puts the target on the tween's end value; false when the target is gone.
    bool Finish(Entry& e);
    void Apply(Entry& e, Transform& t, float progress);
    void NextLeg(Entry& e);
    float NextRandom(Entry& e);

    Runtime& runtime_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::uint32_t nextGeneration_ = 1;
    int systemId_ = 0;
};

// Shortcuts to the current runtime's tweens; without a runtime they log an error
// and return an inactive handle.
namespace Tween {
TweenHandle ShakePosition(Transform* target, float duration, const Vec3& strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
TweenHandle ScaleTo(Transform* target, const Vec3& endScale, float duration,
                    Ease ease = Ease::OutQuad);
TweenHandle MoveLocalTo(Transform* target, const Vec3& endPosition, float duration,
                        Ease ease = Ease::OutQuad);
int KillAll(const Transform* target, bool complete = false);
}  // namespace Tween

}  // namespace engine

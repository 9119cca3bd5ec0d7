#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// What a curve does with a time outside its keys.
enum class WrapMode : std::uint8_t {
    // Holds the value of the nearest end key.
    Once,
    // Repeats the keys' span.
    Loop,
    // Runs the keys' span forward, then backward, and so on.
    PingPong,
    // Holds the value of the nearest end key, like Once.
    ClampForever,
};

// One key: a value at a time, with the slopes (value per second) arriving at it
// and leaving it. An infinite slope makes the segment a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A keyframe curve: cubic Hermite segments between keys sorted by time. Before the
// first key the pre-wrap mode applies, after the last the post-wrap mode.
class Curve {
public:
    Curve() = default;
    // Keys in any order; a key at the time of an earlier one is dropped.
    explicit Curve(std::vector<Keyframe> keys);

    // Flat slopes from (t0, v0) to (t1, v1): eases in and out.
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    // A straight line from (t0, v0) to (t1, v1).
    static Curve Linear(float t0, float v0, float t1, float v1);

    // Inserts in time order and returns the key's index; -1 (and nothing added)
    // when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    // Gives every key the slope through its neighbours (one-sided at the ends), so a
    // dense run of keys reads as one smooth line.
    void SmoothTangents();

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // The time of the last key; 0 without keys.
    float EndTime() const;

    WrapMode preWrapMode() const { return preWrap_; }
    void SetPreWrapMode(WrapMode mode) { preWrap_ = mode; }
    WrapMode postWrapMode() const { return postWrap_; }
    void SetPostWrapMode(WrapMode mode) { postWrap_ = mode; }

    // 0 without keys; the key's value with one.
    float Evaluate(float time) const;

private:
    // The time inside the keys' span that `time` stands for under the wrap modes.
    float Wrap(float time) const;

    std::vector<Keyframe> keys_;
    WrapMode preWrap_ = WrapMode::Once;
    WrapMode postWrap_ = WrapMode::Once;
};

}  // namespace engine

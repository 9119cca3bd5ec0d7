/*
 * Builds and samples keyframe curves. Construction, the two factories and AddKey all lead to one
 * sorted list without equal times, and the other methods rely on that order. Evaluate first folds
 * the time into the keys' span through Wrap, then finds the surrounding pair of keys by binary
 * search and blends them.
 */
#include "engine/tween/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& k : keys) {
        AddKey(k);
    }
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is 0; AddKey then drops the second key and
    // the curve is constant at v0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

int Curve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one: with keys at 0, 1 and 3, a key at 2 gets
    // index 2.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

void Curve::SmoothTangents() {
    const std::size_t n = keys_.size();
    if (n < 2) {
        return;
    }
    const auto slope = [this](std::size_t a, std::size_t b) {
        return (keys_[b].value - keys_[a].value) / (keys_[b].time - keys_[a].time);
    };
    for (std::size_t i = 0; i < n; ++i) {
        // Distinct key times keep the divisor from being zero. Keys (0, 0), (1, 2), (3, 3) get
        // slopes 2, 1 and 0.5.
        const float s = i == 0       ? slope(0, 1)
                        : i == n - 1 ? slope(n - 2, n - 1)
                                     : slope(i - 1, i + 1);
        keys_[i].inTangent = s;
        keys_[i].outTangent = s;
    }
}

float Curve::EndTime() const {
    return keys_.empty() ? 0.0f : keys_.back().time;
}

// Needs at least one key; Evaluate returns before calling it on an empty curve.
float Curve::Wrap(float time) const {
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float span = last - first;
    if (time >= first && time <= last) {
        return time;
    }
    const WrapMode mode = time < first ? preWrap_ : postWrap_;
    if (span <= 0.0f || mode == WrapMode::Once || mode == WrapMode::ClampForever) {
        return std::clamp(time, first, last);
    }
    // fmod keeps the sign of its first argument, hence the shift for times before the first key.
    // With keys from 1 to 3, Loop turns 0.5 into -0.5, then 1.5, and returns 2.5; PingPong turns 4
    // into 3, mirrors it to 1 and returns 2.
    float u = std::fmod(time - first, mode == WrapMode::PingPong ? 2.0f * span : span);
    if (u < 0.0f) {
        u += mode == WrapMode::PingPong ? 2.0f * span : span;
    }
    if (mode == WrapMode::PingPong && u > span) {
        u = 2.0f * span - u;
    }
    return first + u;
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (keys_.size() == 1) {
        return keys_.front().value;
    }
    const float t = Wrap(time);
    // The segment whose end key is the first one past t.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    // Reached when t is exactly the last key's time, since upper_bound looks for a strictly later
    // key.
    if (hi == keys_.end()) {
        return keys_.back().value;
    }
    if (hi == keys_.begin()) {
        return keys_.front().value;
    }
    const Keyframe& k0 = *(hi - 1);
    const Keyframe& k1 = *hi;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;
    }
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Slopes are per unit of time while s runs from 0 to 1, so each is scaled by dt.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine

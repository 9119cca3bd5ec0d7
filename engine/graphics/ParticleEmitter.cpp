#include "engine/graphics/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {
namespace {

constexpr float kTau = 6.28318531f;
constexpr int kDefaultCapacity = 64;
// Shortest cycle of a looping emitter; keeps a zero duration from spinning.
constexpr float kMinCycle = 0.01f;

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

ParticleEmitter::ParticleEmitter() : Renderer(Kind::Particles) {
    buffer_.resize(kDefaultCapacity);
}

void ParticleEmitter::SetCapacity(int capacity) {
    buffer_.assign(static_cast<std::size_t>(std::max(0, capacity)), Particle{});
    buffer_.shrink_to_fit();
    count_ = 0;
}

float ParticleEmitter::Random01() {
    std::uint32_t x = rng_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng_ = x;
    return static_cast<float>(x >> 8) / 16777216.0f;
}

float ParticleEmitter::Vary(float value) {
    if (variation <= 0.0f) {
        return value;
    }
    return value * (1.0f + variation * (Random01() * 2.0f - 1.0f));
}

void ParticleEmitter::Play() {
    pendingPlay_ = false;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleEmitter::Stop() {
    pendingPlay_ = false;
    emitting_ = false;
}

void ParticleEmitter::Emit(int count) {
    if (count <= 0 || count_ >= capacity()) {
        return;
    }
    Vec3 origin(0.0f);
    Quat rotation = QuatIdentity();
    if (space == SimulationSpace::World && transform() != nullptr) {
        origin = transform()->position();
        rotation = transform()->rotation();
    }
    for (int i = 0; i < count && count_ < capacity(); ++i) {
        SpawnOne(origin, rotation);
    }
}

void ParticleEmitter::SpawnOne(const Vec3& origin, const Quat& rotation) {
    Vec3 dir;
    Vec3 offset(0.0f);
    if (shape == EmitterShape::Sphere) {
        const float z = Random01() * 2.0f - 1.0f;
        const float a = Random01() * kTau;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = Vec3(r * std::cos(a), z, r * std::sin(a));
        offset = dir * (shapeRadius * std::cbrt(Random01()));
    } else {
        const float tilt =
            glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)) * std::sqrt(Random01());
        const float spin = Random01() * kTau;
        dir =
            Vec3(std::sin(tilt) * std::cos(spin), std::cos(tilt), std::sin(tilt) * std::sin(spin));
        const float r = shapeRadius * std::sqrt(Random01());
        const float at = Random01() * kTau;
        offset = Vec3(r * std::cos(at), 0.0f, r * std::sin(at));
    }
    Particle& p = buffer_[static_cast<std::size_t>(count_++)];
    p.position = origin + rotation * offset;
    p.velocity = rotation * dir * Vary(startSpeed);
    p.lifetime = std::max(0.001f, Vary(lifetime));
    p.age = 0.0f;
    p.scale = Vary(1.0f);
    p.size = startSize * p.scale;
    p.color = startColor;
}

void ParticleEmitter::Simulate(float dt) {
    if (!(dt > 0.0f)) {
        return;
    }
    Vec3 accel = gravity;
    if (space == SimulationSpace::Local && transform() != nullptr) {
        accel = glm::inverse(transform()->rotation()) * gravity;
    }
    const float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (int i = 0; i < count_;) {
        Particle& p = buffer_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Order does not matter to the renderer; fill the gap with the last one.
            p = buffer_[static_cast<std::size_t>(--count_)];
            continue;
        }
        p.velocity = (p.velocity + accel * dt) * keep;
        p.position += p.velocity * dt;
        const float k = p.age / p.lifetime;
        p.color = Mix(startColor, endColor, k);
        p.size = (startSize + (endSize - startSize) * k) * p.scale;
        ++i;
    }

    float remaining = dt;
    const float cycle = looping ? std::max(duration, kMinCycle) : std::max(duration, 0.0f);
    // A long frame may span several cycles; each one fires its burst.
    for (int guard = 0; emitting_ && remaining > 0.0f && guard < 64; ++guard) {
        const float step = std::min(remaining, std::max(0.0f, cycle - cycleTime_));
        emitDebt_ += rate * step;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ += step;
        remaining -= step;
        if (cycleTime_ >= cycle) {
            if (looping) {
                cycleTime_ = 0.0f;
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
}

void ParticleEmitter::OnEnable() {
    Renderer::OnEnable();
    // Builders set the fields after adding the component, which already enables it:
    // start with the first update, once they are all in place.
    pendingPlay_ = playOnEnable;
}

void ParticleEmitter::OnDisable() {
    Renderer::OnDisable();
    pendingPlay_ = false;
    emitting_ = false;
    Clear();
}

void ParticleEmitter::Update() {
    if (pendingPlay_) {
        Play();
        return;
    }
    Simulate(Time::DeltaTime());
}

}  // namespace engine

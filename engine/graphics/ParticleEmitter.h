#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/graphics/Renderer.h"

namespace engine {

struct Particle {
    // World position, or local to the emitter in local simulation space.
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
    // This particle's own size factor (from the emitter's variation).
    float scale = 1.0f;
};

enum class EmitterShape : std::uint8_t {
    Sphere,  // any direction, from within shapeRadius
    Cone,    // around the object's up, within coneAngle, from a disc of shapeRadius
};
enum class SimulationSpace : std::uint8_t { World, Local };

// A small effect: particles emitted in a burst and/or at a rate for `duration`
// seconds (again and again when looping), living `lifetime` seconds, fading from
// the start colour and size to the end ones, pulled by `gravity`. The particles
// sit in a fixed buffer of `capacity()`; emission beyond it is dropped, so running
// it never allocates. Its randomness is its own (seedable), so effects do not
// disturb the game's random sequence.
class ParticleEmitter : public Renderer {
public:
    ParticleEmitter();

    float duration = 1.0f;
    bool looping = false;
    // Plays from the first update after the object becomes active.
    bool playOnEnable = true;
    // Emitted at once at the start of every cycle.
    int burstCount = 0;
    // Particles per second while emitting.
    float rate = 10.0f;
    float lifetime = 1.0f;
    float startSpeed = 1.0f;
    // 0..1: each particle's speed, size and lifetime vary by up to this fraction.
    float variation = 0.0f;
    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // World acceleration, metres per second squared.
    Vec3 gravity{0.0f};
    // 0 keeps the velocity, 1 takes away about two thirds of it per second.
    float drag = 0.0f;
    EmitterShape shape = EmitterShape::Cone;
    float shapeRadius = 0.0f;
    float coneAngle = 25.0f;
    SimulationSpace space = SimulationSpace::World;

    // Resizes the buffer (the only allocation) and clears it.
    void SetCapacity(int capacity);
    int capacity() const { return static_cast<int>(buffer_.size()); }
    void SetSeed(std::uint32_t seed) { rng_ = seed != 0 ? seed : 1u; }

    // Starts a new cycle (firing the burst); particles already alive carry on.
    void Play();
    // Ends emission; particles alive carry on until their lifetime ends.
    void Stop();
    // Removes every particle at once.
    void Clear() { count_ = 0; }
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    bool isEmitting() const { return emitting_; }
    // Emitting (or about to, on enable), or particles still alive.
    bool isPlaying() const { return emitting_ || pendingPlay_ || count_ > 0; }
    int particleCount() const { return count_; }
    std::span<const Particle> particles() const {
        return {buffer_.data(), static_cast<std::size_t>(count_)};
    }

    // Advances the simulation; the update hook calls it with the frame's time.
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Random01();
    float Vary(float value);
    void SpawnOne(const Vec3& origin, const Quat& rotation);

    std::vector<Particle> buffer_;
    int count_ = 0;
    bool emitting_ = false;
    bool pendingPlay_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine

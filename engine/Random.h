#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The shared uniform random source; seeded so that a run can be replayed.
class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
    void Seed(std::uint32_t seed) { gen_.seed(seed); }
    // Uniform in [0, 1].
    float Value();
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [min, max), as integers; min when the range is empty.
    int Range(int min, int max);

private:
    std::mt19937 gen_;
};

}  // namespace engine

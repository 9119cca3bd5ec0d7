#include "engine/Random.h"

namespace engine {

float Random::Value() {
    // 24 bits keep every value exactly representable and let 1.0 come out.
    const std::uint32_t bits = gen_() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(gen_);
}

}  // namespace engine

/*
 * Sizes the rope between an animal of the team and the car. The animal's place and the car's hook
 * give a straight distance, slack is added, and the result sets both the particle count and the
 * rest length, allowing for the segments that do not pull. The overload without distances reads
 * them from the game tables and hands over to the other, which does the calculation.
 */
#include "content/RopeShapes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/AnimalModels.h"
#include "content/CarModels.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/json/JsonRecord.h"
#include "engine/rope/RopeShape.h"

namespace content {
namespace {

// The lower bound also keeps the division in BuildRopeShape valid: 12 particles still leave 8
// pulling segments.
constexpr int kMinParticles = 12;
constexpr int kMaxParticles = 20;
// Aim for particles about this far apart on the pulling stretch.
constexpr float kParticleSpacing = 0.35f;
// Segments outside the pulling stretch: 0-1, 1-2 and (n-2)-(n-1).
constexpr int kPinnedSegments = 3;

// A value of another type counts as absent, so the text "1.5" yields the fallback.
float Number(const nlohmann::ordered_json& record, const char* key, float fallback) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

// Position 2 stands at (+interval, 0, -0.2), position 3 at (-interval, 0, -0.2) and position 4 at
// (+2 intervals, 0, -0.4). Positions of 1 and below all give the origin.
engine::Vec3 HerdOffset(float interval, int position) {
    const int i = position - 1;
    if (i <= 0) {
        return engine::Vec3(0.0f);
    }
    const bool right = i % 2 == 1;
    const int k = right ? (i + 1) / 2 : i / 2;
    const float kf = static_cast<float>(k);
    return {(right ? 1.0f : -1.0f) * interval * kf, 0.0f, -0.2f * kf};
}

RopeEnds StandingRopeEnds(const AnimalLook& look, int position, float interval, float carDistance) {
    RopeEnds ends;
    ends.animal = HerdOffset(interval, position) + look.pullPoint;
    ends.car = {0.0f, kCarHookHeight, kCarHookZ - carDistance};
    return ends;
}

// Four particles or fewer leave no pulling segment and give 0.
float PullingSpan(const engine::RopeShape& shape) {
    const int segments = shape.particleCount - 1 - kPinnedSegments;
    return segments > 0 ? shape.SegmentLength() * static_cast<float>(segments) : 0.0f;
}

float StandingSlack(float distance) {
    // Enough that a standing team does not tug the car, little enough that the
    // car follows after the first step.
    return std::max(0.12f, 0.03f * distance);
}

// For a distance of 5 the slack is 0.15 and the span 5.15. That rounds to 15 pulling segments,
// hence 19 particles, and the whole rope measures 5.15 * 18 / 15 = 6.18.
std::shared_ptr<engine::RopeShape> BuildRopeShape(const std::string& kindName, int position,
                                                  float interval, float carDistance) {
    const AnimalLook* look = FindAnimalLook(kindName);
    if (look == nullptr) {
        engine::LogError("BuildRopeShape: unknown animal kind '" + kindName + "'");
        return nullptr;
    }
    if (position < 1) {
        engine::LogError("BuildRopeShape: team position " + std::to_string(position) + " of '" +
                         kindName + "' is below 1");
        return nullptr;
    }
    const RopeEnds ends = StandingRopeEnds(*look, position, interval, carDistance);
    const float distance = glm::length(ends.car - ends.animal);
    const float span = distance + StandingSlack(distance);
    const int n =
        std::clamp(static_cast<int>(std::lround(span / kParticleSpacing)) + kPinnedSegments + 1,
                   kMinParticles, kMaxParticles);
    const int pulling = n - 1 - kPinnedSegments;
    // Make takes the length of the whole rope, so the span is scaled up by all segments over the
    // pulling ones; PullingSpan reverses this.
    const float length = span * static_cast<float>(n - 1) / static_cast<float>(pulling);
    return engine::RopeShape::Make(n, length, look->ropeThickness, 1.0f);
}

std::shared_ptr<engine::RopeShape> BuildRopeShape(const std::string& kindName, int position) {
    static const char* kTables = "Data/GameData";
    auto text = engine::Resources::Current().Load<engine::TextAsset>(kTables);
    if (!text) {
        engine::LogError(std::string("BuildRopeShape: no game tables at ") + kTables);
        return nullptr;
    }
    // The tables are loaded and parsed on each call, so a caller in need of many ropes does better
    // with the overload that takes the distances.
    const std::optional<nlohmann::ordered_json> tables =
        engine::ParseJson(text->text, "Data/GameData.json");
    if (!tables) {
        return nullptr;
    }
    const auto animals = tables->find("animals");
    if (animals != tables->end() && animals->is_array()) {
        for (const nlohmann::ordered_json& kind : *animals) {
            if (!kind.is_object()) {
                continue;
            }
            const auto name = kind.find("name");
            if (name == kind.end() || !name->is_string() || name->get<std::string>() != kindName) {
                continue;
            }
            // The first entry with the name decides. An absent interval counts as 1 and an absent
            // car distance as 0.
            return BuildRopeShape(kindName, position, Number(kind, "interval", 1.0f),
                                  Number(kind, "carDistance", 0.0f));
        }
    }
    engine::LogError("BuildRopeShape: no animal kind '" + kindName + "' in " + kTables);
    return nullptr;
}

}  // namespace content

#pragma once
// Rope shapes per animal kind and team position. A rope is pinned by particles
// 0, 1 and 2 to the animal's pull point and by its last two to the car's hook,
// so the stretch that pulls runs from particle 2 to particle n - 2.
#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {
struct RopeShape;
}

namespace content {

struct AnimalLook;

// Where the animal at 1-based team `position` stands relative to the main animal:
// 1 at the origin, then alternately right and left, one `interval` further out
// and 0.2 m further back per pair.
engine::Vec3 HerdOffset(float interval, int position);

// The two ends of a standing animal's rope, relative to the main animal's root.
struct RopeEnds {
    engine::Vec3 animal{0.0f};
    engine::Vec3 car{0.0f};
};
RopeEnds StandingRopeEnds(const AnimalLook& look, int position, float interval, float carDistance);

// Rest length of the stretch between particle 2 and particle n - 2.
float PullingSpan(const engine::RopeShape& shape);
// Slack a standing rope is given over the straight distance between its ends.
float StandingSlack(float distance);

// The rope for the kind at `position`, with the kind's spacing and car distance
// given. None (and an error) for an unknown kind or a position below 1.
std::shared_ptr<engine::RopeShape> BuildRopeShape(const std::string& kindName, int position,
                                                  float interval, float carDistance);
// The same, reading the kind's spacing and car distance from "Data/GameData" in
// the current resources.
std::shared_ptr<engine::RopeShape> BuildRopeShape(const std::string& kindName, int position);

}  // namespace content

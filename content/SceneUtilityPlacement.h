#pragma once
// The small scene utilities the level and car templates carry.

namespace engine {
class GameObject;
}

namespace content {

// Prop kinds of which a level shows one at a time: a landmark, not a pattern.
inline constexpr const char* kLandmarkProps[] = {"LavaPool"};

// On a built map block: the runway as walkable ground for navigation agents, and
// the one-at-a-time rule on its landmark props.
void AddRunwayUtilities(engine::GameObject& levelRoot);

// On a built car template: the car is held upright (no roll or pitch) whatever
// the ropes and the ground do to it.
void AddCarUtilities(engine::GameObject& carRoot);

}  // namespace content

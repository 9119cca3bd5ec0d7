#pragma once
// The runway and what stands along it, and the objects placed on the runway.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"

namespace engine {
class GameObject;
}

namespace content {

// The runway strip: 6 m wide, from behind the start to past the longest level.
inline constexpr float kRunwayWidth = 6.0f;
inline constexpr float kRunwayStartZ = -15.0f;
inline constexpr float kRunwayEndZ = 175.0f;
// Side props keep clear of the widest team (five big monsters, wings spread).
inline constexpr float kPropClearance = 8.0f;
// Scenery stays under this many renderers, so a phone draws it cheaply.
inline constexpr int kSceneryRendererBudget = 150;

// The colours of a map block, for whoever sets up the camera and the lights.
struct SceneryLook {
    std::string_view mapBlock;
    engine::Color ground;
    engine::Color runway;
    engine::Color sky;
    engine::Color fog;
    engine::Color sun;
};

// None for a name that is not a map block.
const SceneryLook* FindSceneryLook(std::string_view mapBlock);

// Ground, runway, metre markers and the themed surroundings of a map block. An
// unknown block logs an error and builds nothing.
void BuildScenery(engine::GameObject& root, const std::string& mapBlock);

// A side prop of a map block, by name ("Block_Snow", "SnowPine").
struct SceneryProp {
    std::string_view mapBlock;
    std::string_view prop;
};
// Every side prop of every map block, in the blocks' order.
const std::vector<SceneryProp>& SceneryProps();
// Builds one side prop at `root` in its block's colours, at its unit size, with its
// contact shadow; false (nothing built) for a pair that is not one.
bool BuildSceneryProp(engine::GameObject& root, std::string_view mapBlock, std::string_view prop);

// The finish arch across the runway: "Trigger" (a trigger box tagged "TargetLine")
// and an inactive confetti "fx".
void BuildTargetLine(engine::GameObject& root);

// A glowing line across the runway at the best distance: "Trigger" (tagged
// "RewardLine"), "RecordText" and an inactive "fx".
void BuildRewardLine(engine::GameObject& root);

// A speed-up pad: the root (tagged "SpeedUpBuff", with a sphere trigger) at
// (1.8, 0.6, 0), its model "modle", the idle glow "locadFx" and the inactive
// pick-up burst "pickUpFx".
void BuildSpeedUpPad(engine::GameObject& root);

}  // namespace content

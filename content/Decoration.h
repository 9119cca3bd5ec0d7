#pragma once
// Where the scene's decoration components go: dust where the animals' feet land,
// the trail behind a sped-up team, the flowing arrows of the speed-up pad, the
// animals looking round while they stand, and the camera's depth texture.
#include <string_view>

namespace engine {
class GameObject;
}

namespace content {

struct AnimalModelInfo;
struct AnimalLook;

// A dust puff at every foot's landing, sized by the animal; on its model.
void AddFootDust(const AnimalModelInfo& info, engine::GameObject& root, const AnimalLook& look);

// The animal looks slowly round while it stands (its head sways after a moment
// of rest) and faces ahead again once it moves.
void AddHeadSway(const AnimalModelInfo& info);

// A flat strip of streaks flowing back from the animal, shown with its run effect
// (while it moves sped up).
void AddSpeedTrail(const AnimalModelInfo& info, const AnimalLook& look);

// Arrows flowing down the runway across a speed-up pad's disc (under "modle").
void AddPadArrows(engine::GameObject& pad);

// The glacier's runway is ice that mirrors the team, the car and the cliffs;
// other map blocks get nothing.
void AddIceReflection(engine::GameObject& scenery, std::string_view mapBlock);

// The developer's keyboard test movement of the team, on the team's object.
void AddKeyboardTestMove(engine::GameObject& team);

}  // namespace content

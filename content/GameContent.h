#pragma once

namespace engine {
class Runtime;
}

namespace content {

// Registers every template, asset and scene of the game with the runtime:
// "Animals/...", "Cars/...", "Levels/...", "Items/...", "Rope/...", the icon
// atlas, the car icons, the panels under "UI", the clips under "Sounds", and
// the scenes "Loading" and "PlayScene".
void RegisterGameContent(engine::Runtime& runtime);

// The scene builders, for tests that load them directly.
void BuildLoadingScene(engine::Runtime& runtime);
void BuildPlayScene(engine::Runtime& runtime);

}  // namespace content

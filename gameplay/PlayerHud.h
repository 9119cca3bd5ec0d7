#pragma once
#include <cstdint>

#include "data/GameData.h"
#include "engine/Color.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine
class AnimalBase;
class UIGamePanel;
class UIHomPanel;
class UILog;

// What the player controller shows while it sets up and runs: the distance text,
// the tired warning, the footsteps left, the home panel's progress, car icons and
// upgrade buttons, the money that flies up at a reward and the debug read-out.
// Each takes what it draws on; a missing panel or object shows nothing.
class PlayerHud {
public:
    // The values behind the debug read-out, besides the kind's own.
    struct Readout {
        float resistance = 0.0f;
        float speed = 0.0f;
        float drain = 0.0f;
        float restoreSpeed = 0.0f;
        float maxStamina = 0.0f;
        float stamina = 0.0f;
        std::int32_t earnings = 0;
    };

    // The home panel's car icons: this level's car and the next level's (level 1's
    // after the last level).
    static void ShowCarIcons(UIHomPanel* home, const GameData& gd, const WeightConfig& car);
    // The distance text above the main animal, clamped to the runway.
    static void ShowDistance(engine::TextMesh* text, float metres, float runwayLength);
    // The tired warning, both on the panel and above the main animal.
    static void ShowTired(engine::GameObject* panel, engine::GameObject* symbol, bool tired);
    static void ShowFootsteps(UIGamePanel* game, std::int32_t footsteps);
    static void ShowProgress(UIHomPanel* home, float fraction);
    static void RefreshUpgradeButtons(UIHomPanel* home);
    // The money effect and the flying number above the main animal.
    static void ShowReward(const AnimalBase* main, std::int32_t value, engine::Color color);
    // The read-out's thirteen lines, numbered from 1.
    static void WriteReadout(UILog& log, const AnimalConfig& kind, const Readout& values);
};

#pragma once
#include <cstdint>

#include "data/GameData.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "framework/SingletonAutoMono.h"

// Builds the level's runway: scenery, target line, best-distance line and pads.
class GameScene : public SingletonAutoMono<GameScene> {
public:
    void InitLevel();
    void GMSwitchBg();

    // The level record in play; none before InitLevel.
    const LevelConfig* level = nullptr;
    engine::Ref<engine::GameObject> bgScene;
    std::int32_t bgLv = 0;
};

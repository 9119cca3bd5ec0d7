#pragma once
#include <cstdint>
#include <string>

// Settings-store keys of the game's own values.
struct GameConfig {
    static constexpr const char* GameSound = "GameSound";
    static constexpr const char* GameHaptics = "GameHaptics";
    static constexpr const char* GameLevel = "GameLevel";
    static constexpr const char* GameMoney = "GameMoney";
    static constexpr const char* UIStatus = "UIStatus";
    static constexpr const char* OFFLINE_TIMESTAMP = "offline_timestamp";
};

// Names shared across the game: pools, the best-distance key prefix.
struct G {
    // Prefix only: the stored key is this, "_" and the level number.
    static constexpr const char* HIGHEST_RECORD = "highest_record";
    static constexpr const char* FX_MONEY = "Fx_Money";
    static constexpr const char* FX_UPGRADE = "Fx_Upgrade";
    static constexpr const char* FX_FOOTPRINTS = "Fx_Footprints";
    static constexpr const char* FX_SMOKE = "Fx_Smoke";
    static constexpr const char* FLY_NUMBER = "Fly_Number";

    // "highest_record_" followed by the level number.
    static std::string HighestRecordKey(int levelNumber) {
        return std::string(HIGHEST_RECORD) + "_" + std::to_string(levelNumber);
    }
};

struct Scenes {
    static constexpr const char* Loading = "Loading";
    static constexpr const char* PlayScene = "PlayScene";
};

struct SpriteAtlasName {
    static constexpr const char* None = "";
    static constexpr const char* NormalAtlas = "NormalAtlas";
};

struct UIName {
    static constexpr const char* HomePanel = "HomePanel";
    static constexpr const char* GamePanel = "GamePanel";
    static constexpr const char* SettingPanel = "SettingPanel";
    static constexpr const char* ResultPanel = "ResultPanel";
    static constexpr const char* GMPanel = "GMPanel";
    static constexpr const char* Loading = "Loading";
    static constexpr const char* LogPanel = "LogPanel";
    static constexpr const char* DangerTips = "DangerTips";
    static constexpr const char* HideOrShowUI = "HideOrShowUI";
};

// Keys of the game events delivered through the logic-node tree.
struct GameEventKey {
    static constexpr std::uint32_t GameStart = 1;
    static constexpr std::uint32_t GamePlay = 2;
    static constexpr std::uint32_t GameNext = 3;
    static constexpr std::uint32_t GameRetry = 4;
    static constexpr std::uint32_t GameFinish = 5;
    static constexpr std::uint32_t SettingSuound = 6;
    static constexpr std::uint32_t SettingHaptics = 7;
    static constexpr std::uint32_t SwitchScene = 8;
    static constexpr std::uint32_t Upgrade = 100;
};

// Tags carried by runway objects. Plain fields, set on first use of the class.
struct TagLayer {
    static inline std::string PullPoint = "PullPoint";
    static inline std::string RewardLine = "RewardLine";
    static inline std::string TargetLine = "TargetLine";
    static inline std::string SpeedUpBuff = "SpeedUpBuff";
};

enum class ResourceType : std::int32_t { None = 0, Money = 1 };
enum class UpgradeType : std::int32_t { None = 0, Count = 1, Earn = 2, Stamina = 3 };
enum class AnimalType : std::int32_t { None = 0, Bear = 1 };

// Resource folders of the built-in resource folder; assets load as folder + "/" + name.
struct ResFolder {
    static constexpr const char* Items = "Items";
    static constexpr const char* Levels = "Levels";
    static constexpr const char* Cars = "Cars";
    static constexpr const char* Animals = "Animals";
    static constexpr const char* Sprites = "Sprites";
    static constexpr const char* Rope = "Rope";
    static constexpr const char* SpriteAtlas = "SpriteAtlas";
    static constexpr const char* Data = "Data";
};

// Templates in "Items" besides the pool templates.
struct ItemName {
    static constexpr const char* FxExpMoney = "Fx_Exp_Money";
    static constexpr const char* FxUpgrade = "Fx_Upgrade";
    static constexpr const char* FxFootprints = "Fx_Footprints";
    static constexpr const char* FxSmoke = "Fx_Smoke";
    static constexpr const char* UINumber = "UINumber";
    static constexpr const char* DistanceText = "3D_DistanceText";
    static constexpr const char* WarningSymbol = "WarningSymbol";
    static constexpr const char* FxSmokeExplosion = "Fx_SmokeExplosion";
    static constexpr const char* SpeedUpBuff = "SpeedUpBuff";
    static constexpr const char* TargetLine = "TargetLine";
    static constexpr const char* RewardLine = "RewardLine";
    static constexpr const char* GameData = "GameData";
};

// Delay tags of the timer manager used by the gameplay.
struct DelayTag {
    static constexpr const char* StandRecord = "StandRecord";
    static constexpr const char* UpgradeCount = "UpgradeCount";
};

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/IdMap.h"
#include "data/JsonBase.h"
#include "engine/json/JsonRecord.h"

struct LevelConfig {
    std::int32_t id = 0;
    std::string mapBlock;
    std::int32_t weightId = 0;
    std::int32_t runwayLength = 0;
    std::vector<float> speedUpBuffs;
};

struct UpgradeConfig {
    std::int32_t level = 0;
    std::int32_t upgradeCost = 0;
    std::int32_t upgradeValue = 0;
};

struct PlayerConfig {
    std::int32_t startAnimal = 0;
};

struct AnimalConfig {
    std::int32_t id = 0;
    std::string name;
    std::string icon;
    float carDistance = 0.0f;
    float cameraOffset = 0.0f;
    float interval = 0.0f;
    float speed = 0.0f;
    float stamina = 0.0f;
    std::int32_t earning = 0;
    float restoreSpeed = 0.0f;
    float consumeK = 0.0f;
    float slowDownK = 0.0f;
    float countK = 0.0f;
    std::int32_t maxCount = 0;
    std::int32_t switchId = 0;
};

struct WeightConfig {
    std::int32_t id = 0;
    std::string name;
    std::string icon;
    float resistance = 0.0f;
    float cameraPull = 0.0f;
};

struct SpeedUpBuffConfig {
    float duration = 0.0f;
    // Both factors default to 1: a record without them changes nothing.
    float speedUpValue = 1.0f;
    float reduceConsumeValue = 1.0f;
};

// A generic sheet; nothing fills or reads it.
struct SheetData {
    std::vector<std::string> AllName;
    std::vector<std::vector<std::string>> AllCol;
};

// The game tables. The maps point into the arrays, so the record is not copied
// once Init has run.
class GameData : public JsonBase {
public:
    GameData() = default;
    GameData(GameData&&) = default;
    GameData& operator=(GameData&&) = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    void Init() override;

    std::vector<LevelConfig> levels;
    std::vector<UpgradeConfig> upgradeCountTable;
    std::vector<UpgradeConfig> upgradeEarnTable;
    std::vector<UpgradeConfig> upgradeStaminaTable;
    PlayerConfig player;
    std::vector<AnimalConfig> animals;
    std::vector<WeightConfig> weights;
    SpeedUpBuffConfig speedUpBuff;

    IdMap<LevelConfig> levelsDic;
    IdMap<AnimalConfig> animalsDic;
    IdMap<WeightConfig> weightsDic;
};

// What a set of tables refers to that is not there: one line per broken id, empty
// when every id the game looks up is present.
std::vector<std::string> CheckGameDataIds(const GameData& gd);

// Everything that keeps a set of tables from being played: ids used twice, values
// outside the bounds of GameData.md (absent members count with their defaults),
// then the broken ids. One line per problem naming the record and the field;
// empty when the tables can be played. Linear in the size of the tables.
std::vector<std::string> CheckGameData(const GameData& gd);

// The models the tables name that `exists` (given "Animals/name" or "Cars/name")
// does not know: one line per record and field, empty when every kind and car
// can be built. Kept apart from CheckGameData, which needs no resources.
std::vector<std::string> CheckGameDataModels(
    const GameData& gd, const std::function<bool(const std::string& path)>& exists);

template <>
struct engine::JsonFields<LevelConfig> {
    static constexpr auto fields = std::make_tuple(
        engine::Field("id", &LevelConfig::id), engine::Field("mapBlock", &LevelConfig::mapBlock),
        engine::Field("weightId", &LevelConfig::weightId),
        engine::Field("runwayLength", &LevelConfig::runwayLength),
        engine::Field("speedUpBuffs", &LevelConfig::speedUpBuffs));
};

template <>
struct engine::JsonFields<UpgradeConfig> {
    static constexpr auto fields =
        std::make_tuple(engine::Field("level", &UpgradeConfig::level),
                        engine::Field("upgradeCost", &UpgradeConfig::upgradeCost),
                        engine::Field("upgradeValue", &UpgradeConfig::upgradeValue));
};

template <>
struct engine::JsonFields<PlayerConfig> {
    static constexpr auto fields =
        std::make_tuple(engine::Field("startAnimal", &PlayerConfig::startAnimal));
};

template <>
struct engine::JsonFields<AnimalConfig> {
    static constexpr auto fields = std::make_tuple(
        engine::Field("id", &AnimalConfig::id), engine::Field("name", &AnimalConfig::name),
        engine::Field("icon", &AnimalConfig::icon),
        engine::Field("carDistance", &AnimalConfig::carDistance),
        engine::Field("cameraOffset", &AnimalConfig::cameraOffset),
        engine::Field("interval", &AnimalConfig::interval),
        engine::Field("speed", &AnimalConfig::speed),
        engine::Field("stamina", &AnimalConfig::stamina),
        engine::Field("earning", &AnimalConfig::earning),
        engine::Field("restoreSpeed", &AnimalConfig::restoreSpeed),
        engine::Field("consumeK", &AnimalConfig::consumeK),
        engine::Field("slowDownK", &AnimalConfig::slowDownK),
        engine::Field("countK", &AnimalConfig::countK),
        engine::Field("maxCount", &AnimalConfig::maxCount),
        engine::Field("switchId", &AnimalConfig::switchId));
};

template <>
struct engine::JsonFields<WeightConfig> {
    static constexpr auto fields = std::make_tuple(
        engine::Field("id", &WeightConfig::id), engine::Field("name", &WeightConfig::name),
        engine::Field("icon", &WeightConfig::icon),
        engine::Field("resistance", &WeightConfig::resistance),
        engine::Field("cameraPull", &WeightConfig::cameraPull));
};

template <>
struct engine::JsonFields<SpeedUpBuffConfig> {
    static constexpr auto fields = std::make_tuple(
        engine::Field("duration", &SpeedUpBuffConfig::duration),
        engine::Field("speedUpValue", &SpeedUpBuffConfig::speedUpValue),
        engine::Field("reduceConsumeValue", &SpeedUpBuffConfig::reduceConsumeValue));
};

template <>
struct engine::JsonFields<SheetData> {
    static constexpr auto fields = std::make_tuple(engine::Field("AllName", &SheetData::AllName),
                                                   engine::Field("AllCol", &SheetData::AllCol));
};

template <>
struct engine::JsonFields<GameData> {
    static constexpr auto fields = std::make_tuple(
        engine::Field("levels", &GameData::levels),
        engine::Field("upgradeCountTable", &GameData::upgradeCountTable),
        engine::Field("upgradeEarnTable", &GameData::upgradeEarnTable),
        engine::Field("upgradeStaminaTable", &GameData::upgradeStaminaTable),
        engine::Field("player", &GameData::player), engine::Field("animals", &GameData::animals),
        engine::Field("weights", &GameData::weights),
        engine::Field("speedUpBuff", &GameData::speedUpBuff));
};

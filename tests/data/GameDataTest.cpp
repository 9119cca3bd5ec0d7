/*
 * Checks how the game tables are read, indexed by id and validated, first with small JSON texts
 * and then with the tables in the resource folder. Text goes through Parse, which reads and then
 * calls Init, and the resulting GameData goes to CheckGameDataIds or CheckGameData, which return
 * their findings as a list of messages. The hostile cases each damage a copy of one playable set
 * and compare that list in full. The last fixture loads through DataMgr instead and adds rules of
 * balance and shape that the two checks do not enforce.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "data/DataMgr.h"
#include "data/GameData.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace {

// An unreadable text gives an empty optional, so callers assert on the result before using it.
// Init runs only after a successful read, and the lookups by id in these tests all come after it.
std::optional<GameData> Parse(const std::string& text) {
    auto gd = engine::ReadJson<GameData>(text, "GameData.json");
    if (gd) {
        gd->Init();
    }
    return gd;
}

TEST(GameDataTest, LaterDuplicateIdWinsInTheMapButTheArrayKeepsBoth) {
    auto gd = Parse(R"({"levels":[{"id":1,"mapBlock":"A"},{"id":2,"mapBlock":"B"},
                                  {"id":1,"mapBlock":"C"}],
                        "animals":[{"id":3,"name":"x"},{"id":1,"name":"y"},{"id":3,"name":"z"}]})");
    ASSERT_TRUE(gd);
    EXPECT_EQ(gd->levels.size(), 3u);
    EXPECT_EQ(gd->levelsDic.Find(1)->mapBlock, "C");
    // The replaced id keeps its place in the enumeration order.
    std::vector<std::string> order;
    // The ids arrive as 3, 1, 3. The second 3 takes over the slot of the first, so the walk gives
    // z and then y, not y and then z.
    for (const auto& [id, a] : gd->animalsDic) {
        order.push_back(a->name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"z", "y"}));
}

TEST(GameDataTest, AbsentMembersKeepTheirDefaults) {
    auto gd = Parse(R"({"speedUpBuff":{"duration":4}, "player":{}})");
    ASSERT_TRUE(gd);
    EXPECT_FLOAT_EQ(gd->speedUpBuff.duration, 4.0f);
    // A pad without factors changes neither speed nor drain.
    EXPECT_FLOAT_EQ(gd->speedUpBuff.speedUpValue, 1.0f);
    EXPECT_FLOAT_EQ(gd->speedUpBuff.reduceConsumeValue, 1.0f);
    // 0 lies outside the accepted kind ids, which start at 1, so a player record without
    // startAnimal cannot name a kind by accident.
    EXPECT_EQ(gd->player.startAnimal, 0);
}

TEST(GameDataTest, IdRulesNameWhatIsMissing) {
    // Levels 1 and 3 leave a gap at 2, startAnimal 5 matches no kind, kind 2 has maxCount 0, and
    // the last kind switches to 1 instead of ending the chain with 0. Level 3's weightId 9 has no
    // car either, but that is not among the findings of CheckGameDataIds.
    auto gd = Parse(R"({"levels":[{"id":1,"weightId":1},{"id":3,"weightId":9}],
                        "weights":[{"id":1}],
                        "player":{"startAnimal":5},
                        "animals":[{"id":1,"maxCount":3,"switchId":2},{"id":2,"maxCount":0,"switchId":1}]})");
    ASSERT_TRUE(gd);
    EXPECT_EQ(CheckGameDataIds(*gd),
              (std::vector<std::string>{"level id 2 is missing", "player.startAnimal 5 is missing",
                                        "animal 2 has maxCount below 1",
                                        "the last animal's switchId is not 0"}));
}

// Small tables that can be played; each hostile case breaks one thing.
nlohmann::json PlayableTables() {
    // The hostile cases depend on these numbers: runway 40 sets the pad limit, and the switchId
    // chain runs 1, 2, 0. The second kind leaves out consumeK, slowDownK and countK, so the set
    // passes only while their defaults are within range.
    return nlohmann::json::parse(R"({
        "levels": [{"id": 1, "mapBlock": "Block_Meadow", "weightId": 1, "runwayLength": 40,
                    "speedUpBuffs": [20]},
                   {"id": 2, "mapBlock": "Block_Farm", "weightId": 1, "runwayLength": 48}],
        "upgradeCountTable": [{"level": 1, "upgradeCost": 30, "upgradeValue": 1},
                              {"level": 2, "upgradeCost": 40, "upgradeValue": 1}],
        "upgradeEarnTable": [{"level": 1, "upgradeCost": 25, "upgradeValue": 1}],
        "upgradeStaminaTable": [{"level": 1, "upgradeCost": 30, "upgradeValue": 10}],
        "player": {"startAnimal": 1},
        "animals": [{"id": 1, "name": "Animal_Deer", "speed": 2, "stamina": 100, "earning": 1,
                     "restoreSpeed": 12, "consumeK": 0.25, "slowDownK": 0.08, "countK": 1,
                     "maxCount": 3, "switchId": 2},
                    {"id": 2, "name": "Animal_Horse", "speed": 2.2, "stamina": 110,
                     "earning": 2, "restoreSpeed": 13, "maxCount": 3, "switchId": 0}],
        "weights": [{"id": 1, "name": "Car_Cart", "resistance": 10}],
        "speedUpBuff": {"duration": 5, "speedUpValue": 1.6, "reduceConsumeValue": 0.5}
    })");
}

// The damage edits the parsed JSON in place. The problems are the complete expected list in the
// order of the checker, which need not be the order of the damage.
struct HostileTable {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
    std::vector<std::string> problems;
};

class HostileTablesTest : public ::testing::TestWithParam<HostileTable> {};

// Every damaged table still has to parse: the values have the right type and only their content is
// wrong, so it is CheckGameData that must refuse them. Comparing whole vectors makes an additional
// or reordered message fail as well.
TEST_P(HostileTablesTest, AreRefusedNamingRecordAndField) {
    nlohmann::json j = PlayableTables();
    GetParam().damage(j);
    auto gd = Parse(j.dump());
    ASSERT_TRUE(gd);
    EXPECT_EQ(CheckGameData(*gd), GetParam().problems);
}

// The baseline for the hostile cases. If this set had a problem of its own, that message would
// turn up in their lists too.
TEST(GameDataTest, PlayableTablesPassEveryCheck) {
    auto gd = Parse(PlayableTables().dump());
    ASSERT_TRUE(gd);
    EXPECT_TRUE(CheckGameData(*gd).empty());
}

// The last argument turns the name field into part of the test name, so names must be unique and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Tables, HostileTablesTest,
    ::testing::Values(
        HostileTable{"DuplicateLevelId",
                     [](auto& j) { j["levels"][1]["id"] = 1; },
                     {"levels[1].id 1 is used twice (first by levels[0])"}},
        HostileTable{"DuplicateKindAndCar",
                     [](auto& j) {
                         // The first kind's switchId still says 2, which no kind has any more, yet
                         // only the duplicate ids are expected in the result.
                         j["animals"][1]["id"] = 1;
                         j["weights"].push_back(j["weights"][0]);
                     },
                     {"animals[1].id 1 is used twice (first by animals[0])",
                      "weights[1].id 1 is used twice (first by weights[0])"}},
        HostileTable{"NoRunwayLength",
                     [](auto& j) { j["levels"][1].erase("runwayLength"); },
                     {"levels[1].runwayLength is 0, not 1 to 10000"}},
        HostileTable{"RunwayTooLong",
                     [](auto& j) { j["levels"][0]["runwayLength"] = 10001; },
                     {"levels[0].runwayLength is 10001, not 1 to 10000"}},
        HostileTable{"NoScenery",
                     [](auto& j) { j["levels"][0].erase("mapBlock"); },
                     {"levels[0].mapBlock is empty"}},
        HostileTable{"PadPastTheRunway",
                     [](auto& j) {
                         // Just outside both ends of the 40 long runway. The limits themselves, 0
                         // and 40, are accepted.
                         j["levels"][0]["speedUpBuffs"] = {-1, 41};
                     },
                     {"levels[0].speedUpBuffs[0] is -1, not 0 to 40",
                      "levels[0].speedUpBuffs[1] is 41, not 0 to 40"}},
        HostileTable{
            "TooManyPads",
            [](auto& j) { j["levels"][0]["speedUpBuffs"] = std::vector<float>(1001, 10.0f); },
            {"levels[0].speedUpBuffs has 1001 pads, more than 1000"}},
        HostileTable{"KindWithoutSpeed",
                     [](auto& j) { j["animals"][0].erase("speed"); },
                     {"animals[0].speed is 0, not 0.01 to 100"}},
        HostileTable{"NoStaminaNoRecovery",
                     [](auto& j) {
                         j["animals"][1]["stamina"] = -5;
                         j["animals"][1]["restoreSpeed"] = 0;
                     },
                     {"animals[1].stamina is -5, not 1 to 1000000",
                      "animals[1].restoreSpeed is 0, not 0.01 to 1000000"}},
        HostileTable{"AbsurdFactors",
                     [](auto& j) {
                         // 1e30 is finite even as a float, so it survives reading and has to be
                         // caught by the range check.
                         j["animals"][0]["consumeK"] = 1e30;
                         j["animals"][0]["countK"] = -0.5;
                         j["weights"][0]["resistance"] = -10;
                     },
                     {"animals[0].consumeK is 1e+30, not 0 to 100",
                      "animals[0].countK is -0.5, not 0 to 100",
                      "weights[0].resistance is -10, not 0 to 10000"}},
        HostileTable{"EarningsNearTheLimit",
                     [](auto& j) {
                         // The largest 32-bit signed integer reads without error, but adding even
                         // 1 to it would overflow. The limit of 1000000 keeps such values out.
                         j["animals"][0]["earning"] = 2147483647;
                         j["upgradeEarnTable"][0]["upgradeValue"] = 2147483647;
                     },
                     {"upgradeEarnTable[0].upgradeValue is 2147483647, not 0 to 1000000",
                      "animals[0].earning is 2147483647, not 0 to 1000000"}},
        HostileTable{"UpgradesThatTakeOrGiveNothing",
                     [](auto& j) {
                         // Zero is refused here because a count step must give at least 1; the
                         // earn table's range starts at 0. A cost may be 0 in the stamina table
                         // but not negative.
                         j["upgradeCountTable"][0]["upgradeValue"] = 0;
                         j["upgradeStaminaTable"][0]["upgradeCost"] = -30;
                     },
                     {"upgradeCountTable[0].upgradeValue is 0, not 1 to 100",
                      "upgradeStaminaTable[0].upgradeCost is -30, not 0 to 1000000000"}},
        HostileTable{"KindWithoutAMaximum",
                     [](auto& j) { j["animals"][0]["maxCount"] = 0; },
                     {"animals[0].maxCount is 0, not 1 to 100", "animal 1 has maxCount below 1"}},
        HostileTable{"KindIdZero",
                     [](auto& j) {
                         // Zero ends the switchId chain, so it cannot also be a kind's id. With
                         // both switchIds at 0 nothing refers to the old id 2, and the id range is
                         // the only finding left.
                         j["animals"][1]["id"] = 0;
                         j["animals"][0]["switchId"] = 0;
                         j["animals"][1]["switchId"] = 0;
                     },
                     {"animals[1].id is 0, not 1 to 1000000"}},
        HostileTable{"SpeedUpThatStops",
                     [](auto& j) {
                         // Set before the duration but reported after it, as findings follow the
                         // order of the checker.
                         j["speedUpBuff"]["speedUpValue"] = 0;
                         j["speedUpBuff"]["duration"] = 1e9;
                     },
                     {"speedUpBuff.duration is 1e+09, not 0 to 600",
                      "speedUpBuff.speedUpValue is 0, not 0.01 to 100"}},
        HostileTable{"NoLevels",
                     [](auto& j) { j["levels"] = nlohmann::json::array(); },
                     {"levels is empty"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tables the game ships with.
class ShippedGameData : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::Current().SetRoot(PULLRUN_RESOURCES_DIR);
        DataMgr::Load();
        gd = DataMgr::gd();
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // gd without checking it again.
        ASSERT_NE(gd, nullptr);
    }
    engine::Runtime rt;
    // Borrowed from DataMgr and not freed here.
    GameData* gd = nullptr;
};

TEST_F(ShippedGameData, SatisfiesTheIdRulesAndTheShapeOfTheGame) {
    EXPECT_TRUE(CheckGameDataIds(*gd).empty());
    EXPECT_TRUE(CheckGameData(*gd).empty());
    ASSERT_GE(gd->levels.size(), 12u);
    std::set<std::string> blocks;
    int withPads = 0;
    for (std::size_t i = 0; i < gd->levels.size(); ++i) {
        const LevelConfig& l = gd->levels[i];
        // Ids must run 1, 2, 3 in array order, without gaps or repeats.
        EXPECT_EQ(l.id, static_cast<int>(i) + 1);
        blocks.insert(l.mapBlock);
        EXPECT_GE(l.runwayLength, 40);
        EXPECT_LE(l.runwayLength, 150);
        if (i > 0) {
            EXPECT_GT(l.runwayLength, gd->levels[i - 1].runwayLength);
        }
        // Stricter than CheckGameData, which also accepts a pad exactly at the start or the end of
        // the runway.
        for (float z : l.speedUpBuffs) {
            EXPECT_GT(z, 0.0f);
            EXPECT_LT(z, static_cast<float>(l.runwayLength));
        }
        withPads += l.speedUpBuffs.empty() ? 0 : 1;
    }
    // The set drops repeats, so equal sizes mean that no two levels share a mapBlock.
    EXPECT_EQ(blocks.size(), gd->levels.size());
    // More than half of the levels need pads. With 12 levels, 6 would give 12 > 12 and fail, so at
    // least 7 are required.
    EXPECT_GT(withPads * 2, static_cast<int>(gd->levels.size()));

    ASSERT_GE(gd->weights.size(), 5u);
    for (std::size_t i = 1; i < gd->weights.size(); ++i) {
        EXPECT_GT(gd->weights[i].resistance, gd->weights[i - 1].resistance);
    }

    // Herd animals, then dinosaurs, then monsters, chained by switchId; the debug
    // panel jumps to 6, 9 and 12.
    const std::vector<std::string> names = {"Animal_Deer",
                                            "Animal_Horse",
                                            "Animal_Cheetah",
                                            "Animal_Bull",
                                            "Animal_Tiger",
                                            "Animal_Comp",
                                            "Animal_Rap",
                                            "Animal_Rex",
                                            "Digimon_Growmon",
                                            "Digimon_MegaloGrowmon",
                                            "Digimon_Imperialdramon"};
    // Fatal on a mismatch, because the loop below indexes animals by positions in names.
    ASSERT_EQ(gd->animals.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(gd->animals[i].name, names[i]);
        // Taken from the next record and not computed from i: there are 11 kinds but an id 12
        // exists, so the ids skip at least one number.
        const std::int32_t next = i + 1 < names.size() ? gd->animals[i + 1].id : 0;
        EXPECT_EQ(gd->animals[i].switchId, next) << names[i];
    }
    EXPECT_EQ(gd->animalsDic.Find(6)->name, "Animal_Comp");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(gd->animalsDic.Find(9)->name.rfind("Digimon_", 0), 0u);
    EXPECT_EQ(gd->animalsDic.Find(12)->name.rfind("Digimon_", 0), 0u);
    // Compares addresses: the dictionary leads to the element inside the animals array, not to a
    // copy. Growing or reordering that array after Init would therefore break the lookups.
    EXPECT_EQ(gd->animalsDic.Find(gd->player.startAnimal), &gd->animals.front());

    // One count row per count step of every kind, plus the last row.
    std::size_t steps = 0;
    // Two kinds with maxCount 3 each would need 3 + 3 + 1 = 7 rows.
    for (const AnimalConfig& a : gd->animals) {
        steps += static_cast<std::size_t>(a.maxCount);
    }
    EXPECT_EQ(gd->upgradeCountTable.size(), steps + 1);
    for (const auto* table :
         {&gd->upgradeCountTable, &gd->upgradeEarnTable, &gd->upgradeStaminaTable}) {
        for (std::size_t i = 1; i < table->size(); ++i) {
            // Costs may stay level from one row to the next but must not fall.
            EXPECT_GE((*table)[i].upgradeCost, (*table)[i - 1].upgradeCost);
            EXPECT_GT((*table)[i].upgradeValue, 0);
        }
    }
    for (const UpgradeConfig& row : gd->upgradeCountTable) {
        EXPECT_EQ(row.upgradeValue, 1);
    }
}

TEST_F(ShippedGameData, AFreshTeamFinishesLevelOneInOneHold) {
    // A fresh team holding without a break: speed and drain from the first kind,
    // one animal, the first level's car.
    const AnimalConfig& a = *gd->animalsDic.Find(gd->player.startAnimal);
    const LevelConfig& l = *gd->levelsDic.Find(1);
    const WeightConfig& w = *gd->weightsDic.Find(l.weightId);
    // With the numbers of PlayableTables this is 2 - 10 * 0.08 * 1 = 1.2, the drain is 1 * 10 *
    // 0.25 = 2.5, and the reach is 100 / 2.5 * 1.2 = 48. On a runway of 40 that passes, being at
    // least 40 and below 80.
    const float speed = a.speed - w.resistance * a.slowDownK * a.countK;
    const float drain = a.countK * w.resistance * a.consumeK;
    // With a speed of 0 or less the team never moves forward and the reach below would mean
    // nothing.
    ASSERT_GT(speed, 0.0f);
    // Stamina divided by drain is how long one hold lasts, and times speed it is the distance
    // covered. A drain of 0 would make it infinite, which the upper bound below rejects.
    const float reach = a.stamina / drain * speed;
    EXPECT_GE(reach, static_cast<float>(l.runwayLength));
    // ...but not by so much that resting never matters.
    EXPECT_LT(reach, 2.0f * static_cast<float>(l.runwayLength));
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/DataMgr.h"
#include "data/GameData.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace {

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
    EXPECT_EQ(gd->player.startAnimal, 0);
}

TEST(GameDataTest, IdRulesNameWhatIsMissing) {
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

// The tables the game ships with.
class ShippedGameData : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::Current().SetRoot(PULLRUN_RESOURCES_DIR);
        DataMgr::Load();
        gd = DataMgr::gd();
        ASSERT_NE(gd, nullptr);
    }
    engine::Runtime rt;
    GameData* gd = nullptr;
};

TEST_F(ShippedGameData, SatisfiesTheIdRulesAndTheShapeOfTheGame) {
    EXPECT_TRUE(CheckGameDataIds(*gd).empty());
    ASSERT_GE(gd->levels.size(), 12u);
    std::set<std::string> blocks;
    int withPads = 0;
    for (std::size_t i = 0; i < gd->levels.size(); ++i) {
        const LevelConfig& l = gd->levels[i];
        EXPECT_EQ(l.id, static_cast<int>(i) + 1);
        blocks.insert(l.mapBlock);
        EXPECT_GE(l.runwayLength, 40);
        EXPECT_LE(l.runwayLength, 150);
        if (i > 0) {
            EXPECT_GT(l.runwayLength, gd->levels[i - 1].runwayLength);
        }
        for (float z : l.speedUpBuffs) {
            EXPECT_GT(z, 0.0f);
            EXPECT_LT(z, static_cast<float>(l.runwayLength));
        }
        withPads += l.speedUpBuffs.empty() ? 0 : 1;
    }
    EXPECT_EQ(blocks.size(), gd->levels.size());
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
    ASSERT_EQ(gd->animals.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(gd->animals[i].name, names[i]);
        const std::int32_t next = i + 1 < names.size() ? gd->animals[i + 1].id : 0;
        EXPECT_EQ(gd->animals[i].switchId, next) << names[i];
    }
    EXPECT_EQ(gd->animalsDic.Find(6)->name, "Animal_Comp");
    EXPECT_EQ(gd->animalsDic.Find(9)->name.rfind("Digimon_", 0), 0u);
    EXPECT_EQ(gd->animalsDic.Find(12)->name.rfind("Digimon_", 0), 0u);
    EXPECT_EQ(gd->animalsDic.Find(gd->player.startAnimal), &gd->animals.front());

    // One count row per count step of every kind, plus the last row.
    std::size_t steps = 0;
    for (const AnimalConfig& a : gd->animals) {
        steps += static_cast<std::size_t>(a.maxCount);
    }
    EXPECT_EQ(gd->upgradeCountTable.size(), steps + 1);
    for (const auto* table :
         {&gd->upgradeCountTable, &gd->upgradeEarnTable, &gd->upgradeStaminaTable}) {
        for (std::size_t i = 1; i < table->size(); ++i) {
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
    const float speed = a.speed - w.resistance * a.slowDownK * a.countK;
    const float drain = a.countK * w.resistance * a.consumeK;
    ASSERT_GT(speed, 0.0f);
    const float reach = a.stamina / drain * speed;
    EXPECT_GE(reach, static_cast<float>(l.runwayLength));
    // ...but not by so much that resting never matters.
    EXPECT_LT(reach, 2.0f * static_cast<float>(l.runwayLength));
}

}  // namespace

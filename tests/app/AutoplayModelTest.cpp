#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "support/TablesFolder.h"

namespace {

struct Played {
    int code = 0;
    std::string text;
    std::vector<nlohmann::json> lines;
};

Played Play(PlayerModel model, int levels, const std::string& resources = PULLRUN_RESOURCES_DIR,
            std::uint32_t seed = 7) {
    GameSession::Options options;
    options.resourcesFolder = resources;
    options.seed = seed;
    options.echoLog = false;
    GameSession session(options);
    std::ostringstream out;
    Played p;
    p.code = RunAutoplayModel(session, levels, model, out);
    p.text = out.str();
    std::istringstream in(p.text);
    for (std::string line; std::getline(in, line);) {
        p.lines.push_back(nlohmann::json::parse(line));
    }
    return p;
}

TEST(AutoplayModelTest, NamesRoundTripAndUnknownNamesAreRefused) {
    for (PlayerModel m :
         {PlayerModel::RestAtWarning, PlayerModel::BuyCheapest, PlayerModel::NeverBuy}) {
        EXPECT_EQ(PlayerModelByName(PlayerModelName(m)), m);
    }
    EXPECT_FALSE(PlayerModelByName("holder"));
    EXPECT_FALSE(PlayerModelByName(""));
}

// Every model on the shipped tables: each line's money adds up, the next level
// starts with what the last one ended with, and only buyers buy.
TEST(AutoplayModelTest, LinesAccountForTheMoneyLevelByLevel) {
    const nlohmann::json tables = TablesFolder::Shipped();
    for (PlayerModel model :
         {PlayerModel::RestAtWarning, PlayerModel::BuyCheapest, PlayerModel::NeverBuy}) {
        SCOPED_TRACE(PlayerModelName(model));
        const Played p = Play(model, 2);
        ASSERT_EQ(p.code, 0) << p.text;
        ASSERT_EQ(p.lines.size(), 2u) << p.text;
        std::int64_t money = 0;
        for (std::size_t i = 0; i < p.lines.size(); ++i) {
            const nlohmann::json& l = p.lines[i];
            EXPECT_EQ(l["model"], PlayerModelName(model));
            EXPECT_EQ(l["level"], i + 1);
            EXPECT_EQ(l["runway"], tables["levels"][i]["runwayLength"]);
            EXPECT_TRUE(l["complete"]);
            EXPECT_FALSE(l["stuck"]);
            EXPECT_GE(l["runs"].get<int>(), 1);
            EXPECT_EQ(l["moneyBefore"], money);
            EXPECT_EQ(l["moneyAfter"].get<std::int64_t>(), l["moneyBefore"].get<std::int64_t>() +
                                                               l["earned"].get<std::int64_t>() -
                                                               l["spent"].get<std::int64_t>());
            EXPECT_GT(l["earned"].get<int>(), 0);
            money = l["moneyAfter"];
            // No run beats its team's pace, even on pads (speed x 1.6).
            EXPECT_GT(l["seconds"].get<double>(),
                      l["runway"].get<double>() / (1.6 * l["speed"].get<double>()));
            // It arrived with stamina to spare, never more than the limit.
            EXPECT_GT(l["staminaLeft"].get<double>(), 0.0);
            EXPECT_LE(l["staminaLeft"].get<double>(), l["maxStamina"].get<double>());
            for (const auto& u : l["upgrades"]) {
                EXPECT_EQ(u.get<std::string>().rfind("upgrade_", 0), 0u) << u;
            }
            if (model == PlayerModel::NeverBuy) {
                EXPECT_EQ(l["spent"], 0);
                EXPECT_TRUE(l["upgrades"].empty());
            }
        }
    }
}

TEST(AutoplayModelTest, FirstLevelReportsTheStartTeamOnItsCar) {
    // A fresh save: one animal of the start kind on level 1's car.
    const nlohmann::json t = TablesFolder::Shipped();
    const nlohmann::json& kind = t["animals"][0];
    const double resistance = t["weights"][0]["resistance"];
    const Played p = Play(PlayerModel::NeverBuy, 1);
    ASSERT_EQ(p.lines.size(), 1u) << p.text;
    const nlohmann::json& l = p.lines[0];
    EXPECT_EQ(l["kind"], t["player"]["startAnimal"]);
    EXPECT_EQ(l["kindName"], kind["name"]);
    EXPECT_EQ(l["count"], 1);
    EXPECT_NEAR(l["speed"].get<double>(),
                kind["speed"].get<double>() - resistance * kind["slowDownK"].get<double>(), 1e-3);
    EXPECT_NEAR(l["drain"].get<double>(), resistance * kind["consumeK"].get<double>(), 1e-3);
}

TEST(AutoplayModelTest, SameSeedPlaysTheSameLines) {
    EXPECT_EQ(Play(PlayerModel::BuyCheapest, 2).text, Play(PlayerModel::BuyCheapest, 2).text);
}

// Level 1 twice as long as a full hold of the start team reaches: holding
// through fails, resting at the warning gets there.
TEST(AutoplayModelTest, ModelsDifferWhereOneFullHoldIsNotEnough) {
    TablesFolder folder;
    folder.Write([](nlohmann::json& t) { t["levels"][0]["runwayLength"] = 100; });

    const Played never = Play(PlayerModel::NeverBuy, 3, folder.path());
    EXPECT_EQ(never.code, 0);
    // Stuck on level 1: its line says so, and nothing follows it.
    ASSERT_EQ(never.lines.size(), 1u) << never.text;
    EXPECT_FALSE(never.lines[0]["complete"]);
    EXPECT_TRUE(never.lines[0]["stuck"]);
    EXPECT_EQ(never.lines[0]["runs"], 3);
    // Failed runs pay for their footsteps all the same.
    EXPECT_GT(never.lines[0]["earned"].get<int>(), 0);

    const Played rester = Play(PlayerModel::RestAtWarning, 1, folder.path());
    ASSERT_EQ(rester.lines.size(), 1u) << rester.text;
    EXPECT_TRUE(rester.lines[0]["complete"]);
    EXPECT_EQ(rester.lines[0]["runs"], 1);

    // Money from the failed runs buys the team that gets through.
    const Played buyer = Play(PlayerModel::BuyCheapest, 1, folder.path());
    ASSERT_EQ(buyer.lines.size(), 1u) << buyer.text;
    EXPECT_TRUE(buyer.lines[0]["complete"]);
    EXPECT_GT(buyer.lines[0]["runs"].get<int>(), 1);
    EXPECT_FALSE(buyer.lines[0]["upgrades"].empty());
}

}  // namespace

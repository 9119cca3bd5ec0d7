#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/device/Audio.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameSounds.h"
#include "support/GameHarness.h"
#include "ui/CoinFlight.h"
#include "ui/UIUpgradeBtn.h"

namespace {

struct Card {
    std::string level, now, next, price;
};

Card Read(GameHarness& game, const std::string& name) {
    const nlohmann::json home = game.Dump()["ui"]["texts"]["HomePanel"];
    return {home.value(name + "/Level/levelText", ""), home.value(name + "/Values/nowText", ""),
            home.value(name + "/Values/nextText", ""), home.value(name + "/needText", "")};
}

UIUpgradeBtn* Button(const std::string& name) {
    std::vector<UIUpgradeBtn*> all;
    engine::FindObjectsOfType<UIUpgradeBtn>(all);
    for (UIUpgradeBtn* b : all) {
        if (b->gameObject()->name() == name) {
            return b;
        }
    }
    return nullptr;
}

bool CoinsFlying() {
    std::vector<CoinFlight*> all;
    engine::FindObjectsOfType<CoinFlight>(all);
    return all.size() == 1 && all.front()->flying();
}

class UpgradeCardTest : public ::testing::Test {
protected:
    void Open(GameHarness::Prefs prefs) {
        game.Open(prefs);
        audio().SetRecording(true);
        game.Run("wait 2.5\n");
    }
    engine::SilentAudioDevice& audio() {
        return dynamic_cast<engine::SilentAudioDevice&>(game.devices().audio());
    }
    long Refusals() const {
        const auto& played = const_cast<UpgradeCardTest*>(this)->audio().played();
        return std::count(played.begin(), played.end(), Sounds::Refused);
    }
    // Taps the card; gives its furthest move sideways over the next half second.
    float TapAndSway(const std::string& name) {
        auto* rect = engine::RectTransform::Of(Button(name)->gameObject());
        const float rest = rect->anchoredPosition().x;
        game.Run("click " + name + "\n");
        float most = std::abs(rect->anchoredPosition().x - rest);
        for (int i = 0; i < 30; ++i) {
            game.Run("frames 1\n");
            most = std::max(most, std::abs(rect->anchoredPosition().x - rest));
        }
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, rest) << "back where it was";
        return most;
    }

    GameHarness game;
};

// Each card names its level and what it is now and next; one bought moves all
// three on, pops the card and sends coins to it; one the money cannot pay for
// shakes with the refusal sound and changes nothing.
TEST_F(UpgradeCardTest, ShowLevelAndNextGainAndAnswerEveryTap) {
    Open({{"GameMoney", 40}});
    EXPECT_EQ(Read(game, "upgradeEarnBtn").level, "LV 1");
    EXPECT_EQ(Read(game, "upgradeEarnBtn").now, "$1");
    EXPECT_EQ(Read(game, "upgradeEarnBtn").next, "$2");
    EXPECT_EQ(Read(game, "upgradeStaminaBtn").now, "100");
    EXPECT_EQ(Read(game, "upgradeStaminaBtn").next, "110");
    EXPECT_EQ(Read(game, "upgradeCountBtn").now, "1");
    EXPECT_EQ(Read(game, "upgradeCountBtn").next, "2");

    // $25 of $40: bought.
    game.Run("click upgradeEarnBtn\n");
    EXPECT_TRUE(Button("upgradeEarnBtn")->popping());
    EXPECT_TRUE(CoinsFlying());
    EXPECT_EQ(Refusals(), 0);
    game.Run("wait 1\n");
    EXPECT_FALSE(CoinsFlying());
    EXPECT_EQ(Button("upgradeEarnBtn")->transform()->localScale(), engine::Vec3(1.0f));
    const Card bought = Read(game, "upgradeEarnBtn");
    EXPECT_EQ(bought.level, "LV 2");
    EXPECT_EQ(bought.now, "$2");
    EXPECT_EQ(bought.next, "$3");

    // $30 of the $15 left: refused.
    EXPECT_GT(TapAndSway("upgradeStaminaBtn"), 5.0f);
    EXPECT_EQ(Refusals(), 1);
    EXPECT_FALSE(CoinsFlying());
    EXPECT_EQ(Read(game, "upgradeStaminaBtn").level, "LV 1");
    EXPECT_EQ(Read(game, "upgradeStaminaBtn").now, "100");
    EXPECT_EQ(game.Dump()["money"], 15);
}

// At its last level a card shows only where it stands, and a tap on it is refused.
TEST_F(UpgradeCardTest, ACardAtItsEndShowsNoNextAndRefusesATap) {
    Open({{"GameMoney", 100000}, {"upgrade_stamina_level", 30}});
    const Card top = Read(game, "upgradeStaminaBtn");
    EXPECT_EQ(top.price, "MAX");
    EXPECT_EQ(top.level, "LV 30");
    EXPECT_EQ(top.next, "");
    EXPECT_FALSE(
        game.Dump()["ui"]["texts"]["HomePanel"].contains("upgradeStaminaBtn/Values/nextArrow"));
    EXPECT_GT(TapAndSway("upgradeStaminaBtn"), 5.0f);
    EXPECT_EQ(Refusals(), 1);
    EXPECT_EQ(game.Dump()["money"], 100000);
}

// The team card shows the next head and its gain on a tag; loaded at its end it
// has no head to show and no gain, and draws neither a blank square nor an empty tag.
TEST_F(UpgradeCardTest, TheTeamCardDrawsAHeadAndAGainOnlyWhenItHasThem) {
    struct Case {
        const char* what;
        GameHarness::Prefs prefs;
        bool more;
    };
    const Case cases[] = {
        {"first level", {}, true},
        {"last kind, full team, last level",
         {{"cur_animal", 12}, {"cur_animal_count", 5}, {"upgrade_count_level", 43}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.prefs);
        UIUpgradeBtn* team = Button("upgradeCountBtn");
        ASSERT_NE(team, nullptr);
        ASSERT_EQ(Read(game, "upgradeCountBtn").price == "MAX", !c.more);
        const engine::Image* head = team->transform()
                                        ->Find("upgradeAnimalIcon")
                                        ->gameObject()
                                        ->GetComponent<engine::Image>();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->sprite() != nullptr, c.more);
        EXPECT_EQ(head->color().a > 0.0f, c.more);
        ASSERT_NE(team->gainTag.Get(), nullptr);
        EXPECT_EQ(team->gainTag->activeSelf(), c.more);
        EXPECT_EQ(team->tipText->text().empty(), !c.more);
    }
}

}  // namespace

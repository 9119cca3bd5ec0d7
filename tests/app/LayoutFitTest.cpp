#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/TextLayout.h"
#include "support/GameHarness.h"
#include "ui/UIManager.h"

namespace {

engine::GameObject* FindDeep(engine::Transform* t, const std::string& name) {
    if (t->gameObject()->name() == name) {
        return t->gameObject();
    }
    for (int i = 0; i < t->childCount(); ++i) {
        if (engine::GameObject* found = FindDeep(t->GetChild(i), name)) {
            return found;
        }
    }
    return nullptr;
}

engine::GameObject* Panel(const std::string& name) {
    for (const auto& [panelName, ref] : UIManager::Instance()->Panels()) {
        if (panelName == name && ref) {
            return ref->gameObject();
        }
    }
    return nullptr;
}

class LayoutFitTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        game.Open({{"GameMoney", 40}, {"GameLevel", 3}});
        std::ostringstream screen;
        screen << "screen " << GetParam().first << " " << GetParam().second << "\n";
        game.Run(screen.str() + "wait 2.5\n");
        ASSERT_TRUE(render::LoadGameFont(engine::Resources::Current(), 48.0f, font));
    }

    // The pen width of the text at its size, in the canvas units of its rect.
    float InkWidth(const engine::Text& t, const std::string& text) const {
        return render::MeasureText(font, text, static_cast<float>(t.fontSize()));
    }

    // One line of `text` fits the element's width (a wider one would wrap and
    // spill over the band above or below), and the element is on the screen.
    void ExpectFits(engine::GameObject* go, const std::string& text) {
        ASSERT_NE(go, nullptr);
        SCOPED_TRACE(go->name() + " \"" + text + "\"");
        const auto* t = go->GetComponent<engine::Text>();
        ASSERT_NE(t, nullptr);
        const auto* rect = engine::RectTransform::Of(go);
        EXPECT_LE(InkWidth(*t, text), rect->GetCanvasRect().width);
        const engine::Rect s = rect->GetScreenRect();
        EXPECT_GE(s.xMin(), -0.5f);
        EXPECT_LE(s.xMax(), static_cast<float>(GetParam().first) + 0.5f);
    }

    GameHarness game;
    render::GlyphFont font;
};

// The money's coin stands clear of the amount however long the short format
// writes it, and the amount stays inside its box.
TEST_P(LayoutFitTest, TheCoinNeverOverlapsTheMoney) {
    engine::GameObject* home = Panel("HomePanel");
    ASSERT_NE(home, nullptr);
    engine::GameObject* money = FindDeep(home->transform(), "moneyText");
    engine::GameObject* coin = FindDeep(home->transform(), "Coin");
    engine::GameObject* box = FindDeep(home->transform(), "moneyUIObj");
    ASSERT_NE(money, nullptr);
    ASSERT_NE(coin, nullptr);
    const auto* t = money->GetComponent<engine::Text>();
    const engine::Rect text = engine::RectTransform::Of(money)->GetCanvasRect();
    const engine::Rect c = engine::RectTransform::Of(coin)->GetCanvasRect();
    const engine::Rect b = engine::RectTransform::Of(box)->GetCanvasRect();
    for (const char* shown : {"0", "1000", "15.5K", "1000.0K", "999.9M", "2.1B"}) {
        SCOPED_TRACE(shown);
        const float w = InkWidth(*t, shown);
        // Centred in its rect.
        const float left = text.center().x - w * 0.5f;
        const float right = text.center().x + w * 0.5f;
        EXPECT_GT(left, c.xMax());
        EXPECT_LT(right, b.xMax());
    }
}

// The longest texts the tables and the formats can give still fit on one line of
// their element: prices, levels, gains, steps, the result's numbers.
TEST_P(LayoutFitTest, TheLongestTextsFitTheirElements) {
    engine::GameObject* home = Panel("HomePanel");
    ASSERT_NE(home, nullptr);
    struct Case {
        const char* card;
        const char* element;
        const char* longest;
    };
    const Case cases[] = {
        {"upgradeCountBtn", "needText", "$127125"}, {"upgradeEarnBtn", "needText", "$50385"},
        {"upgradeCountBtn", "levelText", "LV 43"},  {"upgradeCountBtn", "nowText", "10"},
        {"upgradeCountBtn", "nextText", "NEW"},     {"upgradeEarnBtn", "nowText", "$1000"},
        {"upgradeEarnBtn", "nextText", "$1000"},    {"upgradeStaminaBtn", "nowText", "1000"},
        {"upgradeStaminaBtn", "nextText", "1010"},  {"upgradeStaminaBtn", "Title", "STAMINA"},
        {"upgradeEarnBtn", "tipText", "+10$"},
    };
    for (const Case& c : cases) {
        engine::GameObject* card = FindDeep(home->transform(), c.card);
        ASSERT_NE(card, nullptr) << c.card;
        ExpectFits(FindDeep(card->transform(), c.element), c.longest);
    }
    ExpectFits(FindDeep(home->transform(), "levelText"), "Level 9999");

    game.Run("click gamePlayBtn\nwait 0.5\n");
    engine::GameObject* run = Panel("GamePanel");
    ASSERT_NE(run, nullptr);
    ExpectFits(FindDeep(run->transform(), "footstepsText"), "9999");
    for (const char* name : {"StepsLabel", "Title", "Line", "speedUpText", "lowText", "tapText"}) {
        engine::GameObject* go = FindDeep(run->transform(), name);
        ASSERT_NE(go, nullptr) << name;
        ExpectFits(go, go->GetComponent<engine::Text>()->text());
    }

    game.Run("key F\nwait 2.5\n");
    engine::GameObject* result = Panel("ResultPanel");
    ASSERT_NE(result, nullptr);
    ExpectFits(FindDeep(result->transform(), "distanceValue"), "1,234.56m");
    ExpectFits(FindDeep(result->transform(), "earnedValue"), "$2147483647");
    ExpectFits(FindDeep(result->transform(), "bestValue"), "1,234.56m");
    ExpectFits(FindDeep(result->transform(), "resultTips"), "Let go to rest and refill stamina.");
    ExpectFits(FindDeep(result->transform(), "resultTitleText"), "LEVEL COMPLETE!");
}

// A phone at the reference shape, a tall one and a squat one.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutFitTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{1080, 2400},
                                           std::pair{1200, 1600}));

}  // namespace

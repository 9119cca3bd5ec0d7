#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "support/GameHarness.h"
#include "ui/HoldHint.h"

namespace {

// How much of the hint shows: its group fader, 0 once its object is gone.
float HintAlpha() {
    std::vector<HoldHint*> hints;
    engine::FindObjectsOfType<HoldHint>(hints, true);
    EXPECT_EQ(hints.size(), 1u);
    if (hints.empty()) {
        return -1.0f;
    }
    const engine::GameObject* go = hints.front()->gameObject();
    if (!go->activeInHierarchy()) {
        return 0.0f;
    }
    return go->GetComponent<engine::CanvasGroup>()->alpha();
}

// Every text of the game panel that a player can see and that belongs to the hint.
std::vector<std::string> HintTextsShown(const nlohmann::json& dump) {
    std::vector<std::string> shown;
    const auto& panel = dump["ui"]["texts"]["GamePanel"];
    for (auto it = panel.begin(); it != panel.end(); ++it) {
        const std::string text = it.value().get<std::string>();
        if (text.find("PULL") != std::string::npos || text.find("REST") != std::string::npos) {
            shown.push_back(it.key());
        }
    }
    return shown;
}

// The hint stays until the player has pulled for a second, then fades out with
// every copy of its lines; a run that ends without a pull takes it away too.
TEST(HoldHintTest, ShowsUntilThePlayerHasPulledAndNeverAfterTheRun) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 1\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 1.0f);
    EXPECT_FALSE(HintTextsShown(game.Dump()).empty());
    // Half a second of pulling is not yet enough.
    game.Run("hold 0.5\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 1.0f);
    game.Run("hold 1\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f);
    EXPECT_EQ(HintTextsShown(game.Dump()), std::vector<std::string>{});
    // Resting and pulling again never brings it back.
    game.Run("wait 2\nhold 0.5\n");
    EXPECT_EQ(HintTextsShown(game.Dump()), std::vector<std::string>{});

    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 1\nkey F\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f);
    EXPECT_EQ(HintTextsShown(game.Dump()), std::vector<std::string>{});
}

}  // namespace

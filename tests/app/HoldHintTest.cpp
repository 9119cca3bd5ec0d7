#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "support/GameHarness.h"
#include "ui/HoldHint.h"

namespace {

float HintAlpha() {
    std::vector<HoldHint*> hints;
    engine::FindObjectsOfType<HoldHint>(hints);
    EXPECT_EQ(hints.size(), 1u);
    if (hints.empty()) {
        return -1.0f;
    }
    return hints.front()->gameObject()->GetComponent<engine::Text>()->color().a;
}

// The hint stays until the player has pulled for a second, then fades out; a run
// that ends without a pull takes it away too.
TEST(HoldHintTest, ShowsUntilThePlayerHasPulledAndNeverAfterTheRun) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 1\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 1.0f);
    // Half a second of pulling is not yet enough.
    game.Run("hold 0.5\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 1.0f);
    game.Run("hold 1\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f);

    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 1\nkey F\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f);
}

}  // namespace

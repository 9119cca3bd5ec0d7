#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameHarness.h"
#include "ui/HoldHint.h"
#include "ui/PressPulse.h"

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

// Every text on screen, in any panel, that says how to pull or rest.
std::vector<std::string> HintTextsShown(const nlohmann::json& dump) {
    std::vector<std::string> shown;
    for (const auto& [panelName, panel] : dump["ui"]["texts"].items()) {
        for (auto it = panel.begin(); it != panel.end(); ++it) {
            const std::string text = it.value().get<std::string>();
            if (text.find("PULL") != std::string::npos || text.find("REST") != std::string::npos) {
                shown.push_back(panelName + "/" + it.key());
            }
        }
    }
    return shown;
}

// Pressing fingers that are drawn.
int FingersShown() {
    std::vector<PressPulse*> pulses;
    engine::FindObjectsOfType<PressPulse>(pulses, true);
    return static_cast<int>(std::count_if(pulses.begin(), pulses.end(), [](const PressPulse* p) {
        return p->gameObject()->activeInHierarchy();
    }));
}

float Luminance(engine::Color c) {
    const auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

engine::Color Over(engine::Color top, engine::Color under) {
    return {top.r * top.a + under.r * (1.0f - top.a), top.g * top.a + under.g * (1.0f - top.a),
            top.b * top.a + under.b * (1.0f - top.a), 1.0f};
}

float Contrast(engine::Color a, engine::Color b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The hint stays until the player has pulled for a second, then fades out with
// every copy of its lines; a run that ends without a pull takes it away too.
TEST(HoldHintTest, ShowsUntilThePlayerHasPulledAndNeverAfterTheRun) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 1\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 1.0f);
    EXPECT_FALSE(HintTextsShown(game.Dump()).empty());
    EXPECT_EQ(FingersShown(), 1);
    // Half a second of pulling is not yet enough.
    game.Run("hold 0.5\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 1.0f);
    game.Run("hold 1\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f);
    EXPECT_EQ(HintTextsShown(game.Dump()), std::vector<std::string>{});
    EXPECT_EQ(FingersShown(), 0);
    // Resting and pulling again never brings it back.
    game.Run("wait 2\nhold 0.5\n");
    EXPECT_EQ(HintTextsShown(game.Dump()), std::vector<std::string>{});

    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 1\nkey F\nwait 0.5\n");
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f);
    EXPECT_EQ(HintTextsShown(game.Dump()), std::vector<std::string>{});
}

// Every line of the hint sits on its plate and reads at 4.5 : 1 or better, over
// the brightest snow and the darkest ground alike.
TEST(HoldHintTest, ItsLinesReadOnTheirPlateOverAnyGround) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 1\n");
    std::vector<HoldHint*> hints;
    engine::FindObjectsOfType<HoldHint>(hints);
    ASSERT_EQ(hints.size(), 1u);
    engine::Transform* root = hints.front()->transform();
    engine::Transform* plateGo = root->Find("Plate");
    ASSERT_NE(plateGo, nullptr);
    const engine::Color plate = plateGo->gameObject()->GetComponent<engine::Image>()->color();
    std::vector<engine::Text*> lines;
    root->gameObject()->GetComponentsInChildren<engine::Text>(lines);
    ASSERT_FALSE(lines.empty());
    for (const engine::Text* line : lines) {
        for (const engine::Color ground : {engine::Color{1, 1, 1, 1}, engine::Color{0, 0, 0, 1}}) {
            const engine::Color behind = Over(plate, ground);
            EXPECT_GE(Contrast(Over(line->color(), behind), behind), 4.5f)
                << line->text() << " over ground " << ground.r;
        }
    }
}

}  // namespace

/*
 * Plays the settings and interface switches as a player would, by clicking named buttons in
 * scripts, and compares the widgets on screen with the saved preferences. Each test builds its own
 * session and runner, waits until the home screen is up, then alternates short scripts with direct
 * looks at panels, Prefs and the JSON dump. The waits are part of the checks, since a switch is
 * saved only after its knob has moved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "data/GameConfig.h"
#include "data/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/GameManager.h"
#include "ui/UIHomPanel.h"
#include "ui/UIManager.h"
#include "ui/UISettingPanel.h"

namespace {

// The real game, headless, on a fresh in-memory save.
class SettingsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSession::Options options;
        options.resourcesFolder = PULLRUN_RESOURCES_DIR;
        session_ = std::make_unique<GameSession>(options);
        runner_ = std::make_unique<ScenarioRunner>(*session_, out_, err_);
        Run("wait 2.5");
    }
    // A failed assertion here leaves only this helper, so the calling test carries on after a
    // script error.
    void Run(const std::string& script) {
        std::istringstream in(script);
        ASSERT_EQ(runner_->Run(in), 0) << err_.str();
    }
    nlohmann::json Dump() { return nlohmann::json::parse(session_->Dump()); }
    UISettingPanel* Settings() {
        return dynamic_cast<UISettingPanel*>(
            UIManager::Instance()->GetUIBase(UIName::SettingPanel));
    }

    std::ostringstream out_;
    std::ostringstream err_;
    std::unique_ptr<GameSession> session_;
    // Declared last so that it is destroyed first, before the session and the streams it was built
    // on.
    std::unique_ptr<ScenarioRunner> runner_;
};

TEST_F(SettingsFlowTest, TheSwitchesChangeTheSavedSettingsOnlyOnceTheKnobHasSlid) {
    Run("click settingBtn\nwait 0.2");
    UISettingPanel* panel = Settings();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Dump()["panels"]["SettingPanel"], "Show");

    // The click lands on its second frame; two frames later the knob is moving.
    Run("click soundBtn\nframes 2");
    // The knob travels between -53 and 53. Being strictly between the two shows that the slide is
    // under way while the setting below is still the old one.
    const float x = panel->soundBtnImg->transform()->localPosition().x;
    EXPECT_GT(x, -53.0f);
    EXPECT_LT(x, 53.0f);
    EXPECT_EQ(Prefs::GetInt(GameConfig::GameSound, 1), 1);
    EXPECT_TRUE(GameManager::Instance()->IsSoundOn());
    Run("wait 0.5");
    // The fallback is 1, so reading 0 can only mean that the new value was really saved. Further
    // down, the fallback is 0 for the same reason when 1 is expected.
    EXPECT_EQ(Prefs::GetInt(GameConfig::GameSound, 1), 0);
    EXPECT_FALSE(GameManager::Instance()->IsSoundOn());

    Run("click hapticsBtn\nwait 0.5");
    EXPECT_EQ(Prefs::GetInt(GameConfig::GameHaptics, 1), 0);

    // Closed and opened again, the switches show the saved state and flip back.
    Run("click closeBtn\nwait 0.2");
    EXPECT_EQ(Dump()["panels"]["SettingPanel"], "Hide");
    Run("click settingBtn\nwait 0.2");
    // 53 is the off end, so the reopened panel took its position from the saved 0.
    EXPECT_FLOAT_EQ(panel->soundBtnImg->transform()->localPosition().x, 53.0f);
    EXPECT_EQ(panel->soundBtnImg->sprite(), panel->soundOff);
    Run("click soundBtn\nwait 0.5");
    EXPECT_EQ(Prefs::GetInt(GameConfig::GameSound, 0), 1);
    EXPECT_TRUE(Dump()["log"].empty()) << Dump()["log"].dump();
}

TEST_F(SettingsFlowTest, TheSavedInterfaceSwitchHidesTheHomeElementsAfterAReload) {
    Run("set UIStatus int 0\nreload\nwait 2.5");
    // Fetched after the reload, so that it is the panel the reloaded game is using.
    auto* home = dynamic_cast<UIHomPanel*>(GameManager::Instance()->homPanel.Get());
    ASSERT_NE(home, nullptr);
    auto* group = home->levelText->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Hiding is done through alpha alone: the object stays active, as the next check shows, so
    // code that looks for active objects still finds it.
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_TRUE(home->levelText->gameObject()->activeInHierarchy());
    // The flow buttons stay: the hidden game can still be played.
    Run("click gamePlayBtn\nwait 0.5");
    EXPECT_EQ(Dump()["panels"]["GamePanel"], "Show");
}

}  // namespace

#pragma once
// The real game, headless, on an in-memory save, driven by scenario lines: the
// harness of the end-to-end suites.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"

class GameHarness {
public:
    using Prefs = std::initializer_list<std::pair<const char*, engine::SettingValue>>;

    // A fresh session (any earlier one ends first: one runtime at a time) with these
    // settings written before the game reads them. No frame has run yet.
    void Open(Prefs prefs = {}, const std::string& resources = PULLRUN_RESOURCES_DIR) {
        runner_.reset();
        session_.reset();
        out.str("");
        err.str("");
        GameSession::Options options;
        options.resourcesFolder = resources;
        options.developerTools = developerTools;
        session_ = std::make_unique<GameSession>(options);
        for (const auto& [key, value] : prefs) {
            settings().Set(key, value);
        }
        runner_ = std::make_unique<ScenarioRunner>(*session_, out, err);
    }

    // Runs script lines; fails the test on a bad line.
    void Run(const std::string& script) {
        std::istringstream in(script);
        ASSERT_EQ(runner_->Run(in), 0) << err.str();
    }
    // Runs script lines and gives the runner's exit code.
    int RunCode(const std::string& script) {
        std::istringstream in(script);
        return runner_->Run(in);
    }
    nlohmann::json Dump() { return nlohmann::json::parse(session_->Dump()); }

    GameSession& session() { return *session_; }
    ScenarioRunner& runner() { return *runner_; }
    engine::Devices& devices() { return session_->runtime().GetService<engine::Devices>(); }
    engine::SettingsStore& settings() { return devices().settings(); }

    std::ostringstream out;
    std::ostringstream err;
    // Off: the player's build, without the debug panel's button and keys.
    bool developerTools = true;

private:
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<ScenarioRunner> runner_;
};

// pullrun: the game. This build runs headless: the scenario runner for QA and
// tests, autoplay, and a short demo.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "engine/settings/DataFolder.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: pullrun --headless [--data DIR] [--resources DIR] [--seed N] "
        "[--script FILE]\n"
        "       pullrun --headless --autoplay N [--data DIR] [--resources DIR] [--seed N]\n"
        "       pullrun --demo\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool demo = false;
    int autoplay = -1;
    std::string script;
    std::string data;
    bool dataGiven = false;
    GameSession::Options options;
    options.resourcesFolder = PULLRUN_DEFAULT_RESOURCES;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--data" && value(data)) {
            dataGiven = true;
        } else if (arg == "--resources" && value(options.resourcesFolder)) {
        } else if (arg == "--script" && value(script)) {
        } else if (arg == "--seed" && value(v)) {
            options.seed = static_cast<std::uint32_t>(std::stoul(v));
        } else if (arg == "--autoplay" && value(v)) {
            autoplay = std::stoi(v);
        } else {
            return Usage();
        }
    }
    if (demo) {
        // A fresh, throwaway save: three levels played by the autoplayer.
        GameSession session(options);
        return RunAutoplay(session, 3, std::cout);
    }
    if (!headless) {
        std::fprintf(stderr,
                     "pullrun: this build has no window yet; run with --headless or --demo\n");
        return Usage();
    }
    options.dataFolder = dataGiven ? data : engine::DefaultDataFolder("pullrun");
    GameSession session(options);
    if (autoplay >= 0) {
        return RunAutoplay(session, autoplay, std::cout);
    }
    ScenarioRunner runner(session, std::cout, std::cerr);
    if (script.empty()) {
        return runner.Run(std::cin);
    }
    std::ifstream file(script);
    if (!file) {
        std::fprintf(stderr, "pullrun: cannot read the script %s\n", script.c_str());
        return 2;
    }
    return runner.Run(file);
}

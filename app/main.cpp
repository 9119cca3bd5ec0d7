// pullrun: the game. A window where the build has a renderer; headless: the
// scenario runner for QA and tests, autoplay, and a short demo.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/AppArgs.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "engine/settings/DataFolder.h"

#ifdef PULLRUN_WINDOW
#include "app/FrameLoop.h"
#include "app/GlfwWindow.h"
#include "app/Screenshot.h"
#endif

namespace {

#ifdef PULLRUN_WINDOW
constexpr bool kWithWindow = true;

int RunWindow(GameSession::Options options) {
    options.screenWidth = 540;
    options.screenHeight = 960;
    std::unique_ptr<GlfwWindow> window = GlfwWindow::Open(540, 960, true, "pullrun");
    if (window == nullptr) {
        std::fprintf(stderr, "pullrun: cannot open an OpenGL ES 3 window\n");
        return 1;
    }
    window->SetSwapInterval(1);
    GameSession session(options);
    if (!window->InitRenderer()) {
        return 1;
    }
    window->ConnectInput();
    FrameLoop loop(session, *window);
    while (loop.Step(1.0f / 60.0f)) {
    }
    return 0;
}
#else
constexpr bool kWithWindow = false;
#endif

}  // namespace

int main(int argc, char** argv) {
    AppArgs args;
    args.resources = PULLRUN_DEFAULT_RESOURCES;
    if (!ParseAppArgs(argc, argv, args)) {
        return PrintUsage(kWithWindow);
    }
    GameSession::Options options;
    options.resourcesFolder = args.resources;
    options.seed = args.seed;
    if (args.demo) {
        // A fresh, throwaway save: three levels played by the autoplayer.
        GameSession session(options);
        return RunAutoplay(session, 3, std::cout);
    }
#ifdef PULLRUN_WINDOW
    if (!args.screenshot.empty()) {
        options.dataFolder = args.dataGiven ? args.data : std::string();
        return TakeScreenshot(options, args.screenshot, args.script, args.width, args.height);
    }
    if (!args.headless) {
        options.dataFolder = args.dataGiven ? args.data : engine::DefaultDataFolder("pullrun");
        return RunWindow(options);
    }
#else
    if (!args.headless) {
        std::fprintf(stderr, "pullrun: this build has no window; run with --headless or --demo\n");
        return PrintUsage(kWithWindow);
    }
#endif
    options.dataFolder = args.dataGiven ? args.data : engine::DefaultDataFolder("pullrun");
    GameSession session(options);
    if (args.autoplay >= 0) {
        return RunAutoplay(session, args.autoplay, std::cout);
    }
    ScenarioRunner runner(session, std::cout, std::cerr);
    if (args.script.empty()) {
        return runner.Run(std::cin);
    }
    std::ifstream file(args.script);
    if (!file) {
        std::fprintf(stderr, "pullrun: cannot read the script %s\n", args.script.c_str());
        return 2;
    }
    return runner.Run(file);
}

// pullrun: the game. A window where the build has a renderer; headless: the
// scenario runner for QA and tests, autoplay, and a short demo.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/AppArgs.h"
#include "app/AudioOut.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ResourceFolder.h"
#include "app/ScenarioRunner.h"
#include "content/ModelViewer.h"
#include "engine/DeveloperTools.h"
#include "engine/settings/DataFolder.h"

#ifdef PULLRUN_WINDOW
#include "app/FrameLoop.h"
#include "app/GlfwWindow.h"
#include "app/PlatformInput.h"
#include "app/Screenshot.h"
#include "app/SessionRecorder.h"
#endif

namespace {

// Plays the script from FILE, or from standard input without one.
int RunScript(ScenarioRunner& runner, const std::string& script) {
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

#ifdef PULLRUN_WINDOW
constexpr bool kWithWindow = true;

// The window: a script plays in it first when there is one (offscreen, that is
// all), then the player takes over, recorded when asked.
int RunWindow(const AppArgs& args, GameSession::Options options) {
    const int width = args.width > 0 ? args.width : 540;
    const int height = args.height > 0 ? args.height : 960;
    options.screenWidth = width;
    options.screenHeight = height;
    // A player's window carries no debug tools; --dev brings them back, and the
    // model viewer is one of them.
    options.developerTools = args.dev || args.viewer;
    // A player at the window gets a real browser; an offscreen run only records.
    options.systemBrowser = !args.offscreen;
    // The developer's window picks up edited tables as the runner does with --watch.
    options.watchTables = args.watch || engine::DeveloperTools::Enabled();
    std::unique_ptr<GlfwWindow> window =
        GlfwWindow::Open(width, height, !args.offscreen, "pullrun");
    if (window == nullptr) {
        std::fprintf(stderr, "pullrun: cannot open an OpenGL ES 3 window%s\n",
                     args.offscreen ? " (without a display run under xvfb-run -a)" : "");
        return 1;
    }
    // Offscreen nobody watches: frames go as fast as they draw.
    window->SetSwapInterval(args.offscreen ? 0 : 1);
    GameSession session(options);
    // An offscreen run stays silent.
    SpeakerStart speakers(!args.offscreen);
    if (!window->InitRenderer()) {
        return 1;
    }
    PlatformInput input(session);
    FrameLoop loop(session, *window);
    GlfwWindow::CloseOnSignals();

    std::ofstream recordFile;
    std::unique_ptr<SessionRecorder> recorder;
    if (!args.record.empty()) {
        recordFile.open(args.record, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "pullrun: cannot write the recording %s\n", args.record.c_str());
            return 2;
        }
        recorder = std::make_unique<SessionRecorder>(recordFile);
        recorder->Begin(session);
        input.SetRecorder(recorder.get());
        loop.SetRecorder(recorder.get());
    }

    if (args.offscreen || !args.script.empty()) {
        // The player's input stays out while the script plays, so it plays as written.
        ScenarioRunner runner(session, std::cout, std::cerr);
        runner.SetHost(&loop);
        if (!args.offscreen) {
            // A script played in the window is heard from its start.
            speakers.AfterFrame(session.runtime());
        }
        const int rc = RunScript(runner, args.script);
        if (rc != 0 || args.offscreen || !loop.running()) {
            return rc;
        }
    }
    window->ConnectInput(&input);
    FrameTimer timer;
    while (loop.Step(timer.Next(GlfwWindow::Now()))) {
        if (!speakers.done()) {
            speakers.AfterFrame(session.runtime());
        }
    }
    return 0;
}
#else
constexpr bool kWithWindow = false;
#endif

}  // namespace

int main(int argc, char** argv) {
    AppArgs args;
    args.resources = FindResourceFolder(ExecutableFolder(argv[0]), PULLRUN_DEFAULT_RESOURCES);
    std::string error;
    if (!ParseAppArgs(argc, argv, args, error)) {
        std::fprintf(stderr, "pullrun: %s\n", error.c_str());
        return PrintUsage(kWithWindow);
    }
    if (args.help) {
        WriteUsage(stdout, kWithWindow);
        return 0;
    }
    if (!args.soundsFolder.empty()) {
        return WriteSoundFiles(args.soundsFolder, std::cout, std::cerr);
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
        // Pictures show what a player sees.
        options.developerTools = args.dev;
        return TakeScreenshot(options, args.screenshot, args.script,
                              args.width > 0 ? args.width : 540,
                              args.height > 0 ? args.height : 960);
    }
    if (!args.headless) {
        options.dataFolder = args.dataGiven ? args.data : engine::DefaultDataFolder("pullrun");
        if (args.viewer) {
            options.firstScene = std::string(content::kModelViewerScene);
        }
        return RunWindow(args, options);
    }
#else
    if (!args.headless) {
        std::fprintf(stderr, "pullrun: this build has no window; run with --headless or --demo\n");
        return PrintUsage(kWithWindow);
    }
#endif
    options.dataFolder = args.dataGiven ? args.data : engine::DefaultDataFolder("pullrun");
    options.watchTables = args.watch;
    if (args.width > 0) {
        options.screenWidth = args.width;
        options.screenHeight = args.height;
    }
    GameSession session(options);
    std::optional<AudioRecorder> recorder;
    if (!args.audioOut.empty()) {
        recorder.emplace(session.runtime());
    }
    int status = 0;
    if (args.autoplay >= 0 && !args.player.empty()) {
        status =
            RunAutoplayModel(session, args.autoplay, *PlayerModelByName(args.player), std::cout);
    } else if (args.autoplay >= 0) {
        status = RunAutoplay(session, args.autoplay, std::cout);
    } else {
        ScenarioRunner runner(session, std::cout, std::cerr);
        status = RunScript(runner, args.script);
    }
    if (recorder && !recorder->Save(args.audioOut)) {
        std::fprintf(stderr, "pullrun: cannot write %s\n", args.audioOut.c_str());
        return status != 0 ? status : 1;
    }
    return status;
}

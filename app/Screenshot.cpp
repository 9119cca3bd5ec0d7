/*
 * Plays the game first and opens the hidden window only afterwards, so a script is run without any
 * graphics. A script that cannot be read or has a bad line gives 2; a failure to get a context, a
 * renderer or the file gives 1.
 */
#include "app/Screenshot.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/GlfwWindow.h"
#include "app/ScenarioRunner.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

int TakeScreenshot(GameSession::Options options, const std::string& out, const std::string& script,
                   int width, int height) {
    options.screenWidth = width;
    options.screenHeight = height;
    GameSession session(options);
    if (!script.empty()) {
        std::ifstream file(script);
        if (!file) {
            std::fprintf(stderr, "pullrun: cannot read the script %s\n", script.c_str());
            return 2;
        }
        // The runner gets no host here, so a `shot` line in this script counts as a bad line.
        ScenarioRunner runner(session, std::cout, std::cerr);
        if (const int rc = runner.Run(file); rc != 0) {
            return rc;
        }
    } else {
        for (int i = 0; i < 60; ++i) {
            session.Frame(1.0f / 60.0f);
        }
    }
    // Drawn off screen, so the picture has the asked size whatever the display.
    std::unique_ptr<GlfwWindow> window = GlfwWindow::Open(width, height, false, "pullrun");
    if (window == nullptr) {
        std::fprintf(stderr, "pullrun: cannot open an OpenGL ES 3 context\n");
        return 1;
    }
    if (!window->InitRenderer()) {
        return 1;
    }
    // Set again after the run, because a `screen` line may have changed the size the session
    // started with.
    engine::Screen::SetSize(width, height);
    // A scene without a main camera skips only this report; the picture is still written.
    if (const engine::Camera* cam = engine::Camera::Main()) {
        // The framing of the picture, for whoever tunes the camera rig.
        const engine::Vec3 p = cam->transform()->position();
        const engine::Vec3 e = cam->transform()->eulerAngles();
        std::fprintf(stderr, "pullrun: camera at (%.2f, %.2f, %.2f), angles (%.1f, %.1f, %.1f)\n",
                     p.x, p.y, p.z, e.x, e.y, e.z);
    }
    std::string error;
    if (!window->SaveFrame(session.runtime(), out, error)) {
        std::fprintf(stderr, "pullrun: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// pullrun: the game. A window where the build has a renderer; headless: the
// scenario runner for QA and tests, autoplay, and a short demo.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/AudioOut.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "engine/settings/DataFolder.h"

#ifdef PULLRUN_WINDOW
#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include "content/SceneryModels.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "gameplay/GameScene.h"
#include "render/Renderer.h"
#endif

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: pullrun --headless [--data DIR] [--resources DIR] [--seed N] "
        "[--script FILE] [--audio-out FILE.wav]\n"
        "       pullrun --headless --autoplay N [--data DIR] [--resources DIR] [--seed N]\n"
        "       pullrun --demo\n"
        "       pullrun --sounds DIR\n"
#ifdef PULLRUN_WINDOW
        "       pullrun [--data DIR] [--resources DIR] [--seed N]\n"
        "       pullrun --screenshot OUT.png [--script FILE] [--size WxH] [--data DIR]\n"
#endif
    );
    return 2;
}

#ifdef PULLRUN_WINDOW
// The sky of the level in play, for the clear colour and the fog.
render::FrameLook LookNow() {
    render::FrameLook look;
    if (const auto* scene = engine::FindObjectOfType<GameScene>()) {
        if (scene->level != nullptr) {
            if (const content::SceneryLook* l = content::FindSceneryLook(scene->level->mapBlock)) {
                look.sky = l->sky;
            }
        }
    }
    return look;
}

GLFWwindow* OpenWindow(int width, int height, bool visible, const char* title) {
    glfwSetErrorCallback(
        [](int, const char* message) { std::fprintf(stderr, "pullrun: %s\n", message); });
    if (!glfwInit()) {
        return nullptr;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    return window;
}

// Window pixels to screen pixels, origin bottom-left.
engine::Vec2 CursorOnScreen(GLFWwindow* window) {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(window, &ww, &wh);
    glfwGetFramebufferSize(window, &fw, &fh);
    const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(fh - y * sy)};
}

int RunWindow(GameSession::Options options) {
    options.screenWidth = 540;
    options.screenHeight = 960;
    GLFWwindow* window = OpenWindow(540, 960, true, "pullrun");
    if (window == nullptr) {
        std::fprintf(stderr, "pullrun: cannot open an OpenGL ES 3 window\n");
        return 1;
    }
    glfwSwapInterval(1);
    int status = 0;
    {
        GameSession session(options);
        InstallSpeakers(session.runtime());
        render::Renderer renderer;
        if (!renderer.Init()) {
            status = 1;
        }
        glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
            if (button != GLFW_MOUSE_BUTTON_LEFT) {
                return;
            }
            if (action == GLFW_PRESS) {
                engine::Input::Current().FingerDown(0, CursorOnScreen(w));
            } else if (action == GLFW_RELEASE) {
                engine::Input::Current().FingerUp(0, CursorOnScreen(w));
            }
        });
        glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) {
            if (glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS) {
                engine::Input::Current().FingerMove(0, CursorOnScreen(w));
            }
        });
        glfwSetKeyCallback(window, [](GLFWwindow*, int key, int, int action, int) {
            if (action != GLFW_PRESS) {
                return;
            }
            if (key == GLFW_KEY_C) {
                engine::Input::Current().PressKey(engine::KeyCode::C);
            } else if (key == GLFW_KEY_F) {
                engine::Input::Current().PressKey(engine::KeyCode::F);
            }
        });
        while (status == 0 && !glfwWindowShouldClose(window) &&
               !session.runtime().quitRequested()) {
            glfwPollEvents();
            int fw = 0, fh = 0;
            glfwGetFramebufferSize(window, &fw, &fh);
            engine::Screen::SetSize(fw, fh);
            session.Frame(1.0f / 60.0f);
            if (fw > 0 && fh > 0) {
                renderer.Render(session.runtime(), fw, fh, LookNow());
            }
            glfwSwapBuffers(window);
        }
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}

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
        ScenarioRunner runner(session, std::cout, std::cerr);
        if (const int rc = runner.Run(file); rc != 0) {
            return rc;
        }
    } else {
        for (int i = 0; i < 60; ++i) {
            session.Frame(1.0f / 60.0f);
        }
    }
    GLFWwindow* window = OpenWindow(64, 64, false, "pullrun screenshot");
    if (window == nullptr) {
        std::fprintf(stderr, "pullrun: cannot open an OpenGL ES 3 context\n");
        return 1;
    }
    int status = 1;
    {
        // Drawn off screen, so the picture has the asked size whatever the display.
        GLuint fbo = 0, rbo[2] = {0, 0};
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(2, rbo);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo[1]);
        render::Renderer renderer;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "pullrun: the offscreen framebuffer is incomplete\n");
        } else if (renderer.Init()) {
            engine::Screen::SetSize(width, height);
            if (const engine::Camera* cam = engine::Camera::Main()) {
                // The framing of the picture, for whoever tunes the camera rig.
                const engine::Vec3 p = cam->transform()->position();
                const engine::Vec3 e = cam->transform()->eulerAngles();
                std::fprintf(stderr,
                             "pullrun: camera at (%.2f, %.2f, %.2f), angles (%.1f, %.1f, %.1f)\n",
                             p.x, p.y, p.z, e.x, e.y, e.z);
            }
            renderer.Render(session.runtime(), width, height, LookNow());
            if (render::SaveFramebufferPng(out, width, height)) {
                status = 0;
            } else {
                std::fprintf(stderr, "pullrun: cannot write %s\n", out.c_str());
            }
        }
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(2, rbo);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
#endif

int RunHeadless(GameSession& session, int autoplay, const std::string& script) {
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

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool demo = false;
    int autoplay = -1;
    std::string script;
    std::string data;
    bool dataGiven = false;
    std::string screenshot;
    std::string soundsFolder;
    std::string audioOut;
    int shotWidth = 540;
    int shotHeight = 960;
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
        } else if (arg == "--screenshot" && value(screenshot)) {
        } else if (arg == "--sounds" && value(soundsFolder)) {
        } else if (arg == "--audio-out" && value(audioOut)) {
        } else if (arg == "--size" && value(v)) {
            if (std::sscanf(v.c_str(), "%dx%d", &shotWidth, &shotHeight) != 2 || shotWidth <= 0 ||
                shotHeight <= 0) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    if (!soundsFolder.empty()) {
        return WriteSoundFiles(soundsFolder, std::cout, std::cerr);
    }
    if (!audioOut.empty() && !headless) {
        return Usage();
    }
    if (demo) {
        // A fresh, throwaway save: three levels played by the autoplayer.
        GameSession session(options);
        return RunAutoplay(session, 3, std::cout);
    }
#ifdef PULLRUN_WINDOW
    if (!screenshot.empty()) {
        options.dataFolder = dataGiven ? data : std::string();
        return TakeScreenshot(options, screenshot, script, shotWidth, shotHeight);
    }
    if (!headless) {
        options.dataFolder = dataGiven ? data : engine::DefaultDataFolder("pullrun");
        return RunWindow(options);
    }
#else
    if (!headless) {
        std::fprintf(stderr, "pullrun: this build has no window; run with --headless or --demo\n");
        return Usage();
    }
#endif
    options.dataFolder = dataGiven ? data : engine::DefaultDataFolder("pullrun");
    GameSession session(options);
    std::optional<AudioRecorder> recorder;
    if (!audioOut.empty()) {
        recorder.emplace(session.runtime());
    }
    const int status = RunHeadless(session, autoplay, script);
    if (recorder && !recorder->Save(audioOut)) {
        std::fprintf(stderr, "pullrun: cannot write %s\n", audioOut.c_str());
        return status != 0 ? status : 1;
    }
    return status;
}

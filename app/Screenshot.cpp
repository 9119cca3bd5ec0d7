#include "app/Screenshot.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include <GLES3/gl3.h>

#include "app/GlfwWindow.h"
#include "app/ScenarioRunner.h"
#include "app/SceneDraw.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "render/Renderer.h"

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
    std::unique_ptr<GlfwWindow> window = GlfwWindow::Open(64, 64, false, "pullrun screenshot");
    if (window == nullptr) {
        std::fprintf(stderr, "pullrun: cannot open an OpenGL ES 3 context\n");
        return 1;
    }
    int status = 1;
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
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "pullrun: the offscreen framebuffer is incomplete\n");
    } else if (window->InitRenderer()) {
        engine::Screen::SetSize(width, height);
        if (const engine::Camera* cam = engine::Camera::Main()) {
            // The framing of the picture, for whoever tunes the camera rig.
            const engine::Vec3 p = cam->transform()->position();
            const engine::Vec3 e = cam->transform()->eulerAngles();
            std::fprintf(stderr,
                         "pullrun: camera at (%.2f, %.2f, %.2f), angles (%.1f, %.1f, %.1f)\n", p.x,
                         p.y, p.z, e.x, e.y, e.z);
        }
        DrawScene(window->renderer(), session.runtime(), width, height);
        if (render::SaveFramebufferPng(out, width, height)) {
            status = 0;
        } else {
            std::fprintf(stderr, "pullrun: cannot write %s\n", out.c_str());
        }
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rbo);
    return status;
}

/*
 * Step drives one displayed frame between platform and session: stop checks first, then input,
 * size, recording, the tick and drawing. FrameTimer turns clock readings into frame lengths of 0
 * to 0.1 s.
 */
#include "app/FrameLoop.h"

#include <algorithm>

#include "app/GameSession.h"
#include "app/SessionRecorder.h"
#include "engine/Screen.h"

FrameLoop::FrameLoop(GameSession& session, FrameHost& host) : session_(session), host_(host) {}

bool FrameLoop::Step(float dt) {
    if (!running_) {
        return false;
    }
    if (host_.CloseRequested()) {
        // Closing the window is quitting the app: the save notes the time it closed.
        if (recorder_ != nullptr) {
            recorder_->Quit();
        }
        session_.runtime().Quit();
    }
    // Checked after the close request, so a closed window ends the loop in this same call, without
    // another tick.
    if (session_.runtime().quitRequested()) {
        running_ = false;
        return false;
    }
    host_.PollEvents();
    int width = 0, height = 0;
    host_.DrawableSize(width, height);
    engine::Screen::SetSize(width, height);
    if (recorder_ != nullptr) {
        recorder_->Frame(width, height, dt);
    }
    session_.Frame(dt);
    if (width > 0 && height > 0) {
        host_.Draw(session_.runtime(), width, height);
    }
    host_.Present();
    return true;
}

bool FrameLoop::Shot(const std::string& file, std::string& error) {
    return host_.SaveFrame(session_.runtime(), file, error);
}

float FrameTimer::Next(double nowSeconds) {
    const double last = last_;
    last_ = nowSeconds;
    // A negative last_ means no earlier reading. Readings 5.0 then 5.3 give 0.1; a clock stepping
    // back gives 0.
    if (last < 0.0) {
        return 1.0f / 60.0f;
    }
    return static_cast<float>(std::clamp(nowSeconds - last, 0.0, double{kMaxFrame}));
}

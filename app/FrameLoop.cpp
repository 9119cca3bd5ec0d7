#include "app/FrameLoop.h"

#include "app/GameSession.h"
#include "engine/Screen.h"

FrameLoop::FrameLoop(GameSession& session, FrameHost& host) : session_(session), host_(host) {}

bool FrameLoop::Step(float dt) {
    if (!running_) {
        return false;
    }
    if (host_.CloseRequested() || session_.runtime().quitRequested()) {
        running_ = false;
        return false;
    }
    host_.PollEvents();
    int width = 0, height = 0;
    host_.DrawableSize(width, height);
    engine::Screen::SetSize(width, height);
    session_.Frame(dt);
    if (width > 0 && height > 0) {
        host_.Draw(session_.runtime(), width, height);
    }
    host_.Present();
    return true;
}

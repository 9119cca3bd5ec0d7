#pragma once
#include <string>

#include "app/ScenarioRunner.h"

class GameSession;
class SessionRecorder;

namespace engine {
class Runtime;
}

// What one frame needs from the platform it runs on (a desktop window, a browser
// canvas, a test's fake): its pending events, its drawable size, drawing and showing.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Hands the platform's pending touches, keys and focus changes to the game.
    virtual void PollEvents() = 0;
    // The drawable size in pixels; zero while minimised.
    virtual void DrawableSize(int& width, int& height) = 0;
    virtual void Draw(engine::Runtime& runtime, int width, int height) = 0;
    virtual void Present() = 0;
    // The player closed the window.
    virtual bool CloseRequested() = 0;

    // Asks for another drawable size; a platform that cannot ignores it.
    virtual void Resize(int /*width*/, int /*height*/) {}
    // Draws the runtime's current frame again and writes it to a PNG file.
    virtual bool SaveFrame(engine::Runtime& /*runtime*/, const std::string& /*file*/,
                           std::string& error) {
        error = "this platform cannot write pictures";
        return false;
    }
};

// The body of one displayed frame, the same for the native loop (called in a
// `while`) and a browser's animation-frame callback (called once per tick): poll
// the events, follow the drawable size, tick the game, draw, show. It is also the
// host of a script played in the window.
class FrameLoop : public ScenarioHost {
public:
    FrameLoop(GameSession& session, FrameHost& host);

    // Runs one frame of dt seconds; false once the loop has to stop (the window
    // closed, then the game's quit notices ran, or the game quit), and from then
    // on it does nothing.
    bool Step(float dt);
    bool running() const { return running_; }

    // Hands each frame's size and length to the recorder (none: stop recording);
    // it also sees the window closing.
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    bool Frame(float dt) override { return Step(dt); }
    void Resize(int width, int height) override { host_.Resize(width, height); }
    bool Shot(const std::string& file, std::string& error) override;

private:
    GameSession& session_;
    FrameHost& host_;
    SessionRecorder* recorder_ = nullptr;
    bool running_ = true;
};

// Turns a platform's clock into frame lengths: the time since the previous frame,
// at most kMaxFrame so that a stall (a dragged window, a tab in the background)
// does not fling the game ahead; the first frame lasts 1/60 s.
class FrameTimer {
public:
    static constexpr float kMaxFrame = 0.1f;
    float Next(double nowSeconds);

private:
    double last_ = -1.0;
};

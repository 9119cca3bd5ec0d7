#pragma once

class GameSession;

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
};

// The body of one displayed frame, the same for the native loop (called in a
// `while`) and a browser's animation-frame callback (called once per tick): poll
// the events, follow the drawable size, tick the game, draw, show.
class FrameLoop {
public:
    FrameLoop(GameSession& session, FrameHost& host);

    // Runs one frame of dt seconds; false once the loop has to stop (the window
    // closed or the game quit), and from then on it does nothing.
    bool Step(float dt);
    bool running() const { return running_; }

private:
    GameSession& session_;
    FrameHost& host_;
    bool running_ = true;
};

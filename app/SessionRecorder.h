#pragma once
#include <iosfwd>
#include <string>

#include "engine/Input.h"

class GameSession;

// Writes a played session as a scenario script that replays it frame for frame
// headless: first the state it starts from (seed, clock, screen, saved values),
// then every raw event of the first finger, the keys and the focus, in the order
// the game saw them, and each frame's length. Runs of equal frames with nothing
// between them become one `frames N DT` line.
class SessionRecorder {
public:
    explicit SessionRecorder(std::ostream& out) : out_(out) {}
    ~SessionRecorder() { Finish(); }
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Before the session's first frame: pins its clock to now, so that the
    // recording and its replay read the same times, and writes the start.
    void Begin(GameSession& session);

    void FingerDown(engine::Vec2 position);
    void FingerMove(engine::Vec2 position);
    void FingerUp(engine::Vec2 position);
    void PressKey(engine::KeyCode key);
    void Focus(bool hasFocus);
    // A frame about to run on a width x height screen.
    void Frame(int width, int height, float dt);
    // The player closed the window.
    void Quit();
    // Writes the frames still pending; the destructor does too.
    void Finish();

private:
    void Line(const std::string& text);

    std::ostream& out_;
    int width_ = -1;
    int height_ = -1;
    int runCount_ = 0;
    float runDt_ = 0.0f;
};

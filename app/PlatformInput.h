#pragma once
#include "engine/Input.h"

class GameSession;
class SessionRecorder;

// The one door of a platform's raw events into the game: the first finger, the
// keys and the app's focus go to the engine, and to the recorder when one listens.
class PlatformInput {
public:
    explicit PlatformInput(GameSession& session) : session_(session) {}

    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    void FingerDown(engine::Vec2 position);
    void FingerMove(engine::Vec2 position);
    void FingerUp(engine::Vec2 position);
    void PressKey(engine::KeyCode key);
    // Let-go keys and the wheel steer only the developer's tools; a recording
    // leaves them out.
    void ReleaseKey(engine::KeyCode key);
    void Scroll(float notches);
    // Only a change reaches the game: a window that reports focus it already had
    // calls no focus hooks.
    void Focus(bool hasFocus);

private:
    GameSession& session_;
    SessionRecorder* recorder_ = nullptr;
};

/*
 * Finger events, key presses and focus changes go to the recorder first, when one is set, and then
 * to the engine, so their script line precedes the game's reaction. Positions pass unchanged as
 * finger 0, the finger the script's `down`, `move` and `up` also drive.
 */
#include "app/PlatformInput.h"

#include "app/GameSession.h"
#include "app/SessionRecorder.h"

void PlatformInput::FingerDown(engine::Vec2 position) {
    if (recorder_ != nullptr) {
        recorder_->FingerDown(position);
    }
    engine::Input::Current().FingerDown(0, position);
}

void PlatformInput::FingerMove(engine::Vec2 position) {
    if (recorder_ != nullptr) {
        recorder_->FingerMove(position);
    }
    engine::Input::Current().FingerMove(0, position);
}

void PlatformInput::FingerUp(engine::Vec2 position) {
    if (recorder_ != nullptr) {
        recorder_->FingerUp(position);
    }
    engine::Input::Current().FingerUp(0, position);
}

void PlatformInput::PressKey(engine::KeyCode key) {
    if (recorder_ != nullptr) {
        recorder_->PressKey(key);
    }
    engine::Input::Current().PressKey(key);
}

void PlatformInput::ReleaseKey(engine::KeyCode key) {
    engine::Input::Current().ReleaseKey(key);
}

void PlatformInput::Scroll(float notches) {
    engine::Input::Current().Scroll(notches);
}

// The runtime's own focus state is what a report is compared with; a repeat returns before the
// recorder, so no duplicate line is written.
void PlatformInput::Focus(bool hasFocus) {
    if (session_.runtime().hasFocus() == hasFocus) {
        return;
    }
    if (recorder_ != nullptr) {
        recorder_->Focus(hasFocus);
    }
    session_.runtime().SetFocus(hasFocus);
}

#pragma once
#include <string>

#include "app/GameSession.h"

// Plays the script headless (or one second without one), then draws one frame of
// width x height off screen and writes it to `out` as a PNG. The exit code.
int TakeScreenshot(GameSession::Options options, const std::string& out, const std::string& script,
                   int width, int height);

/*
 * Writes a play session as a script that ScenarioRunner can replay. Begin comes first and writes
 * the starting state: seed, clock, tools switch, screen size and saved settings. After that,
 * events are written as they arrive, while equal frames are only counted until something else
 * happens. Line closes that count before writing, which keeps events and frames in the order they
 * were played.
 */
#include "app/SessionRecorder.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/GameSession.h"
#include "engine/DeveloperTools.h"
#include "engine/Screen.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"

namespace {

// Enough digits that reading the text back gives the same float.
std::string Num(float v) {
    // Nine significant digits with sign, point and exponent fit well within 32 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string Point(engine::Vec2 p) {
    return Num(p.x) + " " + Num(p.y);
}

// What a `set ... string` line can carry: the runner ends a line at '#', splits
// on spaces and drops spaces at the end.
bool FitsOnALine(const std::string& s) {
    // An empty value would leave `set` a word short, and the runner starts a value at its first
    // word, so spaces in front would be lost.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front())) ||
        std::isspace(static_cast<unsigned char>(s.back()))) {
        return false;
    }
    for (char c : s) {
        if (c == '#' || c == '\n' || c == '\r') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Pinning the live clock to the very value written below makes the game and its replay start from
// the same time. `seed` and `tools` are refused after the first frame, so they must stand ahead of
// any `frames` line.
void SessionRecorder::Begin(GameSession& session) {
    const std::int64_t now = session.NowUnixMs();
    session.PinClock(now);
    Line("# A session recorded by pullrun. It starts from the save below: replay it on a");
    Line("# fresh data folder, pullrun --headless --data \"$(mktemp -d)\" --script FILE");
    Line("seed " + std::to_string(session.seed()));
    Line("clock =" + std::to_string(now));
    // A player's window has no debug button: the replay must not find one under a tap.
    Line(std::string("tools ") + (engine::DeveloperTools::Enabled() ? "on" : "off"));
    width_ = engine::Screen::Width();
    height_ = engine::Screen::Height();
    Line("screen " + std::to_string(width_) + " " + std::to_string(height_));
    engine::SettingsStore& store = session.runtime().GetService<engine::Devices>().settings();
    for (const engine::SettingEntry& e : store.Entries()) {
        // A space in the key would shift the words after it, and the type would be read from the
        // wrong place.
        if (e.key.empty() || !FitsOnALine(e.key) || e.key.find(' ') != std::string::npos) {
            Line("# the saved key '" + e.key + "' cannot be written here");
            continue;
        }
        if (const auto* i = std::get_if<std::int32_t>(&e.value)) {
            Line("set " + e.key + " int " + std::to_string(*i));
        } else if (const auto* f = std::get_if<float>(&e.value); f && std::isfinite(*f)) {
            Line("set " + e.key + " float " + Num(*f));
        } else if (const auto* s = std::get_if<std::string>(&e.value); s && FitsOnALine(*s)) {
            Line("set " + e.key + " string " + *s);
        } else {
            Line("# the saved value of " + e.key +
                 " cannot be written here; the replay starts "
                 "without it");
            std::fprintf(stderr, "pullrun: the saved value of %s is not in the recording\n",
                         e.key.c_str());
        }
    }
}

void SessionRecorder::FingerDown(engine::Vec2 position) {
    Line("down " + Point(position));
}

void SessionRecorder::FingerMove(engine::Vec2 position) {
    Line("move " + Point(position));
}

void SessionRecorder::FingerUp(engine::Vec2 position) {
    Line("up " + Point(position));
}

void SessionRecorder::PressKey(engine::KeyCode key) {
    const auto c = static_cast<unsigned char>(key);
    if (c >= 'A' && c <= 'Z') {
        Line(std::string("key ") + static_cast<char>(c));
    } else {
        Line("# key " + std::to_string(c) + " has no script command");
    }
}

void SessionRecorder::Focus(bool hasFocus) {
    Line(hasFocus ? "focus on" : "focus off");
}

// A new size is written ahead of the frame that has it, and doing so closes the run of frames at
// the old size. Frame times are compared exactly, since a replay must step by the same amounts:
// three frames of 1/60 s become `frames 3 0.0166666675`.
void SessionRecorder::Frame(int width, int height, float dt) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        Line("screen " + std::to_string(width) + " " + std::to_string(height));
    }
    if (runCount_ > 0 && dt != runDt_) {
        Finish();
    }
    runDt_ = dt;
    ++runCount_;
}

void SessionRecorder::Quit() {
    Line("quit");
}

// The last run of frames exists only in memory until another line or this call writes it, so a
// recording that does not end in Quit needs a call here. With no frames counted it does nothing.
void SessionRecorder::Finish() {
    if (runCount_ > 0) {
        const int count = runCount_;
        runCount_ = 0;
        out_ << "frames " << count << " " << Num(runDt_) << "\n";
        out_.flush();
    }
}

void SessionRecorder::Line(const std::string& text) {
    // Whatever comes between frames ends the run of frames before it.
    Finish();
    out_ << text << "\n";
    // Flushed as it goes: a recording is most wanted when the game went wrong.
    out_.flush();
}

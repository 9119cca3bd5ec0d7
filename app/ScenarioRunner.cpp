/*
 * Turns script text into finger events, settings and frames for one game session. Run feeds lines
 * to Execute, which splits a line into words, checks them and carries out the command. Commands
 * that need time to pass go through Step, the one place that ticks the session or the host and
 * charges the frame budget. Two states end things differently: `quit_` stops the reading of lines,
 * while a spent budget only turns further frames into no-ops. Finger 0 belongs to the script's
 * held finger, finger 1 to clicks and slides.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/ButtonLookup.h"
#include "app/GameSession.h"
#include "data/GameConfig.h"
#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Pinned clocks count in nanoseconds: keep them far from overflowing (year 2255).
constexpr std::int64_t kLatestUnixMs = 9'000'000'000'000;
// A finger of its own for clicks, so a held finger stays where it is.
constexpr int kClickFinger = 1;
// Bounds of script arguments: beyond them a script is wrong, not long.
constexpr int kMaxFrames = 10000000;
// At 1/60 s a frame this comes to sixty million frames, so the count `wait` and `hold` work out
// still fits an int.
constexpr float kMaxSeconds = 1e6f;

// Runs of whitespace count as one separator, and a blank line gives an empty list, which Execute
// accepts as nothing to do.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// from_chars takes no leading plus, so one is skipped here; that is how `clock +500` reads as 500.
// The whole text must be used up: "12x", a lone "+" and a number too big for T all fail. Callers
// that need a non-negative value test the sign themselves.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

bool ParseFloat(const std::string& text, float& out) {
    // from_chars for floats is missing from the web toolchain's library.
    std::istringstream in(text);
    // The classic locale keeps the point as decimal separator whatever the process's global locale
    // is.
    in.imbue(std::locale::classic());
    in >> out;
    // The end of the text must have been reached while reading the number, so "1.5x" is refused.
    return !in.fail() && in.eof() && std::isfinite(out);
}

engine::Vec2 ScreenCentre() {
    return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
}

// A finger may leave the screen by up to one screen size, as a drag off its edge does.
bool NearTheScreen(engine::Vec2 p) {
    // On a screen 800 wide, x may run from -800 to 1600. With a screen of zero size only the point
    // 0 0 passes.
    const auto w = static_cast<float>(engine::Screen::Width());
    const auto h = static_cast<float>(engine::Screen::Height());
    return p.x >= -w && p.x <= 2.0f * w && p.y >= -h && p.y <= 2.0f * h;
}

}  // namespace

// Session and streams are kept as references and must outlive the runner. `dump` writes to `out`;
// Run reports a bad line to `err`.
ScenarioRunner::ScenarioRunner(GameSession& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err) {}

// Lines are counted from 1, blank and comment lines included, so the number in a message matches
// the file. What earlier lines did stays done when a later one is bad. Because `quit_` is tested
// before reading, lines after `quit` or a closed window are not even parsed.
int ScenarioRunner::Run(std::istream& script) {
    std::string line;
    int number = 0;
    while (!quit_ && std::getline(script, line)) {
        ++number;
        std::string error;
        if (!Execute(line, error)) {
            err_ << "pullrun: script line " << number << ": " << error << "\n";
            return 2;
        }
    }
    return 0;
}

// The first refused Step ends the loop, so a large count costs nothing once the budget is spent or
// the session is over.
void ScenarioRunner::Frames(int count, float dt) {
    for (int i = 0; i < count && Step(dt); ++i) {
    }
}

// A budget of zero refuses the frame but leaves `quit_` alone, so later commands such as `dump`
// still run. A negative budget is never counted down. The frame is paid for before it runs, even
// if the host then reports the end of the session.
bool ScenarioRunner::Step(float dt) {
    if (quit_ || frameBudget_ == 0) {
        return false;
    }
    if (frameBudget_ > 0) {
        --frameBudget_;
    }
    if (host_ == nullptr) {
        session_.Frame(dt);
    } else if (!host_->Frame(dt)) {
        quit_ = true;
        return false;
    }
    return true;
}

bool ScenarioRunner::Click(const std::string& name, std::string& error) {
    engine::RectTransform* rect = FindActiveButtonRect(name);
    if (rect == nullptr) {
        error = "no active button named '" + name + "'";
        return false;
    }
    // The position is read once, before any frame runs, so press and release land on the same
    // point even if the button moves in between.
    const engine::Vec2 at = rect->GetScreenRect().center();
    engine::Input& input = engine::Input::Current();
    input.FingerDown(kClickFinger, at);
    Step(kFrame);
    // Press and release get a frame each, so the game can see the finger held. Step's result is
    // ignored: the release must be sent even when frames are refused, or finger 1 would stay down.
    input.FingerUp(kClickFinger, at);
    Step(kFrame);
    return true;
}

bool ScenarioRunner::Slide(const std::string& name, const std::string& text, std::string& error) {
    std::vector<engine::Slider*> sliders;
    engine::FindObjectsOfType<engine::Slider>(sliders);
    engine::Slider* target = nullptr;
    // Names need not be unique; the first slider that has this one and is active and enabled is
    // taken.
    for (engine::Slider* s : sliders) {
        if (s->gameObject()->name() == name && s->isActiveAndEnabled()) {
            target = s;
            break;
        }
    }
    auto* rect =
        target != nullptr ? target->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) {
        error = "no active slider named '" + name + "'";
        return false;
    }
    float value = 0.0f;
    const float lo = target->minValue();
    const float hi = target->maxValue();
    // min and max allow for a slider whose minimum is the larger number. A value outside the range
    // is an error here, not clamped.
    if (!ParseFloat(text, value) || value < std::min(lo, hi) || value > std::max(lo, hi)) {
        std::ostringstream range;
        range << lo << " to " << hi;
        error = "'slide " + name + "' takes a value from " + range.str();
        return false;
    }
    // Where a finger must be for a value: along the slider's axis, mid-height across it.
    const engine::Rect r = rect->GetScreenRect();
    const engine::SliderDirection dir = target->direction();
    const bool horizontal =
        dir == engine::SliderDirection::LeftToRight || dir == engine::SliderDirection::RightToLeft;
    const bool reversed =
        dir == engine::SliderDirection::RightToLeft || dir == engine::SliderDirection::TopToBottom;
    // For a range of 0 to 10, the value 2.5 gives t = 0.25; on a left-to-right slider starting at
    // x = 100 and 200 wide that is x = 150, and on a right-to-left one t turns into 0.75, so x =
    // 250. A range with equal ends takes t = 0, which avoids dividing by zero.
    const auto pointAt = [&](float v) {
        float t = hi != lo ? (v - lo) / (hi - lo) : 0.0f;
        if (reversed) {
            t = 1.0f - t;
        }
        engine::Vec2 p = r.center();
        const int axis = horizontal ? 0 : 1;
        p[axis] = r.min()[axis] + t * r.size()[axis];
        return p;
    };
    // Press on the handle, drag to the value, let go: what a finger would do.
    engine::Input& input = engine::Input::Current();
    const engine::Vec2 to = pointAt(value);
    input.FingerDown(kClickFinger, pointAt(target->value()));
    Step(kFrame);
    input.FingerMove(kClickFinger, to);
    Step(kFrame);
    input.FingerUp(kClickFinger, to);
    Step(kFrame);
    return true;
}

// With no '#' in the line, find gives npos and substr keeps all of it. Arguments are checked
// before a command acts, so a malformed line leaves the session as it was. `error` should come in
// empty, as Run passes it, since `point` fills in its own message only then.
bool ScenarioRunner::Execute(const std::string& raw, std::string& error) {
    const std::string line = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = Split(line);
    if (w.empty()) {
        return true;
    }
    const std::string& cmd = w[0];
    engine::Input& input = engine::Input::Current();
    // Counts the words after the command. Many branches replace its message with one that says
    // what the arguments mean.
    auto args = [&](std::size_t n) {
        if (w.size() - 1 != n) {
            error = "'" + cmd + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    auto point = [&](engine::Vec2& p) {
        if (!args(2) || !ParseFloat(w[1], p.x) || !ParseFloat(w[2], p.y)) {
            if (error.empty()) {
                error = "'" + cmd + "' needs two numbers X Y";
            }
            return false;
        }
        if (!NearTheScreen(p)) {
            error = "'" + cmd + "' position is far outside the screen";
            return false;
        }
        return true;
    };

    if (cmd == "frames") {
        int n = 0;
        float dt = kFrame;
        // The word count is tested first, so `w[1]` and `w[2]` are read only when they exist. A
        // count of 0 runs nothing, and a frame time of 0 is allowed.
        if (w.size() < 2 || w.size() > 3 || !ParseNumber(w[1], n) || n < 0 ||
            (w.size() == 3 && (!ParseFloat(w[2], dt) || dt < 0.0f))) {
            error = "'frames' takes a frame count and an optional frame time";
            return false;
        }
        if (n > kMaxFrames || dt > kMaxSeconds) {
            error = "'frames' takes at most " + std::to_string(kMaxFrames) +
                    " frames of at most 1000000 s";
            return false;
        }
        Frames(n, dt);
    } else if (cmd == "wait" || cmd == "hold") {
        float s = 0.0f;
        if (!args(1) || !ParseFloat(w[1], s) || s < 0.0f) {
            error = "'" + cmd + "' takes a number of seconds";
            return false;
        }
        if (s > kMaxSeconds) {
            error = "'" + cmd + "' takes at most 1000000 seconds";
            return false;
        }
        if (cmd == "hold") {
            input.FingerDown(0, ScreenCentre());
        }
        // Part of a frame counts as a whole one: 0.51 s is 30.6 frames and runs 31. The small
        // subtraction absorbs float error, so that 0.5 s gives 30 frames even if the division
        // lands a hair above 30. For 0 s the result is 0 frames.
        Frames(static_cast<int>(std::ceil(s / kFrame - 1e-4f)), kFrame);
        if (cmd == "hold") {
            // Sent even when the frames were cut short, so a `hold` cannot leave finger 0 pressed.
            input.FingerUp(0, ScreenCentre());
        }
    } else if (cmd == "down" || cmd == "move") {
        engine::Vec2 p;
        if (!point(p)) {
            return false;
        }
        if (cmd == "down") {
            input.FingerDown(0, p);
        } else {
            input.FingerMove(0, p);
        }
    } else if (cmd == "up") {
        engine::Vec2 p;
        if (w.size() == 1) {
            // Without coordinates the finger lifts where the first touch is now. The count is
            // checked first because there may be no touch to ask, and the centre then stands in.
            p = input.touchCount() > 0 ? input.GetTouch(0).position : ScreenCentre();
        } else if (!point(p)) {
            error = "'up' takes no arguments or X Y";
            return false;
        }
        input.FingerUp(0, p);
    } else if (cmd == "click") {
        if (!args(1)) {
            return false;
        }
        return Click(w[1], error);
    } else if (cmd == "slide") {
        if (!args(2)) {
            return false;
        }
        return Slide(w[1], w[2], error);
    } else if (cmd == "key") {
        // isalpha and toupper are undefined for negative values other than EOF, which a plain char
        // can hold, hence the casts. Either case of a letter gives the same key.
        if (!args(1) || w[1].size() != 1 || !std::isalpha(static_cast<unsigned char>(w[1][0]))) {
            error = "'key' takes one letter";
            return false;
        }
        // A tap: down in the next frame, let go in the one after.
        const auto key =
            static_cast<engine::KeyCode>(std::toupper(static_cast<unsigned char>(w[1][0])));
        input.PressKey(key);
        input.ReleaseKey(key);
    } else if (cmd == "focus") {
        if (!args(1) || (w[1] != "on" && w[1] != "off")) {
            error = "'focus' takes on or off";
            return false;
        }
        session_.runtime().SetFocus(w[1] == "on");
    } else if (cmd == "clock") {
        std::int64_t ms = 0;
        // The `=` form is tried first; if it fails in any way, the test below refuses it too, as
        // its first character is not a plus, and both forms share one message.
        if (args(1) && w[1].size() > 1 && w[1][0] == '=' && ParseNumber(w[1].substr(1), ms) &&
            ms >= 0 && ms <= kLatestUnixMs) {
            session_.PinClock(ms);
            return true;
        }
        if (!args(1) || w[1].empty() || w[1][0] != '+' || !ParseNumber(w[1], ms) || ms < 0) {
            error = "'clock' takes +MS or =UNIXMS";
            return false;
        }
        session_.AdvanceClock(ms);
    } else if (cmd == "quit") {
        if (!args(0)) {
            return false;
        }
        // The runtime is told as well as the runner, so the game ends its session and Run still
        // returns 0.
        session_.runtime().Quit();
        quit_ = true;
    } else if (cmd == "set") {
        if (w.size() < 4) {
            error = "'set' takes KEY int|float|string VALUE";
            return false;
        }
        engine::SettingsStore& store = session_.runtime().GetService<engine::Devices>().settings();
        const std::string& key = w[1];
        const std::string& type = w[2];
        // Each search starts past the word before it, so a value that repeats the key or the type
        // is not matched too early: `set name string name  tag` stores "name  tag" with both inner
        // spaces. The four-word check above guarantees there is a value to find.
        if (type == "string") {
            // The value is the rest of the line, spaces and all.
            const std::size_t at =
                line.find(w[3], line.find(type, line.find(key) + key.size()) + type.size());
            std::string value = line.substr(at);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
                value.pop_back();
            }
            store.SetString(key, value);
        } else if (type == "int") {
            std::int32_t v = 0;
            if (w.size() != 4 || !ParseNumber(w[3], v)) {
                error = "'set " + key + " int' needs a whole number";
                return false;
            }
            store.SetInt(key, v);
        } else if (type == "float") {
            float v = 0.0f;
            if (w.size() != 4 || !ParseFloat(w[3], v)) {
                error = "'set " + key + " float' needs a number";
                return false;
            }
            store.SetFloat(key, v);
        } else {
            error = "'set' type must be int, float or string";
            return false;
        }
    } else if (cmd == "reload") {
        if (!args(0)) {
            return false;
        }
        session_.runtime().LoadScene(Scenes::PlayScene);
    } else if (cmd == "dump") {
        if (!args(0)) {
            return false;
        }
        out_ << session_.Dump() << "\n";
        out_.flush();
    } else if (cmd == "seed") {
        std::uint32_t seed = 0;
        // An unsigned target makes from_chars refuse a minus sign, so negative seeds fail here.
        if (!args(1) || !ParseNumber(w[1], seed)) {
            error = "'seed' takes a whole number";
            return false;
        }
        if (session_.runtime().time().frameCount != 0) {
            error = "'seed' must come before the first frame";
            return false;
        }
        session_.Reseed(seed);
    } else if (cmd == "tools") {
        if (!args(1) || (w[1] != "on" && w[1] != "off")) {
            error = "'tools' takes on or off";
            return false;
        }
        // The home panel takes the switch when the play scene is built.
        if (session_.runtime().time().frameCount != 0) {
            error = "'tools' must come before the first frame";
            return false;
        }
        engine::DeveloperTools::SetEnabled(w[1] == "on");
    } else if (cmd == "screen") {
        int width = 0, height = 0;
        // Zero is a minimised window.
        if (!args(2) || !ParseNumber(w[1], width) || !ParseNumber(w[2], height) || width < 0 ||
            height < 0) {
            error = "'screen' takes a width and a height in pixels";
            return false;
        }
        // A host has a surface of its own to resize; headless, the engine's screen size is all
        // there is to change.
        if (host_ != nullptr) {
            host_->Resize(width, height);
        } else {
            engine::Screen::SetSize(width, height);
        }
    } else if (cmd == "shot") {
        if (!args(1)) {
            return false;
        }
        if (host_ == nullptr) {
            // Headless there is no picture; failing beats a script that seems to work.
            error = "'shot' needs a window: run with the window or --offscreen";
            return false;
        }
        return host_->Shot(w[1], error);
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

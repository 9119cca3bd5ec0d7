#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

class GameSession;

// Where a script's frames go. Without one the runner ticks the session headless;
// a window also draws and shows each frame and can write it as a picture.
class ScenarioHost {
public:
    virtual ~ScenarioHost() = default;
    // Runs one frame of dt seconds; false when the session ended (the window closed).
    virtual bool Frame(float dt) = 0;
    // The screen becomes width x height pixels.
    virtual void Resize(int width, int height) = 0;
    // Writes the current frame to a PNG file; false with `error` set when it cannot.
    virtual bool Shot(const std::string& file, std::string& error) = 0;
};

// Plays a script against a session, one command per line (see the README):
// frames, wait, down, move, up, hold, click, slide, key, focus, clock, quit, set,
// reload, dump, seed, screen, shot. A bad line stops the run with exit code 2.
class ScenarioRunner {
public:
    ScenarioRunner(GameSession& session, std::ostream& out, std::ostream& err);
    // Frames, resizes and shots go to the host from now on (none: headless).
    void SetHost(ScenarioHost* host) { host_ = host; }

    // 0 when the script ran to its end (or quit), 2 on a bad line.
    int Run(std::istream& script);
    // Runs one line; false with `error` set when the line is bad.
    bool Execute(const std::string& line, std::string& error);
    bool quitted() const { return quit_; }
    // Frames past the budget are skipped (the script still runs to its end), so a
    // fuzzed script cannot stall its driver. Negative: no budget.
    void SetFrameBudget(std::int64_t frames) { frameBudget_ = frames; }

private:
    void Frames(int count, float dt);
    // One frame through the host; false (and the run over) once the session ended.
    bool Step(float dt);
    bool Click(const std::string& name, std::string& error);
    bool Slide(const std::string& name, const std::string& value, std::string& error);

    GameSession& session_;
    std::ostream& out_;
    std::ostream& err_;
    ScenarioHost* host_ = nullptr;
    bool quit_ = false;
    std::int64_t frameBudget_ = -1;
};

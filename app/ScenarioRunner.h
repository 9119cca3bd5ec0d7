#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

class GameSession;

// Plays a script against a session, one command per line (see the README):
// frames, wait, down, move, up, hold, click, key, focus, clock, quit, set,
// reload, dump. A bad line stops the run with exit code 2.
class ScenarioRunner {
public:
    ScenarioRunner(GameSession& session, std::ostream& out, std::ostream& err);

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
    bool Click(const std::string& name, std::string& error);

    GameSession& session_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
    std::int64_t frameBudget_ = -1;
};

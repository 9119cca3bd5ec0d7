/*
 * Sends a log line to the console, if that is on and the level is high enough, and then to the
 * registered sinks whatever the level. The sink list and console settings sit in one shared
 * LogState. LogCapture is such a sink: it registers itself when made and puts the console setting
 * back when destroyed, so nested captures must end in reverse order.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    bool console = true;
    LogLevel consoleLeast = LogLevel::Info;
    // Sinks removed while a line is being written are nulled and swept afterwards.
    int writing = 0;
};

LogState& State() {
    // Made on first use, so a log call during static initialization finds it ready.
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void LogWrite(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.console && level >= state.consoleLeast) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    ++state.writing;
    // A sink may log or add sinks while writing; index, and take the count first.
    const std::size_t n = state.sinks.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (LogSink* sink = state.sinks[i]) {
            sink->Write(level, text);
        }
    }
    // A sink that logs nests this call; only the outermost one sweeps, as erasing earlier would
    // shift the indexes of loops still running.
    if (--state.writing == 0) {
        std::erase(state.sinks, nullptr);
    }
}

void AddLogSink(LogSink* sink) {
    if (sink != nullptr) {
        State().sinks.push_back(sink);
    }
}

void RemoveLogSink(LogSink* sink) {
    LogState& state = State();
    if (state.writing > 0) {
        // Clears every slot of a sink added more than once, and keeps the others in place.
        std::replace(state.sinks.begin(), state.sinks.end(), sink, static_cast<LogSink*>(nullptr));
    } else {
        std::erase(state.sinks, sink);
    }
}

void SetConsoleLogEnabled(bool enabled) {
    State().console = enabled;
}
bool IsConsoleLogEnabled() {
    return State().console;
}

void SetConsoleLogLevel(LogLevel least) {
    State().consoleLeast = least;
}
LogLevel ConsoleLogLevel() {
    return State().consoleLeast;
}

LogCapture::LogCapture(bool echo, bool keepInfo)
    : consoleWas_(IsConsoleLogEnabled()), keepInfo_(keepInfo) {
    // Echo leaves the console setting as it is; it does not turn a silenced console on.
    if (!echo) {
        SetConsoleLogEnabled(false);
    }
    AddLogSink(this);
}

LogCapture::~LogCapture() {
    RemoveLogSink(this);
    SetConsoleLogEnabled(consoleWas_);
}

void LogCapture::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Info && !keepInfo_) {
        return;
    }
    entries_.push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::Problems() const {
    std::vector<LogEntry> out;
    for (const auto& e : entries_) {
        if (e.level != LogLevel::Info) {
            out.push_back(e);
        }
    }
    return out;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text == text;
    }));
}

}  // namespace engine

#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// Receives every line written to the engine log.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

void LogWrite(LogLevel level, std::string_view text);
inline void LogInfo(std::string_view text) {
    LogWrite(LogLevel::Info, text);
}
inline void LogWarning(std::string_view text) {
    LogWrite(LogLevel::Warning, text);
}
inline void LogError(std::string_view text) {
    LogWrite(LogLevel::Error, text);
}

// Sinks are not owned; a sink removes itself before it dies.
void AddLogSink(LogSink* sink);
void RemoveLogSink(LogSink* sink);
// The console sink (stderr natively) can be silenced, for example while a test captures.
void SetConsoleLogEnabled(bool enabled);
bool IsConsoleLogEnabled();
// Lines below this level skip the console (sinks still get every line): a
// player's build shows warnings and errors only.
void SetConsoleLogLevel(LogLevel least);
LogLevel ConsoleLogLevel();

struct LogEntry {
    LogLevel level;
    std::string text;
    bool operator==(const LogEntry&) const = default;
};

// Records log lines while it lives; silences the console unless told to echo.
class LogCapture : public LogSink {
public:
    // `keepInfo` off keeps warnings and errors only, for a capture that lives as
    // long as a session and must not grow with every info line.
    explicit LogCapture(bool echo = false, bool keepInfo = true);
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view text) override;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Lines at warning level or above.
    std::vector<LogEntry> Problems() const;
    int Count(LogLevel level, std::string_view text) const;
    bool Has(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    bool consoleWas_;
    bool keepInfo_;
};

}  // namespace engine

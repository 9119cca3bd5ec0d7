#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The console shows lines from its level up; sinks see every line whatever it is.
TEST(LogConsoleTest, TheConsoleLevelHidesLowerLinesFromTheConsoleOnly) {
#ifdef __EMSCRIPTEN__
    // Under node the runtime writes stderr to the console itself, past the capture.
    GTEST_SKIP() << "stderr cannot be captured under node";
#endif
    struct Case {
        engine::LogLevel least;
        const char* console;
    };
    const Case cases[] = {
        {engine::LogLevel::Info, "[info] a\n[warning] b\n[error] c\n"},
        {engine::LogLevel::Warning, "[warning] b\n[error] c\n"},
        {engine::LogLevel::Error, "[error] c\n"},
    };
    const engine::LogLevel was = engine::ConsoleLogLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::LogLevelName(c.least));
        engine::LogCapture capture(true);
        engine::SetConsoleLogLevel(c.least);
        testing::internal::CaptureStderr();
        engine::LogInfo("a");
        engine::LogWarning("b");
        engine::LogError("c");
        const std::string console = testing::internal::GetCapturedStderr();
        engine::SetConsoleLogLevel(was);
        EXPECT_EQ(console, c.console);
        EXPECT_EQ(capture.Entries().size(), 3u);
    }
}

}  // namespace

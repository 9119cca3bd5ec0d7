#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace engine {

class Text;

// Keeps the last lines of the engine log at or above a level, from the moment it
// is made, and shows them in its text (the Text on its own object unless told
// otherwise) while it is shown. Warnings and errors are prefixed with their level.
class LogConsole : public Component, public LogSink {
public:
    explicit LogConsole(int limit = 50, LogLevel minLevel = LogLevel::Info);
    ~LogConsole() override;

    // Activate or deactivate the console's object.
    void Show();
    void Hide();
    bool isShown() const { return isActiveAndEnabled(); }

    int maxLines() const { return static_cast<int>(lines_.size()); }
    // Keeps the newest lines that fit.
    void SetMaxLines(int limit);
    LogLevel minLevel() const { return minLevel_; }
    void SetMinLevel(LogLevel level) { minLevel_ = level; }

    int lineCount() const { return count_; }
    // Oldest first.
    const LogEntry& line(int index) const;
    void Clear();
    // The shown text as last built.
    const std::string& text() const { return joined_; }
    void SetText(Text* text);

    void Write(LogLevel level, std::string_view text) override;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Rebuild();

    std::vector<LogEntry> lines_;
    int head_ = 0;
    int count_ = 0;
    LogLevel minLevel_;
    bool dirty_ = true;
    bool sinkAdded_ = false;
    std::string joined_;
    Ref<Text> text_;
};

}  // namespace engine

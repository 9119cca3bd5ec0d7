/*
 * Stores log entries in a ring buffer and joins them into one string for a Text. Changes to the
 * lines or the target just set dirty_, and LateUpdate does the joining, so a burst of entries in
 * one frame costs a single rebuild.
 */
#include "engine/ui/LogConsole.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {

LogConsole::LogConsole(int limit, LogLevel minLevel) : minLevel_(minLevel) {
    // The vector's size is the ring's capacity, and at least 1 keeps the modulo by maxLines()
    // valid.
    lines_.resize(static_cast<std::size_t>(std::max(1, limit)));
    AddLogSink(this);
    sinkAdded_ = true;
}

LogConsole::~LogConsole() {
    // OnDestroy clears the flag, so the sink is not removed a second time here.
    if (sinkAdded_) {
        RemoveLogSink(this);
    }
}

void LogConsole::OnDestroy() {
    RemoveLogSink(this);
    sinkAdded_ = false;
}

void LogConsole::Show() {
    SetEnabled(true);
    gameObject()->SetActive(true);
}

void LogConsole::Hide() {
    gameObject()->SetActive(false);
}

void LogConsole::SetMaxLines(int limit) {
    const int n = std::max(1, limit);
    std::vector<LogEntry> kept;
    kept.reserve(static_cast<std::size_t>(n));
    // With 5 lines held and a new limit of 3, i runs from 2 to 4 and the two oldest are dropped.
    // The survivors land oldest first, so head_ can restart at 0.
    for (int i = std::max(0, count_ - n); i < count_; ++i) {
        kept.push_back(std::move(lines_[static_cast<std::size_t>((head_ + i) % maxLines())]));
    }
    count_ = static_cast<int>(kept.size());
    // Pads to full capacity with blank entries; count_ was taken beforehand so that they are not
    // counted as lines.
    kept.resize(static_cast<std::size_t>(n));
    lines_ = std::move(kept);
    head_ = 0;
    dirty_ = true;
}

// The index must lie in 0..lineCount() - 1. With capacity 4 and head_ 3, index 2 is slot 1.
const LogEntry& LogConsole::line(int index) const {
    return lines_[static_cast<std::size_t>((head_ + index) % maxLines())];
}

void LogConsole::Clear() {
    head_ = 0;
    count_ = 0;
    dirty_ = true;
}

void LogConsole::SetText(Text* text) {
    text_.Reset(text);
    dirty_ = true;
}

void LogConsole::Write(LogLevel level, std::string_view text) {
    if (static_cast<int>(level) < static_cast<int>(minLevel_)) {
        return;
    }
    const int n = maxLines();
    int slot;
    if (count_ < n) {
        slot = (head_ + count_) % n;
        ++count_;
    } else {
        // Full: the oldest line's string is reused for the newest.
        slot = head_;
        // The next oldest line becomes the head: with capacity 3, head_ goes 0, 1, 2, 0.
        head_ = (head_ + 1) % n;
    }
    LogEntry& e = lines_[static_cast<std::size_t>(slot)];
    e.level = level;
    e.text.assign(text.data(), text.size());
    dirty_ = true;
}

void LogConsole::Awake() {
    // A text chosen through SetText before this runs is kept.
    if (!text_) {
        text_.Reset(GetComponent<Text>());
    }
}

void LogConsole::OnEnable() {
    dirty_ = true;
}

void LogConsole::LateUpdate() {
    if (dirty_) {
        Rebuild();
    }
}

void LogConsole::Rebuild() {
    joined_.clear();
    for (int i = 0; i < count_; ++i) {
        const LogEntry& e = line(i);
        if (i > 0) {
            joined_ += '\n';
        }
        if (e.level != LogLevel::Info) {
            joined_ += '[';
            joined_ += LogLevelName(e.level);
            joined_ += "] ";
        }
        joined_ += e.text;
    }
    if (Text* text = text_.Get()) {
        text->SetText(joined_);
    }
    dirty_ = false;
}

}  // namespace engine

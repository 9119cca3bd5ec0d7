#pragma once
#include <map>
#include <string>

#include "engine/Runtime.h"

// What the player must be told while the game plays on, kept on screen in the
// notice strip (UINoticeStrip) over every play scene until it is withdrawn. One
// notice shows at a time: the first kind posted in the order below; the others
// wait until it goes. A runtime service: Runtime::GetService<Notices>().
class Notices {
public:
    // Most important first.
    enum class Kind {
        // Another copy of the game holds the save: nothing here is written.
        SaveHeldElsewhere,
        // Edited tables were refused (LiveTables).
        RefusedTables,
    };
    struct Notice {
        std::string title;
        std::string message;
        std::string hint;
        bool operator==(const Notice&) const = default;
    };

    explicit Notices(engine::Runtime& runtime);
    ~Notices();
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    // Posting a kind again replaces its notice.
    void Post(Kind kind, Notice notice);
    void Withdraw(Kind kind);
    // The notice the strip shows; none when nothing is posted.
    const Notice* Top() const;

private:
    // Each frame over a play scene that plays: the strip shows the top notice.
    void Show();

    engine::Runtime& runtime_;
    engine::Runtime::SystemId system_ = 0;
    std::map<Kind, Notice> posted_;
    // What the strip was last given, so that an unchanged notice is not sent again.
    std::string shown_;
};

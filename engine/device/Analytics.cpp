/*
 * Turns each call on a client into one AnalyticsEvent and passes it to the virtual Send, where the
 * clients differ: one logs it, one also appends it to a file, one keeps it in memory. Text is made
 * through AnalyticsEventToJson and Compact, and ReadBack goes the opposite way through
 * ParseAnalyticsLines and AnalyticsEventFromJson. Writer and reader share the name tables, so a
 * name's position must match its enum value, and renaming one makes lines already written with the
 * old name unreadable.
 */
#include "engine/device/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/device/WallClock.h"
#include "engine/json/FloatText.h"
#include "engine/json/JsonRecord.h"

namespace engine {
namespace {

// A value outside the table falls back to the first name instead of reading past the end.
template <class E, std::size_t N>
const char* NameOf(E value, const char* const (&names)[N]) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : names[0];
}

// Undoes NameOf by returning the index of the matching name as the enum value. A missing member,
// one that is not a string and an unknown name all give nothing.
template <class E, std::size_t N>
std::optional<E> FromName(const nlohmann::ordered_json& j, const char* member,
                          const char* const (&names)[N]) {
    auto it = j.find(member);
    if (it == j.end() || !it->is_string()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (it->get_ref<const std::string&>() == names[i]) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

// Leaves `out` untouched when it returns false.
bool StringMember(const nlohmann::ordered_json& j, const char* member, std::string& out) {
    auto it = j.find(member);
    if (it == j.end() || !it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// In the order of the enums.
const char* const kTypes[] = {"init", "progression", "ad", "design"};
const char* const kStatuses[] = {"start", "complete", "fail"};
const char* const kActions[] = {"clicked", "show", "reward_received"};
const char* const kAdTypes[] = {"rewarded_video", "interstitial"};

// An indent of -1 keeps the whole object on one line, which the line-based file relies on. The
// replace handler puts U+FFFD in place of invalid UTF-8, where the default one would throw.
std::string Compact(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

nlohmann::ordered_json AnalyticsEventToJson(const AnalyticsEvent& e, bool withTime) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["type"] = NameOf(e.type, kTypes);
    switch (e.type) {
        case AnalyticsEventType::Init:
            break;
        case AnalyticsEventType::Progression:
            j["status"] = NameOf(e.status, kStatuses);
            j["level"] = e.level;
            break;
        case AnalyticsEventType::Ad:
            j["action"] = NameOf(e.action, kActions);
            j["adType"] = NameOf(e.adType, kAdTypes);
            j["kit"] = e.kitName;
            j["placement"] = e.placement;
            break;
        case AnalyticsEventType::Design:
            j["id"] = e.id;
            if (e.value) {
                // A float widened directly would show its rounding error: 0.1f would print as
                // 0.10000000149011612.
                j["value"] = FloatToShortestDouble(*e.value);
            }
            break;
    }
    if (withTime) {
        j["time"] = e.timeMillis;
    }
    return j;
}

// Strict about the members its type needs and lenient about the rest: unknown members are ignored,
// and "time" may be absent.
std::optional<AnalyticsEvent> AnalyticsEventFromJson(const nlohmann::ordered_json& j) {
    if (!j.is_object()) {
        return std::nullopt;
    }
    const auto type = FromName<AnalyticsEventType>(j, "type", kTypes);
    if (!type) {
        return std::nullopt;
    }
    AnalyticsEvent e;
    e.type = *type;
    bool ok = true;
    switch (e.type) {
        case AnalyticsEventType::Init:
            break;
        case AnalyticsEventType::Progression: {
            const auto status = FromName<ProgressionStatus>(j, "status", kStatuses);
            ok = status && StringMember(j, "level", e.level);
            // The fallback only gives the field a defined value; without a status `ok` is false
            // and the event is dropped at the end.
            e.status = status.value_or(ProgressionStatus::Start);
            break;
        }
        case AnalyticsEventType::Ad: {
            const auto action = FromName<AdAction>(j, "action", kActions);
            const auto adType = FromName<AdType>(j, "adType", kAdTypes);
            ok = action && adType && StringMember(j, "kit", e.kitName) &&
                 StringMember(j, "placement", e.placement);
            e.action = action.value_or(AdAction::Show);
            e.adType = adType.value_or(AdType::RewardedVideo);
            break;
        }
        case AnalyticsEventType::Design: {
            ok = StringMember(j, "id", e.id);
            auto value = j.find("value");
            // An event without "value" is valid, but one whose value is not a number, null
            // included, is refused as a whole.
            if (value != j.end()) {
                ok = ok && value->is_number();
                if (ok) {
                    e.value = value->get<float>();
                }
            }
            break;
        }
    }
    auto time = j.find("time");
    // A missing or non-integer time leaves 0 and does not reject the event.
    if (time != j.end() && time->is_number_integer()) {
        e.timeMillis = time->get<std::int64_t>();
    }
    if (!ok) {
        return std::nullopt;
    }
    return e;
}

std::vector<AnalyticsEvent> ParseAnalyticsLines(std::string_view text, std::string_view fileName) {
    std::vector<AnalyticsEvent> out;
    int skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline is still read: `end` is npos, `line` takes all that
        // remains and the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines are passed over without counting as skipped; the '\r' covers files with
        // Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        // When parsing yields nothing, null stands in; it is not an object, so the line is counted
        // with the other skipped ones.
        const nlohmann::ordered_json j = ParseJsonQuietly(line).value_or(nullptr);
        if (std::optional<AnalyticsEvent> e = AnalyticsEventFromJson(j)) {
            out.push_back(std::move(*e));
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        LogWarning(std::string(fileName) + ": skipped " + std::to_string(skipped) +
                   (skipped == 1 ? " line that is not an event" : " lines that are not events"));
    }
    return out;
}

// ---- clients -----------------------------------------------------------------

void AnalyticsClient::Initialize() {
    AnalyticsEvent e;
    e.type = AnalyticsEventType::Init;
    e.timeMillis = WallClockUnixMillis();
    Send(e);
}

// Like the other calls, sets only the members of its own type, copies the text into the event so
// it may outlive the caller's view, and stamps the time before Send.
void AnalyticsClient::Progression(ProgressionStatus status, std::string_view level) {
    AnalyticsEvent e;
    e.type = AnalyticsEventType::Progression;
    e.status = status;
    e.level = std::string(level);
    e.timeMillis = WallClockUnixMillis();
    Send(e);
}

void AnalyticsClient::Ad(AdAction action, AdType type, std::string_view kitName,
                         std::string_view placement) {
    AnalyticsEvent e;
    e.type = AnalyticsEventType::Ad;
    e.action = action;
    e.adType = type;
    e.kitName = std::string(kitName);
    e.placement = std::string(placement);
    e.timeMillis = WallClockUnixMillis();
    Send(e);
}

void AnalyticsClient::Design(std::string_view eventId) {
    AnalyticsEvent e;
    e.type = AnalyticsEventType::Design;
    e.id = std::string(eventId);
    e.timeMillis = WallClockUnixMillis();
    Send(e);
}

// A value of 0 is still written out, because the optional is set; the overload without a value
// leaves the member out altogether.
void AnalyticsClient::Design(std::string_view eventId, float value) {
    AnalyticsEvent e;
    e.type = AnalyticsEventType::Design;
    e.id = std::string(eventId);
    e.value = value;
    e.timeMillis = WallClockUnixMillis();
    Send(e);
}

void LogAnalyticsClient::Send(const AnalyticsEvent& event) {
    LogInfo("Analytics: " + Compact(AnalyticsEventToJson(event)));
}

// Only builds the path. Opening for append creates a missing file but not a missing folder, so the
// folder has to exist by the time an event is sent.
FileAnalyticsClient::FileAnalyticsClient(const std::string& folder)
    : path_((std::filesystem::path(folder) / kFileName).string()) {}

void FileAnalyticsClient::Send(const AnalyticsEvent& event) {
    // Logging comes first, so the event reaches the log even when the file cannot be written. The
    // qualified name calls the base version directly instead of dispatching back here.
    LogAnalyticsClient::Send(event);
    const std::string line = Compact(AnalyticsEventToJson(event, true)) + "\n";
    // Append mode puts each line at the end in one write, even if the file moved on.
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool written = f != nullptr && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    const int error = errno;
    if (f != nullptr) {
        // fclose flushes the buffered line, so a full disk may show only now. It stands left of
        // the && so that the file is closed even after a short write.
        written = std::fclose(f) == 0 && written;
    }
    if (written) {
        // One success ends the run of failures, so the next failure is logged again.
        failing_ = false;
    } else if (!failing_) {
        // Once per run of failures: a full disk should not flood the log.
        failing_ = true;
        LogError("Analytics: cannot write " + path_ + " (" + std::strerror(error) + ")");
    }
}

// A file that cannot be opened, such as before the first event, gives an empty list. Damaged lines
// are left out with a warning.
std::vector<AnalyticsEvent> FileAnalyticsClient::ReadBack() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseAnalyticsLines(text.str(), path_);
}

// Times are left out, so the same calls give the same lines whenever they run.
std::vector<std::string> FakeAnalyticsClient::Lines() const {
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (const AnalyticsEvent& e : events_) {
        out.push_back(Compact(AnalyticsEventToJson(e)));
    }
    return out;
}

}  // namespace engine

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class AnalyticsEventType { Init, Progression, Ad, Design };
enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, RewardReceived };
enum class AdType { RewardedVideo, Interstitial };

// One event as the game sent it. Only the members of its type mean anything.
struct AnalyticsEvent {
    AnalyticsEventType type = AnalyticsEventType::Init;
    // Progression.
    ProgressionStatus status = ProgressionStatus::Start;
    std::string level;
    // Ad.
    AdAction action = AdAction::Show;
    AdType adType = AdType::RewardedVideo;
    std::string kitName;
    std::string placement;
    // Design.
    std::string id;
    std::optional<float> value;
    // Unix milliseconds when it was sent; not part of what the event says.
    std::int64_t timeMillis = 0;

    bool operator==(const AnalyticsEvent&) const = default;
};

// {"type":"init"}, {"type":"progression","status":"start","level":"7"},
// {"type":"ad","action":"show","adType":"interstitial","kit":"k","placement":"p"},
// {"type":"design","id":"upgrade_count_2"} with "value" when it has one, and
// "time" last when asked for.
nlohmann::ordered_json AnalyticsEventToJson(const AnalyticsEvent& event, bool withTime = false);
// The reverse; nothing for a member set that is not an event.
std::optional<AnalyticsEvent> AnalyticsEventFromJson(const nlohmann::ordered_json& json);
// Events from JSON lines; lines that are not events (a line cut short by a crash)
// are skipped with one warning naming `fileName` and how many.
std::vector<AnalyticsEvent> ParseAnalyticsLines(std::string_view text, std::string_view fileName);

// The analytics service: every call becomes one event, stamped with the wall clock.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    void Initialize();
    void Progression(ProgressionStatus status, std::string_view level);
    void Ad(AdAction action, AdType type, std::string_view kitName, std::string_view placement);
    void Design(std::string_view eventId);
    void Design(std::string_view eventId, float value);

protected:
    virtual void Send(const AnalyticsEvent& event) = 0;
};

// Writes each event to the engine log at info level: "Analytics: {...}".
class LogAnalyticsClient : public AnalyticsClient {
protected:
    void Send(const AnalyticsEvent& event) override;
};

// Logs each event and appends it, with its time, as one JSON line to
// `folder`/analytics.jsonl. The file is opened for each line, so nothing is ever
// left unwritten in a buffer.
class FileAnalyticsClient : public LogAnalyticsClient {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    explicit FileAnalyticsClient(const std::string& folder);

    const std::string& path() const { return path_; }
    // What the file holds now, for a debug dump.
    std::vector<AnalyticsEvent> ReadBack() const;

protected:
    void Send(const AnalyticsEvent& event) override;

private:
    std::string path_;
    bool failing_ = false;
};

// Records events in order.
class FakeAnalyticsClient : public AnalyticsClient {
public:
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // The events as compact JSON without times, for exact assertions.
    std::vector<std::string> Lines() const;
    void Clear() { events_.clear(); }

protected:
    void Send(const AnalyticsEvent& event) override { events_.push_back(event); }

private:
    std::vector<AnalyticsEvent> events_;
};

}  // namespace engine

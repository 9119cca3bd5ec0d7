/*
 * Checks a bounded event buffer that keeps the newest events, counts those it pushed out, and
 * hands each event on as a line of JSON. The first case sends five events through a subclass that
 * records deliveries, then compares the kept events, the delivered lines and the log. The second
 * tries the smallest capacity.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/device/AnalyticsBuffer.h"

namespace {

// Records what the buffer passes on, as the web client hands lines to the page.
class PassingOn : public engine::BufferedAnalyticsClient {
public:
    using BufferedAnalyticsClient::BufferedAnalyticsClient;
    std::vector<std::string> delivered;

protected:
    void Deliver(const std::string& line) override { delivered.push_back(line); }
};

TEST(AnalyticsBufferTest, KeepsTheLatestEventsWithTimesAndDropsTheOldest) {
    engine::Runtime rt;
    // The clock reads in nanoseconds and the lines carry milliseconds, with the rest cut off:
    // 1700000000123456789 becomes 1700000000123.
    rt.SetClock(std::make_unique<engine::FakeClock>(1700000000123456789));
    engine::LogCapture log;
    PassingOn client(3);
    client.Initialize();
    client.Progression(engine::ProgressionStatus::Start, "1");
    client.Design("upgrade_count_2");
    // Initialize counts as an event, so init, start and upgrade_count_2 fill the three places and
    // nothing is dropped yet.
    EXPECT_EQ(client.dropped(), 0u);
    client.Progression(engine::ProgressionStatus::Fail, "1");
    client.Design("run_distance", 12.5f);

    EXPECT_EQ(client.dropped(), 2u);
    ASSERT_EQ(client.events().size(), 3u);
    EXPECT_EQ(client.events()[0].id, "upgrade_count_2");
    EXPECT_EQ(client.Lines(),
              "{\"type\":\"design\",\"id\":\"upgrade_count_2\",\"time\":1700000000123}\n"
              "{\"type\":\"progression\",\"status\":\"fail\",\"level\":\"1\","
              "\"time\":1700000000123}\n"
              "{\"type\":\"design\",\"id\":\"run_distance\",\"value\":12.5,"
              "\"time\":1700000000123}\n");
    // Every event is passed on once, dropped or not, and still logged.
    ASSERT_EQ(client.delivered.size(), 5u);
    EXPECT_EQ(client.delivered[0], "{\"type\":\"init\",\"time\":1700000000123}");
    // The logged form carries no time, unlike the delivered one.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Analytics: {\"type\":\"init\"}"), 1);
    EXPECT_EQ(log.Entries().size(), 5u);
}

TEST(AnalyticsBufferTest, ACapacityOfZeroStillKeepsTheLatestEvent) {
    engine::Runtime rt;
    engine::LogCapture log;
    engine::BufferedAnalyticsClient client(0);
    client.Design("a");
    client.Design("b");
    ASSERT_EQ(client.events().size(), 1u);
    EXPECT_EQ(client.events()[0].id, "b");
    EXPECT_EQ(client.dropped(), 1u);
}

}  // namespace

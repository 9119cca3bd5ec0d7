/*
 * Checks that the static SDKManager calls reach the installed analytics client as exact JSON
 * lines.
 */
#include <gtest/gtest.h>

#include "analytics/SDKManager.h"
#include "engine/Runtime.h"
#include "engine/device/Devices.h"

namespace {

TEST(SDKManagerTest, EachCallSendsItsEventWithTheLevelAsText) {
    engine::Runtime rt;
    // Installed before the first call, so the init line is recorded too.
    auto& fake = rt.GetService<engine::Devices>().Install<engine::FakeAnalyticsClient>();
    SDKManager::InitVellKit();
    SDKManager::GAInit();
    SDKManager::GALogStart(7);
    SDKManager::GALogFail(7);
    SDKManager::GALogComplete(12);
    SDKManager::SentEventLog("upgrade_count_2");
    SDKManager::GALogInterstitial("3", "home");
    // Comparing the whole list also catches extra, missing or reordered lines, and shows the
    // integer levels arriving as quoted text.
    EXPECT_EQ(
        fake.Lines(),
        (std::vector<std::string>{
            R"({"type":"init"})",
            R"({"type":"progression","status":"start","level":"7"})",
            R"({"type":"progression","status":"fail","level":"7"})",
            R"({"type":"progression","status":"complete","level":"12"})",
            R"({"type":"design","id":"upgrade_count_2"})",
            R"({"type":"ad","action":"show","adType":"interstitial","kit":"3","placement":"home"})",
        }));
}

}  // namespace

/*
 * Declares a set of static calls with no data members, so game code reports levels, ads and custom
 * events without creating or holding an object.
 */
#pragma once
#include <cstdint>
#include <string>

// The game's one doorway to the analytics service. Game code never talks to the
// client itself.
class SDKManager {
public:
    static void InitVellKit();
    static void GAInit();
    static void GALogStart(std::int32_t curLevel);
    static void GALogComplete(std::int32_t curLevel);
    static void GALogFail(std::int32_t curLevel);
    static void GALogRewardAd(const std::string& curlevel, const std::string& placement);
    static void GALogRewardAdOnClick(const std::string& curlevel, const std::string& placement);
    // A rewarded ad has a third report besides show and click; the interstitial calls have only
    // those two.
    static void GALogRewardAdRewardReceived(const std::string& curlevel,
                                            const std::string& placement);
    static void GALogInterstitial(const std::string& curlevel, const std::string& placement);
    static void GALogInterstitialOnClick(const std::string& curlevel, const std::string& placement);
    static void SentEventLog(const std::string& eventName);
    // The overload is picked by argument count: with a value the event carries a number, without
    // one just its name.
    static void SentEventLog(const std::string& eventName, float value);
    static void GALogUnlock(const std::string& goodsNameAndCost);
};

/*
 * Turns the game's calls into events on the engine's analytics client. Progression calls carry the
 * level number as text, ad calls pair an action with an ad type, and the rest become design
 * events. No state is kept here: each reporting call fetches the client through Client() and hands
 * its arguments straight on, and nothing checks that GAInit ran first.
 */
#include "analytics/SDKManager.h"

#include "engine/Runtime.h"
#include "engine/device/Devices.h"

namespace {

// Looked up again on every call rather than cached, so the client is the one belonging to the
// runtime current at that moment. A runtime must be current before any reporting method is called.
engine::AnalyticsClient& Client() {
    return engine::Runtime::Current()->GetService<engine::Devices>().analytics();
}

}  // namespace

// Nothing to set up: the one advertising kit this slot was meant for is not used.
void SDKManager::InitVellKit() {}

void SDKManager::GAInit() {
    Client().Initialize();
}

void SDKManager::GALogStart(std::int32_t curLevel) {
    Client().Progression(engine::ProgressionStatus::Start, std::to_string(curLevel));
}

void SDKManager::GALogComplete(std::int32_t curLevel) {
    Client().Progression(engine::ProgressionStatus::Complete, std::to_string(curLevel));
}

void SDKManager::GALogFail(std::int32_t curLevel) {
    Client().Progression(engine::ProgressionStatus::Fail, std::to_string(curLevel));
}

// Unlike the progression calls, the ad calls take the level already as text and pass it on
// unchanged.
void SDKManager::GALogRewardAd(const std::string& curlevel, const std::string& placement) {
    Client().Ad(engine::AdAction::Show, engine::AdType::RewardedVideo, curlevel, placement);
}

void SDKManager::GALogRewardAdOnClick(const std::string& curlevel, const std::string& placement) {
    Client().Ad(engine::AdAction::Clicked, engine::AdType::RewardedVideo, curlevel, placement);
}

void SDKManager::GALogRewardAdRewardReceived(const std::string& curlevel,
                                             const std::string& placement) {
    Client().Ad(engine::AdAction::RewardReceived, engine::AdType::RewardedVideo, curlevel,
                placement);
}

void SDKManager::GALogInterstitial(const std::string& curlevel, const std::string& placement) {
    Client().Ad(engine::AdAction::Show, engine::AdType::Interstitial, curlevel, placement);
}

void SDKManager::GALogInterstitialOnClick(const std::string& curlevel,
                                          const std::string& placement) {
    Client().Ad(engine::AdAction::Clicked, engine::AdType::Interstitial, curlevel, placement);
}

void SDKManager::SentEventLog(const std::string& eventName) {
    Client().Design(eventName);
}

void SDKManager::SentEventLog(const std::string& eventName, float value) {
    Client().Design(eventName, value);
}

// Goes out exactly as the one-argument SentEventLog does, so the name and cost must already be
// joined in the one string.
void SDKManager::GALogUnlock(const std::string& goodsNameAndCost) {
    Client().Design(goodsNameAndCost);
}

#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/device/Analytics.h"
#include "engine/device/Audio.h"
#include "engine/device/Browser.h"
#include "engine/device/Haptics.h"
#include "engine/settings/SettingsStore.h"

namespace engine {

class Runtime;

// The runtime's device services: `runtime.GetService<engine::Devices>()`.
//
// Each starts as a default that is safe everywhere: settings in memory, desktop
// haptics (silent), analytics to the log, the system browser, silent audio. The
// app installs the real ones at start-up (the SQLite store and the analytics
// file natively, the OpenAL output with the window, the mixing recorder for
// --audio-out) and tests install fakes:
//
//   auto& haptics = devices.Install<engine::FakeHaptics>();
//
// Install before anything uses a service: a replaced service is destroyed, and
// an audio source keeps the voice it got from the old device.
class Devices {
public:
    explicit Devices(Runtime& runtime);
    Devices(const Devices&) = delete;
    Devices& operator=(const Devices&) = delete;

    SettingsStore& settings();
    Haptics& haptics();
    AnalyticsClient& analytics();
    Browser& browser();
    AudioDevice& audio();

    // Null puts the default back.
    void SetSettings(std::unique_ptr<SettingsStore> settings) { settings_ = std::move(settings); }
    void SetHaptics(std::unique_ptr<Haptics> haptics) { haptics_ = std::move(haptics); }
    void SetAnalytics(std::unique_ptr<AnalyticsClient> analytics) {
        analytics_ = std::move(analytics);
    }
    void SetBrowser(std::unique_ptr<Browser> browser) { browser_ = std::move(browser); }
    void SetAudio(std::unique_ptr<AudioDevice> audio) { audio_ = std::move(audio); }

    // Makes a service, installs it in the slot of the interface it implements and
    // returns it.
    template <class T, class... Args>
    T& Install(Args&&... args);

private:
    Runtime& runtime_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<AnalyticsClient> analytics_;
    std::unique_ptr<Browser> browser_;
    std::unique_ptr<AudioDevice> audio_;
};

template <class T, class... Args>
T& Devices::Install(Args&&... args) {
    constexpr int slots = std::is_base_of_v<SettingsStore, T> + std::is_base_of_v<Haptics, T> +
                          std::is_base_of_v<AnalyticsClient, T> + std::is_base_of_v<Browser, T> +
                          std::is_base_of_v<AudioDevice, T>;
    static_assert(slots == 1, "Install takes a type implementing exactly one device service");
    auto service = std::make_unique<T>(std::forward<Args>(args)...);
    T& installed = *service;
    if constexpr (std::is_base_of_v<SettingsStore, T>) {
        settings_ = std::move(service);
    } else if constexpr (std::is_base_of_v<Haptics, T>) {
        haptics_ = std::move(service);
    } else if constexpr (std::is_base_of_v<AnalyticsClient, T>) {
        analytics_ = std::move(service);
    } else if constexpr (std::is_base_of_v<Browser, T>) {
        browser_ = std::move(service);
    } else {
        audio_ = std::move(service);
    }
    return installed;
}

}  // namespace engine

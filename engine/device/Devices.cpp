/*
 * Each getter makes its default only when its slot is empty, so a service installed earlier is
 * used, and a slot set to null is refilled on the next call.
 */
#include "engine/device/Devices.h"

#include "engine/Runtime.h"

namespace engine {

Devices::Devices(Runtime& runtime) : runtime_(runtime) {}

SettingsStore& Devices::settings() {
    if (!settings_) {
        settings_ = std::make_unique<MemorySettingsStore>();
    }
    return *settings_;
}

Haptics& Devices::haptics() {
    if (!haptics_) {
        haptics_ = std::make_unique<DesktopHaptics>();
    }
    return *haptics_;
}

AnalyticsClient& Devices::analytics() {
    if (!analytics_) {
        analytics_ = std::make_unique<LogAnalyticsClient>();
    }
    return *analytics_;
}

Browser& Devices::browser() {
    if (!browser_) {
        browser_ = std::make_unique<SystemBrowser>();
    }
    return *browser_;
}

AudioDevice& Devices::audio() {
    if (!audio_) {
        // Voices follow this runtime's time, whichever runtime is current.
        audio_ = std::make_unique<SilentAudioDevice>(&runtime_.time());
    }
    return *audio_;
}

}  // namespace engine

/*
 * Checks the engine's device services, which are the browser, haptics, analytics and audio,
 * together with the Devices holder that hands them out. Calls go to fakes, to quiet desktop
 * versions or to a file client, and the tests then compare the recorded calls, events and captured
 * log entries with exact expected lists. Nothing here waits on real time: the analytics fixture
 * sets a fake clock, and the audio fixture advances a Runtime frame by frame. A service is used
 * while its Runtime is alive, so the fixtures and the holder test create the Runtime first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/device/Devices.h"

using engine::AdAction;
using engine::AdType;
using engine::AnalyticsEvent;
using engine::ProgressionStatus;

namespace {

// ---- browser -----------------------------------------------------------------

TEST(DeviceBrowserTest, OnlyWebAddressesWithAHostAreAccepted) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // The scheme and host match in any letter case. A port needs a non-empty host before it and
    // has to be numeric. User information before an @ is refused, because the text in front of it
    // can pass for the host. Blanks and control characters refuse the whole address, whether they
    // lead, trail or sit inside the host.
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com", true},
        {"https://example.com/privacy?lang=en#top", true},
        {"HTTPS://Example.COM/Terms", true},
        {"https://example.com:8443/a", true},
        {"https://[::1]:8080/", true},
        {"https://bücher.example/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://x y", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://example.com:port/", false},
        {"https://trusted.example@elsewhere.example/", false},
        {"https://exa\nmple.com", false},
        {"https://example.com/\t", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"//example.com", false},
        {"https:example.com", false},
        {" https://example.com", false},
    };
    for (const Case& c : cases) {
        // The quotes in the failure message make an empty address or a leading blank visible.
        EXPECT_EQ(engine::IsOpenableUrl(c.url), c.accepted) << '"' << c.url << '"';
    }
}

TEST(DeviceBrowserTest, RefusedAddressesAreLoggedAndNeverLaunched) {
    engine::LogCapture log;
    engine::FakeBrowser browser;
    EXPECT_TRUE(browser.OpenUrl("https://example.com/privacy"));
    EXPECT_FALSE(browser.OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(browser.OpenUrl("file:///etc/passwd?token=secret"));
    // The hex escape stops at z because z is not a hex digit, so the address holds one control
    // byte followed by a letter.
    EXPECT_FALSE(browser.OpenUrl("https://a\x01z"));
    EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://example.com/privacy"}));
    // The accepted address leaves no entry. Refusals are logged without the query part, so the
    // token in the second one stays out of the log, and the control byte appears as readable
    // escape text instead of raw.
    EXPECT_EQ(log.Entries(),
              (std::vector<engine::LogEntry>{
                  {engine::LogLevel::Error,
                   "Browser: refused to open \"javascript:alert(1)\": only http and https "
                   "addresses with a host are opened"},
                  {engine::LogLevel::Error,
                   "Browser: refused to open \"file:///etc/passwd\": only http and https "
                   "addresses with a host are opened"},
                  {engine::LogLevel::Error,
                   "Browser: refused to open \"https://a\\x01z\": only http and https addresses "
                   "with a host are opened"},
              }));
    // The result field is what the fake returns for an address that passes the check. The address
    // is recorded even when the answer is false, so the list grows from one to two.
    browser.result = false;
    EXPECT_FALSE(browser.OpenUrl("http://example.com"));
    EXPECT_EQ(browser.opened().size(), 2u);
}

// This drives the real browser service, so it uses an address that is refused. An accepted one
// would go on to a launch on the machine running the tests.
TEST(DeviceBrowserTest, TheSystemBrowserRefusesBeforeStartingAnything) {
    engine::LogCapture log;
    engine::SystemBrowser browser;
    EXPECT_FALSE(browser.OpenUrl("javascript:alert(1)"));
    EXPECT_EQ(log.Problems().size(), 1u);
}

// ---- haptics -----------------------------------------------------------------

TEST(DeviceHapticsTest, TheFakeRecordsCallsInOrder) {
    engine::FakeHaptics haptics;
    haptics.Light();
    haptics.Heavy();
    haptics.Vibrate();
    haptics.Medium();
    // Comparing the whole sequence catches a swapped call as well as a lost or doubled one.
    EXPECT_EQ(haptics.calls(), (std::vector<engine::HapticKind>{
                                   engine::HapticKind::Light, engine::HapticKind::Heavy,
                                   engine::HapticKind::Vibrate, engine::HapticKind::Medium}));
}

TEST(DeviceHapticsTest, TheDesktopIsSilentUnlessAskedToAnnounce) {
    engine::LogCapture log;
    engine::DesktopHaptics haptics;
    haptics.Light();
    EXPECT_TRUE(log.Entries().empty());
    haptics.SetAnnounce(true);
    haptics.Heavy();
    // The earlier Light call is not announced after the fact; turning announcements on affects
    // later calls.
    EXPECT_EQ(log.Entries(),
              (std::vector<engine::LogEntry>{{engine::LogLevel::Info, "Haptics: heavy"}}));
}

// ---- analytics ---------------------------------------------------------------

void SendEveryKind(engine::AnalyticsClient& client) {
    // The calls here and the strings in kEveryKind match one to one and in the same order. An
    // event added here needs its line there, or the size and text comparisons fail.
    client.Initialize();
    client.Progression(ProgressionStatus::Start, "7");
    client.Progression(ProgressionStatus::Fail, "7");
    client.Progression(ProgressionStatus::Complete, "7");
    client.Ad(AdAction::Show, AdType::Interstitial, "kit", "home");
    client.Ad(AdAction::RewardReceived, AdType::RewardedVideo, "kit", "revive");
    client.Design("upgrade_count_2");
    // 12.5 has an exact float value, so it prints as 12.5 in the JSON and can be compared with
    // plain equality.
    client.Design("run_distance", 12.5f);
}

// The comparison is by text, so the key order counts. The time is absent here, and a design event
// sent without a value has no value key at all.
const std::vector<std::string> kEveryKind = {
    R"({"type":"init"})",
    R"({"type":"progression","status":"start","level":"7"})",
    R"({"type":"progression","status":"fail","level":"7"})",
    R"({"type":"progression","status":"complete","level":"7"})",
    R"({"type":"ad","action":"show","adType":"interstitial","kit":"kit","placement":"home"})",
    R"({"type":"ad","action":"reward_received","adType":"rewarded_video","kit":"kit","placement":"revive"})",
    R"({"type":"design","id":"upgrade_count_2"})",
    R"({"type":"design","id":"run_distance","value":12.5})",
};

// Gives a test a fixed clock, a log capture and a scratch folder of its own, which is removed
// afterwards.
class DeviceAnalyticsTest : public ::testing::Test {
protected:
    DeviceAnalyticsTest() {
        // The clock counts in nanoseconds while events carry milliseconds: 1700000000123456789
        // divided by 1000000 and cut down gives the 1700000000123 expected below.
        rt.SetClock(std::make_unique<engine::FakeClock>(1700000000123456789));
        // The process id separates test processes running side by side, and the counter separates
        // the tests within one process.
        static int counter = 0;
        folder =
            std::filesystem::temp_directory_path() /
            ("pullrun-analytics-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder);
    }
    ~DeviceAnalyticsTest() override {
        // With an error code, remove_all reports a failed removal without throwing for it. An
        // exception leaving a destructor would end the test process.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    engine::Runtime rt;
    engine::LogCapture log;
    std::filesystem::path folder;
};

TEST_F(DeviceAnalyticsTest, TheFakeRecordsEveryEventWithItsTime) {
    engine::FakeAnalyticsClient client;
    SendEveryKind(client);
    EXPECT_EQ(client.Lines(), kEveryKind);
    // An assertion, not an expectation, because index 7 is read below and must exist.
    ASSERT_EQ(client.events().size(), kEveryKind.size());
    // The client was not handed a clock, so this time shows that it found the one set on the
    // runtime.
    EXPECT_EQ(client.events()[0].timeMillis, 1700000000123);
    EXPECT_EQ(client.events()[7].value, 12.5f);
}

TEST_F(DeviceAnalyticsTest, TheFileClientWritesOneJsonLinePerEventAndLogsIt) {
    engine::FileAnalyticsClient client(folder.string());
    SendEveryKind(client);
    // The client is still alive while the file is read, so the lines must have reached the file
    // without waiting for its destructor.
    std::ifstream in(folder / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), kEveryKind.size());
    EXPECT_EQ(lines[1],
              R"({"type":"progression","status":"start","level":"7","time":1700000000123})");
    // Cutting the closing brace and adding the time as the last key turns {"type":"init"} into
    // {"type":"init","time":1700000000123}.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& e = kEveryKind[i];
        EXPECT_EQ(lines[i], e.substr(0, e.size() - 1) + R"(,"time":1700000000123})");
    }
    ASSERT_EQ(log.Entries().size(), kEveryKind.size());
    EXPECT_EQ(log.Entries()[0],
              (engine::LogEntry{engine::LogLevel::Info, R"(Analytics: {"type":"init"})"}));
    // Problems leaves out Info entries, so the eight logged events do not count.
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(DeviceAnalyticsTest, TheFileReadsBackAsEventsAndAppendsAcrossRuns) {
    {
        // The inner scope destroys the first client before the second opens the same folder, as if
        // an earlier run had ended.
        engine::FileAnalyticsClient first(folder.string());
        first.Initialize();
    }
    engine::FileAnalyticsClient client(folder.string());
    client.Progression(ProgressionStatus::Start, "7");
    client.Design("upgrade_count_2");
    // Reading back returns the event of the first client ahead of the two sent by this one, so
    // opening the file a second time must not empty it.
    const std::vector<AnalyticsEvent> events = client.ReadBack();
    std::vector<std::string> dump;
    for (const AnalyticsEvent& e : events) {
        // The JSON made from an event has no time in it, so the time is checked separately.
        dump.push_back(engine::AnalyticsEventToJson(e).dump());
        EXPECT_EQ(e.timeMillis, 1700000000123);
    }
    EXPECT_EQ(dump, (std::vector<std::string>{
                        R"({"type":"init"})",
                        R"({"type":"progression","status":"start","level":"7"})",
                        R"({"type":"design","id":"upgrade_count_2"})",
                    }));
}

TEST_F(DeviceAnalyticsTest, ALineCutShortIsSkippedWithOneWarning) {
    // The first argument is the text itself; the second is just the name put in front of the
    // warning. The third line stops inside a string, as a write cut off halfway would leave it.
    const auto events = engine::ParseAnalyticsLines(
        "{\"type\":\"init\"}\n{\"type\":\"design\",\"id\":\"a\"}\n{\"type\":\"progr", "a.jsonl");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].id, "a");
    EXPECT_EQ(log.Entries(),
              (std::vector<engine::LogEntry>{
                  {engine::LogLevel::Warning, "a.jsonl: skipped 1 line that is not an event"}}));
}

TEST_F(DeviceAnalyticsTest, AFolderThatCannotBeWrittenLogsOnceAndKeepsLogging) {
    // The subfolder is not created here, and the client does not create it either.
    engine::FileAnalyticsClient client((folder / "missing").string());
    client.Initialize();
    client.Design("a");
    // One problem for two failed writes, plus an Info line for both events, makes three entries.
    EXPECT_EQ(log.Problems().size(), 1u);
    EXPECT_EQ(log.Entries().size(), 3u);
}

// ---- audio -------------------------------------------------------------------

class DeviceAudioTest : public ::testing::Test {
protected:
    // With the default step, ten frames are one second of unscaled time.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(dt);
        }
    }
    // The clip has a name and a length but no samples, which is enough for a device that times
    // voices without making sound.
    engine::AudioSource* MakeSource(float length, bool loop) {
        auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
        source->SetClip(std::make_shared<engine::AudioClip>("typing", length));
        source->SetLoop(loop);
        return source;
    }
    engine::Runtime rt;
};

TEST_F(DeviceAudioTest, ASourcePlaysUntilItsClipHasPassedInUnscaledTime) {
    engine::AudioSource* source = MakeSource(1.0f, false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // Slowing the game does not slow the sound.
    engine::Time::SetTimeScale(0.25f);
    // Five frames are 0.5 seconds unscaled. Scaled time would be at 0.125 here.
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    Frames(4);
    EXPECT_TRUE(source->isPlaying());
    // Two frames bring the total to 1.1 seconds. Stopping at ten would leave the result to float
    // rounding, since the sum lands right at the clip's end.
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(DeviceAudioTest, ALoopingSourceKeepsPlayingAndWrapsItsTime) {
    engine::AudioSource* source = MakeSource(0.5f, true);
    source->Play();
    // 0.7 seconds into a 0.5 second loop leaves 0.2 in the second pass.
    Frames(7);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    // Turning looping off lets the pass under way finish.
    source->SetLoop(false);
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    // The total is now 1.1 seconds, past the end of the second pass at 1.0.
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(DeviceAudioTest, TheSilentDeviceKeepsNoRecordUnlessAsked) {
    // The runtime's own device: a headless session plays for hours on it.
    auto& audio =
        dynamic_cast<engine::SilentAudioDevice&>(rt.GetService<engine::Devices>().audio());
    engine::AudioSource* source = MakeSource(0.05f, false);
    // A 0.05 second clip is over within one 0.1 second frame, so the count of playing voices is
    // back to zero after the last round.
    for (int i = 0; i < 50; ++i) {
        source->Play();
        Frames(1);
    }
    EXPECT_TRUE(audio.played().empty());
    EXPECT_EQ(audio.playingCount(), 0);
    // Recording starts with the next Play; the fifty earlier ones are not added.
    audio.SetRecording(true);
    source->Play();
    EXPECT_EQ(audio.played(), std::vector<std::string>{"typing"});
}

TEST_F(DeviceAudioTest, ADeferredClipRendersOnceWhenItsSamplesAreFirstRead) {
    int renders = 0;
    // A row gives the promised frame count, the sample rate, the number of samples the renderer
    // really returns, and the expected length. 4410 frames at 44100 per second are 0.1 seconds; no
    // frames or no rate means length 0.
    struct Case {
        std::size_t frames;
        int rate;
        std::size_t made;
        float length;
    };
    // What the renderer makes is fitted to the promised count, so the length
    // known before rendering stays true after it.
    const Case cases[] = {
        {4410, 44100, 4410, 0.1f}, {4410, 44100, 100, 0.1f}, {4410, 44100, 9000, 0.1f},
        {0, 44100, 10, 0.0f},      {4410, 0, 10, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " at " << c.rate << ", made " << c.made);
        renders = 0;
        auto clip = std::make_shared<const engine::AudioClip>(
            "step", c.frames, c.rate, [&renders, made = c.made] {
                ++renders;
                return std::vector<float>(made, 0.5f);
            });
        EXPECT_FLOAT_EQ(clip->length(), c.length);
        engine::AudioSource* source = MakeSource(1.0f, false);
        source->SetClip(std::const_pointer_cast<engine::AudioClip>(clip));
        // The runtime's silent device times the voice from the length alone.
        source->Play();
        // After 0.01 seconds the 0.1 second clips are still playing and the empty ones are over.
        Frames(1, 0.01f);
        EXPECT_EQ(source->isPlaying(), c.length > 0.02f);
        EXPECT_EQ(renders, 0);
        // Of the two misfits, 100 samples are filled up to 4410 and 9000 are cut to 4410. A rate
        // of 0 gives no samples, whatever was promised.
        EXPECT_EQ(clip->samples().size(), c.rate > 0 ? c.frames : 0u);
        // A second read, so that the count below shows the samples were kept.
        clip->samples();
        // An empty clip does not call the renderer at all, yet it counts as rendered.
        EXPECT_EQ(renders, c.frames > 0 && c.rate > 0 ? 1 : 0);
        EXPECT_TRUE(clip->rendered());
        if (!clip->samples().empty()) {
            EXPECT_EQ(clip->samples().front(), 0.5f);
            // The fill is silence: with 100 samples made, the last of the 4410 is 0.
            EXPECT_EQ(clip->samples().back(), c.made >= c.frames ? 0.5f : 0.0f);
        }
    }
}

TEST_F(DeviceAudioTest, StopDisableAndDestroyEndTheVoice) {
    // The new device takes its time from the runtime and, with true, records from the start. It is
    // installed before the source first plays, so the voices below run on it.
    auto& audio =
        rt.GetService<engine::Devices>().Install<engine::SilentAudioDevice>(&rt.time(), true);
    engine::AudioSource* source = MakeSource(10.0f, false);
    source->Play();
    EXPECT_EQ(audio.playingCount(), 1);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio.playingCount(), 0);

    source->Play();
    // Switching the object off ends the voice at once; no frame runs before the check.
    source->gameObject()->SetActive(false);
    EXPECT_EQ(audio.playingCount(), 0);
    source->gameObject()->SetActive(true);

    source->Play();
    source->SetVolume(0.25f);
    EXPECT_EQ(audio.playingCount(), 1);
    engine::Destroy(source->gameObject());
    // The destroyed object's voice is checked after a frame has run, and the source pointer is not
    // used again.
    Frames(1);
    EXPECT_EQ(audio.playingCount(), 0);
    // One record for each Play call. Switching the object back on and changing the volume add
    // none.
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"typing", "typing", "typing"}));
}

TEST_F(DeviceAudioTest, PlayingWithoutAClipOrWhileDisabledWarns) {
    engine::LogCapture log;
    auto* source = engine::GameObject::Create("mute")->AddComponent<engine::AudioSource>();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // With a clip in place, being disabled is the one reason left for the second refusal.
    source->SetClip(std::make_shared<engine::AudioClip>("beep", 1.0f));
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(
        log.Entries(),
        (std::vector<engine::LogEntry>{
            {engine::LogLevel::Warning, "AudioSource on \"mute\": no clip to play"},
            {engine::LogLevel::Warning, "AudioSource on \"mute\": cannot play while disabled"}}));
}

TEST_F(DeviceAudioTest, TheDeviceKeepsVolumesAndAMasterVolume) {
    // This device is not installed anywhere. Its voices still end as frames pass because it reads
    // the runtime's time.
    engine::SilentAudioDevice audio(&rt.time());
    const auto clip = std::make_shared<engine::AudioClip>("step", 0.2f);
    const engine::VoiceId a = audio.Play(clip, 0.5f, false);
    // A volume above 1 is clamped, so 3.0 reads back as 1.0.
    const engine::VoiceId b = audio.Play(clip, 3.0f, true);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio.Volume(a), 0.5f);
    EXPECT_EQ(audio.Volume(b), 1.0f);
    audio.SetMasterVolume(0.0f);
    EXPECT_EQ(audio.masterVolume(), 0.0f);
    // Voice id 0 stands for no voice, which is what a null clip gets.
    EXPECT_EQ(audio.Play(nullptr, 1.0f, false), 0u);
    // 0.3 seconds outlast the 0.2 second clip. The looping voice goes on, even with the master
    // volume at 0.
    Frames(3);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    EXPECT_EQ(audio.playingCount(), 1);
}

// ---- the holder --------------------------------------------------------------

TEST(DeviceServicesTest, DefaultsAreSafeAndFakesCanBeInstalled) {
    engine::Runtime rt;
    engine::Devices& devices = rt.GetService<engine::Devices>();
    // A pointer cast gives null for any other type, so these lines pin down which implementation a
    // new runtime starts with.
    EXPECT_NE(dynamic_cast<engine::MemorySettingsStore*>(&devices.settings()), nullptr);
    EXPECT_NE(dynamic_cast<engine::DesktopHaptics*>(&devices.haptics()), nullptr);
    EXPECT_NE(dynamic_cast<engine::LogAnalyticsClient*>(&devices.analytics()), nullptr);
    EXPECT_NE(dynamic_cast<engine::SystemBrowser*>(&devices.browser()), nullptr);
    EXPECT_NE(dynamic_cast<engine::SilentAudioDevice*>(&devices.audio()), nullptr);

    // Install picks the slot from the type and returns the new device under that type. The calls
    // below go through the holder and are checked through these references, which shows both lead
    // to the same object.
    auto& haptics = devices.Install<engine::FakeHaptics>();
    auto& analytics = devices.Install<engine::FakeAnalyticsClient>();
    auto& browser = devices.Install<engine::FakeBrowser>();
    devices.haptics().Medium();
    devices.analytics().Design("upgrade_count_2");
    devices.browser().OpenUrl("https://example.com");
    EXPECT_EQ(haptics.calls(), (std::vector<engine::HapticKind>{engine::HapticKind::Medium}));
    EXPECT_EQ(analytics.Lines(),
              (std::vector<std::string>{R"({"type":"design","id":"upgrade_count_2"})"}));
    EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://example.com"}));

    // Null brings the default back, so the accessor still has a device to return.
    devices.SetHaptics(nullptr);
    EXPECT_NE(dynamic_cast<engine::DesktopHaptics*>(&devices.haptics()), nullptr);
}

}  // namespace

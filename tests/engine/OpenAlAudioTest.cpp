// The OpenAL output, where the build has it. Run against OpenAL's silent
// backend so no sound card is needed; skipped where no output opens at all.
#ifdef PULLRUN_OPENAL
#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/OpenAlAudioDevice.h"

namespace {

std::unique_ptr<engine::audio::OpenAlAudioDevice> OpenQuietly() {
#ifndef __EMSCRIPTEN__
    setenv("ALSOFT_DRIVERS", "null", 0);
#endif
    engine::LogCapture log;
    return engine::audio::OpenAlAudioDevice::Open();
}

TEST(OpenAlAudio, PlaysStopsMutesAndMakesRoomForNewVoices) {
    auto device = OpenQuietly();
    if (!device) {
        GTEST_SKIP() << "no OpenAL output opens on this machine";
    }
    // Ten seconds of a quiet tone: still playing whenever the test looks.
    std::vector<float> samples(441000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = (i / 50) % 2 == 0 ? 0.1f : -0.1f;
    }
    const auto clip = std::make_shared<engine::AudioClip>("tone", samples, 44100);
    const engine::VoiceId a = device->Play(clip, 0.5f, false, 1.5f);
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(device->IsPlaying(a));
    device->Stop(a);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_EQ(device->Position(a), 0.0f);

    device->SetMasterVolume(0.0f);
    ALfloat gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    EXPECT_EQ(device->masterVolume(), 0.0f);
    device->SetMasterVolume(1.0f);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 1.0f);
    // Suspended, the output is silent whatever the sound switch says, and comes
    // back at the switch's volume.
    device->SetSuspended(true);
    device->SetMasterVolume(0.7f);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    device->SetSuspended(false);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.7f);
    device->SetMasterVolume(1.0f);

    // A clip with a length but no samples has nothing to play.
    EXPECT_EQ(device->Play(std::make_shared<engine::AudioClip>("timing", 1.0f), 1.0f, false), 0u);
    EXPECT_EQ(device->Play(nullptr, 1.0f, false), 0u);

    // A clip made in pieces that take longer than a call's share: nothing plays
    // until it is made, and each call takes it further.
    int made = 0;
    auto inPieces = [&made](const char* name) {
        return std::make_shared<engine::AudioClip>(
            name, 4410, 44100, engine::AudioClip::RenderPiece([&made](std::vector<float>& out) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (++made < 6) {
                    return false;
                }
                out.assign(4410, 0.1f);
                return true;
            }));
    };
    const auto slow = inPieces("slow");
    EXPECT_EQ(device->Play(slow, 1.0f, true), 0u);
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 6);
    engine::VoiceId music = 0;
    for (int call = 0; call < 6 && music == 0; ++call) {
        music = device->Play(slow, 1.0f, true);
    }
    EXPECT_NE(music, 0u);
    EXPECT_TRUE(device->IsPlaying(music));
    device->Stop(music);
    // Readied the same way, a share a call, it plays at its first ask.
    made = 0;
    const auto readied = inPieces("readied");
    device->Prepare(readied);
    EXPECT_FALSE(readied->rendered());
    for (int call = 0; call < 6 && !readied->rendered(); ++call) {
        device->Prepare(readied);
    }
    EXPECT_TRUE(readied->rendered());
    music = device->Play(readied, 1.0f, true);
    EXPECT_NE(music, 0u);
    device->Stop(music);

    // More voices than it holds: the oldest make way, the newest all play.
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < engine::audio::OpenAlAudioDevice::kMaxVoices + 8; ++i) {
        voices.push_back(device->Play(clip, 0.1f, true));
        ASSERT_NE(voices.back(), 0u) << i;
    }
    int playing = 0;
    for (engine::VoiceId v : voices) {
        playing += device->IsPlaying(v);
    }
    EXPECT_EQ(playing, engine::audio::OpenAlAudioDevice::kMaxVoices);
    EXPECT_FALSE(device->IsPlaying(voices.front()));
    EXPECT_TRUE(device->IsPlaying(voices.back()));
}

}  // namespace
#endif

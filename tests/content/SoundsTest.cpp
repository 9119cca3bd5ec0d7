#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "gameplay/GameSounds.h"

namespace {

std::shared_ptr<engine::AudioClip> Load(engine::Runtime& rt, const char* path) {
    return rt.GetService<engine::Resources>().Load<engine::AudioClip>(path);
}

// Zero crossings per second between two times: twice the pitch of a plain tone.
double CrossingRate(const engine::AudioClip& clip, double from, double to) {
    const std::vector<float>& s = clip.samples();
    const auto a = static_cast<std::size_t>(from * clip.sampleRate());
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * clip.sampleRate()));
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i) {
        n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    }
    return n / (to - from);
}

TEST(GameSounds, EveryClipIsRegisteredWithItsLengthAndIsCleanSound) {
    struct Case {
        const char* path;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {Sounds::Footstep, 0.15f, 0.4f},
        {Sounds::Coin, 0.2f, 0.6f},
        {Sounds::RewardLine, 0.5f, 1.5f},
        {Sounds::SpeedUp, 0.4f, 1.2f},
        {Sounds::Upgrade, 0.4f, 1.2f},
        {Sounds::Button, 0.03f, 0.15f},
        {Sounds::Refused, 0.15f, 0.4f},
        {Sounds::LevelComplete, 1.0f, 2.5f},
        {Sounds::RunFailed, 1.0f, 2.5f},
        // The type-out effect stretches its speed over this clip: long enough to
        // read a line.
        {Sounds::Typing, 2.0f, 3.0f},
    };
    engine::Runtime rt;
    content::RegisterSounds(rt.GetService<engine::Resources>());
    ASSERT_EQ(content::SoundDefs().size(), std::size(cases));
    EXPECT_EQ(engine::SilentAudioDevice().Length(nullptr), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto clip = Load(rt, c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.path);
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->samples().size()) / 44100.0f);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        float peak = 0.0f;
        double sum = 0.0;
        for (float v : clip->samples()) {
            peak = std::max(peak, std::abs(v));
            sum += v;
        }
        // Loud enough to hear, never clipping, no offset, no click at either end.
        EXPECT_GE(peak, 0.3f);
        EXPECT_LE(peak, 0.95f);
        EXPECT_LT(std::abs(sum / static_cast<double>(clip->samples().size())), 1e-4);
        EXPECT_EQ(clip->samples().front(), 0.0f);
        EXPECT_LT(std::abs(clip->samples().back()), 1e-3f);
        // One rendering, shared; the audio service reports its length.
        EXPECT_EQ(clip, Load(rt, c.path));
        EXPECT_EQ(engine::SilentAudioDevice().Length(clip.get()), clip->length());
    }
}

TEST(GameSounds, TheClipsHaveTheShapeOfWhatTheyStandFor) {
    engine::Runtime rt;
    content::RegisterSounds(rt.GetService<engine::Resources>());
    // Pitch rises or falls between two stretches of the clip, seconds.
    struct Contour {
        const char* path;
        double a0, a1, b0, b1;
        bool rises;
    };
    const Contour contours[] = {
        {Sounds::Coin, 0.005, 0.06, 0.08, 0.2, true},         // B5 up to E6
        {Sounds::SpeedUp, 0.02, 0.2, 0.45, 0.6, true},        // a sweep up
        {Sounds::Upgrade, 0.0, 0.06, 0.18, 0.24, true},       // an arpeggio up
        {Sounds::RunFailed, 0.05, 0.2, 1.3, 1.55, false},     // steps down
        {Sounds::RewardLine, 0.005, 0.07, 0.245, 0.5, true},  // a bell arpeggio up
    };
    for (const Contour& c : contours) {
        SCOPED_TRACE(c.path);
        const auto clip = Load(rt, c.path);
        ASSERT_NE(clip, nullptr);
        const double a = CrossingRate(*clip, c.a0, c.a1);
        const double b = CrossingRate(*clip, c.b0, c.b1);
        if (c.rises) {
            EXPECT_GT(b, a * 1.2);
        } else {
            EXPECT_LT(b, a / 1.2);
        }
    }
    // A footstep is a low thud; a button press a short high pop.
    const auto step = Load(rt, Sounds::Footstep);
    EXPECT_LT(CrossingRate(*step, 0.0, step->length()), 500.0);
    const auto button = Load(rt, Sounds::Button);
    EXPECT_GT(CrossingRate(*button, 0.0, button->length()), 1000.0);
    // Typing is separate key strikes: mostly quiet between them.
    const auto typing = Load(rt, Sounds::Typing);
    std::size_t quiet = 0;
    for (float v : typing->samples()) {
        quiet += std::abs(v) < 0.01f;
    }
    EXPECT_GT(static_cast<double>(quiet) / static_cast<double>(typing->samples().size()), 0.7);
}

TEST(GameSounds, BiggerAnimalsStepLowerAndLouder) {
    struct Case {
        float size, volume, pitch;
    };
    // Pitch 1 / sqrt(size) within [0.55, 1.2]; volume 0.35 + 0.22 size within [0.4, 1].
    const Case cases[] = {
        {1.0f, 0.57f, 1.0f}, {4.0f, 1.0f, 0.55f}, {2.25f, 0.845f, 1.0f / 1.5f}, {0.5f, 0.46f, 1.2f},
        {0.1f, 0.46f, 1.2f}, {1e9f, 1.0f, 0.55f}, {NAN, 0.57f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const FootstepVoice v = FootstepVoiceFor(c.size);
        EXPECT_NEAR(v.volume, c.volume, 1e-5f);
        EXPECT_NEAR(v.pitch, c.pitch, 1e-5f);
    }
}

}  // namespace

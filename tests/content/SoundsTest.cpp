#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/ContentNames.h"
#include "content/Music.h"
#include "content/Sounds.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/audio/Synth.h"
#include "engine/device/Devices.h"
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
    std::size_t clips = 0;
    for (const content::SoundDef& def : content::SoundDefs()) {
        clips += def.loopSeconds <= 0.0f;
    }
    ASSERT_EQ(clips, std::size(cases));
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

float Peak(const engine::AudioClip& clip) {
    float peak = 0.0f;
    for (float v : clip.samples()) {
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

// How much of a sound's energy lies in its fast changes: RMS of the first
// difference over RMS of the signal, 2 sin(pi f / rate) for a sine of f Hz. A
// square wave's harmonics push it far up.
double Brightness(const engine::AudioClip& clip) {
    const std::vector<float>& s = clip.samples();
    double d2 = 0.0, x2 = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const double d = s[i] - s[i - 1];
        d2 += d * d;
        x2 += double{s[i]} * s[i];
    }
    return std::sqrt(d2 / x2);
}

// How much of a stretch's energy lies at the top of the band: RMS of the second
// difference over RMS of the signal, (2 sin(pi f / rate))^2 for a sine of f Hz,
// about 0.2 at 3 kHz; a hiss of noise above 6 kHz drives it past 1.
double Hiss(const engine::AudioClip& clip, double from, double to) {
    const std::vector<float>& s = clip.samples();
    const auto a = static_cast<std::size_t>(from * clip.sampleRate());
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * clip.sampleRate()));
    double d2 = 0.0, x2 = 0.0;
    for (std::size_t i = a + 2; i < b; ++i) {
        const double d = double{s[i]} - 2.0 * s[i - 1] + s[i - 2];
        d2 += d * d;
        x2 += double{s[i]} * s[i];
    }
    return std::sqrt(d2 / x2);
}

// The best-distance chime sparkles with pure high pings over its top note, not a
// burst of noise.
TEST(GameSounds, TheRewardLineRingsWithoutHiss) {
    engine::Runtime rt;
    content::RegisterSounds(rt.GetService<engine::Resources>());
    const auto clip = Load(rt, Sounds::RewardLine);
    ASSERT_NE(clip, nullptr);
    EXPECT_LT(Hiss(*clip, 0.0, 0.2), 0.12);
    EXPECT_LT(Hiss(*clip, 0.2, 0.7), 0.12);
}

TEST(GameSounds, TheCoinIsAShortDullerChimeUnderTheSoftestFootstep) {
    engine::Runtime rt;
    content::RegisterSounds(rt.GetService<engine::Resources>());
    const auto coin = Load(rt, Sounds::Coin);
    const auto step = Load(rt, Sounds::Footstep);
    // No energy to speak of above a few kHz: a C6 sine alone gives 0.15.
    EXPECT_LT(Brightness(*coin), 0.25);
    // Rung out within its first half: most of it is the strike.
    const std::size_t half = coin->samples().size() / 2;
    float late = 0.0f;
    for (std::size_t i = half; i < coin->samples().size(); ++i) {
        late = std::max(late, std::abs(coin->samples()[i]));
    }
    EXPECT_LT(late, Peak(*coin) * 0.35f);
    // The quietest footstep still stands out over a coin.
    EXPECT_LT(Peak(*coin) * kCoinVolume, Peak(*step) * FootstepVoiceFor(0.0f).volume * 0.7f);
}

TEST(GameSounds, QuickCoinsClimbAScaleAndAPauseStartsItAgain) {
    engine::Runtime rt;
    engine::SilentAudioDevice& audio =
        rt.GetService<engine::Devices>().Install<engine::SilentAudioDevice>(&rt.time());
    content::RegisterSounds(rt.GetService<engine::Resources>());
    std::vector<float> pitches;
    // Three a second for three seconds, a rest of a second, two more.
    for (int i = 0; i < 11; ++i) {
        // In frames of 1/30 s: the runtime shortens long ones.
        for (int t = 0; t < (i == 9 ? 30 : 10); ++t) {
            rt.Tick(1.0f / 30.0f);
        }
        pitches.push_back(audio.Pitch(PlayCoin()));
    }
    for (std::size_t i = 1; i < pitches.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(pitches[i], 1.0f);
        EXPECT_LE(pitches[i], 2.0f);
        EXPECT_NE(pitches[i], pitches[i - 1]) << "never the same note twice running";
    }
    // Up the scale, round again at its top.
    EXPECT_LT(pitches[0], pitches[1]);
    EXPECT_LT(pitches[4], pitches[5]);
    EXPECT_EQ(pitches[6], pitches[0]);
    // After the rest it starts from the bottom.
    EXPECT_EQ(pitches[9], pitches[0]);
    EXPECT_EQ(pitches[10], pitches[1]);
}

TEST(GameSounds, TheLoopsAreSeamlessRepeatableAndUnderTheClips) {
    engine::Runtime rt;
    content::RegisterSounds(rt.GetService<engine::Resources>());
    int loops = 0;
    for (const content::SoundDef& def : content::SoundDefs()) {
        if (def.loopSeconds <= 0.0f) {
            continue;
        }
        SCOPED_TRACE(def.path);
        ++loops;
        const auto clip = Load(rt, def.path.c_str());
        ASSERT_NE(clip, nullptr);
        const std::vector<float>& s = clip->samples();
        EXPECT_EQ(clip->sampleRate(), content::kLoopRate);
        EXPECT_NEAR(clip->length(), def.loopSeconds, 1e-3f);
        EXPECT_GE(clip->length(), 8.0f);
        EXPECT_LE(clip->length(), 20.0f);
        // Audible, and with room left for the game's clips above it.
        EXPECT_GE(Peak(*clip), 0.3f);
        EXPECT_LE(Peak(*clip), 0.6f);
        // The seam is no bigger a step than the loop makes on either side of it.
        ASSERT_GT(s.size(), 400u);
        float near = 0.0f;
        for (std::size_t i = 1; i < 200; ++i) {
            near = std::max(
                {near, std::abs(s[i] - s[i - 1]), std::abs(s[s.size() - i] - s[s.size() - i - 1])});
        }
        EXPECT_LE(std::abs(s.front() - s.back()), near * 1.5f + 1e-4f);
        // No offset to thump when it starts.
        double sum = 0.0;
        for (float v : s) {
            sum += v;
        }
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 1e-3);
        // Made from the recipe alone: the same every time.
        EXPECT_EQ(engine::audio::SynthesizeLoop(def.effect, def.loopSeconds, def.rate), s);
    }
    EXPECT_EQ(loops, 2 + static_cast<int>(std::size(content::kAmbienceKinds)));
    // Two tunes, not one.
    EXPECT_NE(Load(rt, Sounds::MusicHome)->samples(), Load(rt, Sounds::MusicRun)->samples());
}

TEST(GameSounds, EverySceneryHasItsAmbience) {
    for (std::string_view block : content::names::kMapBlocks) {
        EXPECT_TRUE(content::AmbienceFor(block).has_value()) << block;
    }
    EXPECT_FALSE(content::AmbienceFor("Block_Nowhere").has_value());
    EXPECT_EQ(content::AmbiencePath(content::AmbienceKind::Cold), "Sounds/AmbienceCold");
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

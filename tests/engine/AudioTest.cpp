#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/MixBudget.h"
#include "engine/audio/MixingAudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"
#include "engine/device/Audio.h"

namespace {

using engine::AudioClip;
using engine::audio::Effect;
using engine::audio::MixingAudioDevice;
using engine::audio::Tone;
using engine::audio::Wave;

// Every voice sounds at the game's overall level while the mix is within its budget.
constexpr float kGain = engine::audio::MixBudget::kMasterGain;

int ZeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    }
    return n;
}

// Mean change from one sample to the next over the mean level.
double Roughness(const std::vector<float>& s) {
    double change = 0.0, level = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        change += std::abs(s[i] - s[i - 1]);
        level += std::abs(s[i]);
    }
    return level > 0.0 ? change / level : 0.0;
}

// ---- synthesiser -------------------------------------------------------------

TEST(Synth, AToneRendersItsLengthAtItsPitchWithinThePeakAndWithoutOffset) {
    Effect e;
    Tone t;
    t.wave = Wave::Square;
    t.freq = 100.0f;
    t.attack = 0.01f;
    t.hold = 0.49f;
    t.decay = 0.5f;
    e.tones = {t};
    e.tail = 0.0f;
    e.peak = 0.5f;
    // 1 s at 8000 Hz.
    const std::vector<float> s = engine::audio::Synthesize(e, 8000);
    ASSERT_EQ(s.size(), 8000u);
    EXPECT_FLOAT_EQ(engine::audio::EffectLength(e), 1.0f);
    float peak = 0.0f;
    for (float v : s) {
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_FLOAT_EQ(peak, 0.5f);
    EXPECT_NEAR(std::accumulate(s.begin(), s.end(), 0.0) / 8000.0, 0.0, 1e-6);
    // Silent at both ends, so it starts and stops without a click.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-6f);
    // 100 Hz crosses zero 200 times a second: 80 in the held 0.4 s from 0.05 s.
    EXPECT_NEAR(ZeroCrossings(s, 400, 3600), 80, 2);
}

TEST(Synth, GlidesFiltersAndNoiseAreDeterministicAndFollowTheirSettings) {
    Effect rise;
    Tone t;
    t.freq = 200.0f;
    t.freqEnd = 800.0f;
    t.hold = 1.0f;
    t.decay = 0.0f;
    rise.tones = {t};
    const std::vector<float> s = engine::audio::Synthesize(rise, 8000);
    // A glide from 200 to 800 Hz: the last tenth crosses zero about four times
    // as often as the first.
    const int early = ZeroCrossings(s, 100, 900);
    const int late = ZeroCrossings(s, 7100, 7900);
    EXPECT_NEAR(early, 2 * 0.1 * 200 * std::pow(4.0, 0.0625), 4);
    EXPECT_NEAR(late, 2 * 0.1 * 200 * std::pow(4.0, 0.9375), 8);

    Effect noise;
    Tone n;
    n.wave = Wave::Noise;
    n.hold = 0.2f;
    noise.tones = {n};
    const std::vector<float> a = engine::audio::Synthesize(noise, 8000);
    EXPECT_EQ(a, engine::audio::Synthesize(noise, 8000));
    noise.seed = 2;
    EXPECT_NE(a, engine::audio::Synthesize(noise, 8000));
    // White noise changes by about 1.4 times its level from sample to sample; a
    // 200 Hz low-pass smooths that to about a third of it.
    noise.tones[0].lowPass = 200.0f;
    const std::vector<float> dark = engine::audio::Synthesize(noise, 8000);
    EXPECT_GT(Roughness(a), 1.2);
    EXPECT_LT(Roughness(dark), 0.6);

    EXPECT_TRUE(engine::audio::Synthesize(noise, 999).empty());
    EXPECT_TRUE(engine::audio::Synthesize(Effect{}, 8000).empty());
}

// ---- WAV ---------------------------------------------------------------------

TEST(Synth, ALoopBringsWhatRingsPastItsEndBackAtItsStart) {
    engine::audio::Effect e;
    Tone t;
    t.wave = Wave::Sine;
    t.freq = 441.0f;
    t.start = 0.95f;
    t.attack = 0.001f;
    t.hold = 0.1f;
    t.decay = 0.0f;
    e.tones = {t};
    e.peak = 0.5f;
    const std::vector<float> loop = engine::audio::SynthesizeLoop(e, 1.0f, 8000);
    ASSERT_EQ(loop.size(), 8000u);
    auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0.0f;
        for (std::size_t i = from; i < to; ++i) {
            peak = std::max(peak, std::abs(loop[i]));
        }
        return peak;
    };
    // Silent in the middle; the tone at the end and again, wrapped, at the start.
    EXPECT_LT(loudest(1000, 7000), 0.01f);
    EXPECT_NEAR(loudest(7700, 8000), 0.5f, 0.02f);
    EXPECT_NEAR(loudest(0, 350), 0.5f, 0.02f);
    EXPECT_LT(loudest(500, 1000), 0.01f);
    EXPECT_TRUE(engine::audio::SynthesizeLoop(e, 0.0f, 8000).empty());
    EXPECT_TRUE(engine::audio::SynthesizeLoop(e, 1.0f, 10).empty());
}

TEST(MixBudget, TheLoudestTheVoicesCouldReachStaysUnderTheHeadroom) {
    using engine::audio::MixBudget;
    struct Case {
        float reach, loudest;
    };
    constexpr float g = MixBudget::kMasterGain;
    const Case cases[] = {
        {0.0f, 0.0f},
        {1.0f, g},
        // Right at the headroom: still untouched.
        {MixBudget::kHeadroom / g, MixBudget::kHeadroom},
        // Past it: scaled so the sum meets it exactly.
        {2.0f, MixBudget::kHeadroom},
        {40.0f, MixBudget::kHeadroom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reach);
        EXPECT_NEAR(c.reach * MixBudget::ScaleFor(c.reach), c.loudest, 1e-5f);
    }
    // Nonsense reaches leave the level alone.
    EXPECT_EQ(MixBudget::ScaleFor(NAN), g);
    EXPECT_EQ(MixBudget::ScaleFor(-3.0f), g);
    const engine::AudioClip clip("c", {0.1f, -0.6f, NAN, 0.3f}, 8000);
    EXPECT_FLOAT_EQ(MixBudget::PeakOf(clip), 0.6f);
}

TEST(Wav, EncodesAMono16BitFileWithTheHeaderWorkedOutByHand) {
    const std::string b = engine::audio::EncodeWav({0.0f, 0.5f, -1.0f, 2.0f}, 8000);
    ASSERT_EQ(b.size(), 52u);
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 44u);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);  // PCM
    EXPECT_EQ(u16(22), 1u);  // mono
    EXPECT_EQ(u32(24), 8000u);
    EXPECT_EQ(u32(28), 16000u);
    EXPECT_EQ(u16(32), 2u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 8u);
    // 0.5 * 32767 rounds to 16384; 2 is clamped to full scale.
    EXPECT_EQ(u16(44), 0u);
    EXPECT_EQ(u16(46), 16384u);
    EXPECT_EQ(u16(48), 0x10000u - 32767u);
    EXPECT_EQ(u16(50), 32767u);

    engine::audio::WavData wav;
    ASSERT_TRUE(engine::audio::DecodeWav(b, wav));
    EXPECT_EQ(wav.sampleRate, 8000);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    ASSERT_EQ(wav.samples.size(), 4u);
    EXPECT_NEAR(wav.samples[1], 0.5f, 1e-4f);
    EXPECT_NEAR(wav.samples[2], -1.0f, 1e-4f);
}

TEST(Wav, RejectsWhatIsNotAPcmFile) {
    const std::string good = engine::audio::EncodeWav({0.1f, 0.2f}, 8000);
    std::string compressed = good;
    compressed[20] = 3;
    const std::string cases[] = {
        "",
        "RIFF",
        "RIFX" + good.substr(4),
        good.substr(0, 30),  // ends inside the format chunk
        good.substr(0, 46),  // the data chunk claims more than the file holds
        compressed,
    };
    engine::audio::WavData wav;
    wav.sampleRate = 7;
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(engine::audio::DecodeWav(bytes, wav)) << bytes.size();
    }
    EXPECT_EQ(wav.sampleRate, 7);
}

// ---- the silent device's pitch -------------------------------------------------

TEST(SilentAudio, APitchShortensTheVoiceAndPositionsCountInClipSeconds) {
    engine::TimeState time;
    engine::SilentAudioDevice audio(&time);
    const auto clip = std::make_shared<AudioClip>("c", 1.0f);
    const engine::VoiceId fast = audio.Play(clip, 1.0f, false, 2.0f);
    const engine::VoiceId slow = audio.Play(clip, 1.0f, false, 0.5f);
    const engine::VoiceId wild = audio.Play(clip, 1.0f, false, 100.0f);
    EXPECT_EQ(audio.Pitch(wild), engine::AudioDevice::kMaxPitch);
    time.unscaledTime = 0.2;
    EXPECT_NEAR(audio.Position(fast), 0.4f, 1e-5f);
    EXPECT_NEAR(audio.Position(slow), 0.1f, 1e-5f);
    time.unscaledTime = 0.51;
    EXPECT_FALSE(audio.IsPlaying(fast));
    EXPECT_TRUE(audio.IsPlaying(slow));
    time.unscaledTime = 1.99;
    EXPECT_TRUE(audio.IsPlaying(slow));
    time.unscaledTime = 2.01;
    EXPECT_FALSE(audio.IsPlaying(slow));
}

TEST(AudioClipTest, ALengthFollowsFromTheSamples) {
    EXPECT_FLOAT_EQ(AudioClip("a", std::vector<float>(300, 0.0f), 1200).length(), 0.25f);
    const AudioClip bad("b", std::vector<float>(300, 0.0f), 0);
    EXPECT_EQ(bad.length(), 0.0f);
    EXPECT_TRUE(bad.samples().empty());
    EXPECT_EQ(AudioClip("c", -1.0f).length(), 0.0f);
}

TEST(AudioClipTest, AClipMadeInPiecesGrowsAPieceACallAndEndsAsOneMadeAtOnce) {
    Effect e;
    for (int i = 0; i < 4; ++i) {
        e.tones.push_back(engine::audio::MakeTone(engine::audio::Wave::Noise, 0.2f * i,
                                                  300.0f + 50.0f * i, 0.01f, 0.05f, 0.4f, 0.5f));
    }
    const std::vector<float> whole = engine::audio::SynthesizeLoop(e, 0.7f, 8000);
    ASSERT_FALSE(whole.empty());
    auto job = std::make_shared<engine::audio::SynthJob>(e, 8000, 0.7f);
    int pieces = 0;
    const AudioClip clip("loop", whole.size(), 8000,
                         AudioClip::RenderPiece([job, &pieces](std::vector<float>& out) {
                             ++pieces;
                             if (job->Step()) {
                                 return false;
                             }
                             out = job->Finish();
                             return true;
                         }));
    // No time to spare: one piece a call, a tone each, then the finish.
    EXPECT_FALSE(clip.RenderFor(0.0));
    EXPECT_FALSE(clip.rendered());
    EXPECT_EQ(pieces, 1);
    EXPECT_FALSE(clip.RenderFor(0.0));
    EXPECT_EQ(pieces, 2);
    // Asking for the samples makes the rest at once.
    EXPECT_EQ(clip.samples(), whole);
    EXPECT_TRUE(clip.rendered());
    EXPECT_EQ(pieces, 5);
    EXPECT_TRUE(clip.RenderFor(0.0));
    EXPECT_EQ(pieces, 5);

    // A clip made all at once is made whole, whatever the time given.
    const AudioClip once("once", 100, 8000, [] { return std::vector<float>(40, 0.5f); });
    EXPECT_TRUE(once.RenderFor(0.0));
    EXPECT_EQ(once.samples().size(), 100u);
}

// ---- the mixer -------------------------------------------------------------------

// A mixer at 1000 samples a second, so sample i is millisecond i.
class MixerTest : public ::testing::Test {
protected:
    void At(double seconds) { time.unscaledTime = seconds; }
    float Sample(double seconds) {
        return mixer.Track().at(static_cast<std::size_t>(seconds * 1000));
    }
    engine::TimeState time;
    MixingAudioDevice mixer{time, 1000};
};

TEST_F(MixerTest, VoicesSoundFromWhenTheyStartAtTheirVolumeAndMasterAndSilenceElsewhere) {
    // Half a second of a steady 0.8.
    const auto clip = std::make_shared<AudioClip>("c", std::vector<float>(500, 0.8f), 1000);
    At(0.1);
    const engine::VoiceId v = mixer.Play(clip, 0.5f, false);
    At(0.3);
    mixer.SetMasterVolume(0.0f);
    At(0.4);
    mixer.SetMasterVolume(1.0f);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Position(v), 0.3f, 1e-5f);
    At(0.7);
    EXPECT_FALSE(mixer.IsPlaying(v));
    ASSERT_EQ(mixer.Track().size(), 700u);
    EXPECT_EQ(Sample(0.099), 0.0f);
    EXPECT_FLOAT_EQ(Sample(0.1), 0.4f * kGain);
    EXPECT_FLOAT_EQ(Sample(0.299), 0.4f * kGain);
    // Muted at once, back at once.
    EXPECT_EQ(Sample(0.3), 0.0f);
    EXPECT_EQ(Sample(0.399), 0.0f);
    EXPECT_FLOAT_EQ(Sample(0.4), 0.4f * kGain);
    EXPECT_FLOAT_EQ(Sample(0.599), 0.4f * kGain);
    EXPECT_EQ(Sample(0.6), 0.0f);
}

TEST_F(MixerTest, VoicesAddUpAndFollowPitchLoopVolumeAndStop) {
    // A ramp 0, 0.001, 0.002, ... over 0.4 s.
    std::vector<float> ramp(400);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) * 0.001f;
    }
    const auto up = std::make_shared<AudioClip>("ramp", ramp, 1000);
    const auto flat = std::make_shared<AudioClip>("flat", std::vector<float>(1000, 0.1f), 1000);
    const engine::VoiceId fast = mixer.Play(up, 1.0f, false, 2.0f);
    const engine::VoiceId bed = mixer.Play(flat, 1.0f, true);
    At(0.1);
    // Twice as fast: 0.1 s in, the ramp is at its sample 200.
    EXPECT_NEAR(Sample(0.05), (0.1f + 0.1f) * kGain, 1e-5f);
    mixer.SetVolume(bed, 0.5f);
    At(0.3);
    EXPECT_FALSE(mixer.IsPlaying(fast));
    EXPECT_NEAR(Sample(0.15), (0.3f + 0.05f) * kGain, 1e-5f);
    EXPECT_NEAR(Sample(0.25), 0.05f * kGain, 1e-5f);
    At(1.2);
    // The looping bed wraps round and goes on.
    EXPECT_TRUE(mixer.IsPlaying(bed));
    EXPECT_NEAR(mixer.Position(bed), 0.2f, 1e-5f);
    mixer.Stop(bed);
    At(1.3);
    EXPECT_NEAR(Sample(1.1), 0.05f * kGain, 1e-5f);
    EXPECT_EQ(Sample(1.25), 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(bed));
    EXPECT_EQ(mixer.Play(nullptr, 1.0f, false), 0u);
}

TEST_F(MixerTest, ASuspendedMixerIsSilentAtOnceAndKeepsTheSoundSwitchForTheReturn) {
    const auto clip = std::make_shared<AudioClip>("c", std::vector<float>(1000, 0.5f), 1000);
    const engine::VoiceId v = mixer.Play(clip, 1.0f, false);
    At(0.2);
    mixer.SetSuspended(true);
    // The sound switch may change while suspended; it shows only once back.
    At(0.3);
    mixer.SetMasterVolume(0.5f);
    At(0.5);
    EXPECT_TRUE(mixer.suspended());
    mixer.SetSuspended(false);
    At(0.6);
    EXPECT_FALSE(mixer.suspended());
    // The voice played on unheard.
    EXPECT_NEAR(mixer.Position(v), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(Sample(0.199), 0.5f * kGain);
    EXPECT_EQ(Sample(0.2), 0.0f);
    EXPECT_EQ(Sample(0.499), 0.0f);
    EXPECT_FLOAT_EQ(Sample(0.5), 0.25f * kGain);
}

TEST_F(MixerTest, ALoopTurnedOffFinishesThePassUnderWay) {
    const auto clip = std::make_shared<AudioClip>("c", std::vector<float>(200, 0.5f), 1000);
    const engine::VoiceId v = mixer.Play(clip, 1.0f, true);
    At(0.45);
    mixer.SetLoop(v, false);
    At(0.7);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_FLOAT_EQ(Sample(0.59), 0.5f * kGain);
    EXPECT_EQ(Sample(0.61), 0.0f);
}

TEST(MixerLimit, TheTrackStopsGrowingAtItsLengthWithOneWarning) {
    engine::LogCapture log;
    engine::TimeState time;
    MixingAudioDevice mixer(time, 1000, 1.5);
    const auto clip = std::make_shared<AudioClip>("c", std::vector<float>(5000, 0.5f), 1000);
    mixer.Play(clip, 1.0f, false);
    time.unscaledTime = 1.0;
    EXPECT_EQ(mixer.Track().size(), 1000u);
    time.unscaledTime = 3.0;
    EXPECT_EQ(mixer.Track().size(), 1500u);
    time.unscaledTime = 9.0;
    EXPECT_EQ(mixer.Track().size(), 1500u);
    EXPECT_FLOAT_EQ(mixer.Track().back(), 0.5f * kGain);
    // Timing goes on as before: the clip has ended by now.
    EXPECT_EQ(mixer.Play(clip, 1.0f, false), 2u);
    EXPECT_EQ(log.Entries(),
              (std::vector<engine::LogEntry>{
                  {engine::LogLevel::Warning,
                   "MixingAudioDevice: the track is full at 1.5 s; later sound is not recorded"}}));
}

}  // namespace

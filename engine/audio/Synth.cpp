/*
 * Renders effects by adding tones into one double-precision mix, then finishing that mix as a clip
 * or a loop. A SynthJob holds the mix, the noise source and the index of the next tone; Step
 * renders one tone, and Finish runs the remaining ones before it filters, centres and scales the
 * result. Scaling comes last, so tone gains matter only relative to each other and the mix may
 * pass 1 on the way. Synthesize and SynthesizeLoop run a whole job in one call.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio {

Tone MakeTone(Wave wave, float start, float freq, float attack, float hold, float decay,
              float gain) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.freq = freq;
    t.attack = attack;
    t.hold = hold;
    t.decay = decay;
    t.gain = gain;
    return t;
}
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A small deterministic noise source (xorshift), the same on every platform.
class Noise {
public:
    // Xorshift turns zero into zero for good, so a seed of 0 is swapped for a nonzero constant.
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) * 2.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// `phase` is the place within one period, from 0 up to 1. The triangle rises from -1 at phase 0 to
// 1 at 0.5 and falls back. Noise ignores the phase and draws from the shared source, so each noise
// sample also shifts what later tones hear.
double WaveAt(Wave wave, double phase, double duty, Noise& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::Square:
            return phase < duty ? 1.0 : -1.0;
        case Wave::Saw:
            return 2.0 * phase - 1.0;
        case Wave::Noise:
            return noise.Next();
    }
    return 0.0;
}

// The coefficient of a one-pole low-pass with corner `hz`.
double LowPassAlpha(double hz, double rate) {
    const double x = kTwoPi * hz / rate;
    return x / (x + 1.0);
}

// x to the power of the decay curve, with the common curves done by multiplying.
double Shape(double x, double curve) {
    if (curve == 1.0) {
        return x;
    }
    if (curve == 2.0) {
        return x * x;
    }
    if (curve == 3.0) {
        return x * x * x;
    }
    if (curve == 2.5) {
        return x * x * std::sqrt(x);
    }
    if (curve == 1.5) {
        return x * std::sqrt(x);
    }
    return std::pow(x, curve);
}

// Adds to `mix` without clearing it, so earlier tones stay. A tone without length or without a
// positive frequency, noise included, is skipped, which also keeps zero out of the divisions by
// `f0` and `samplesLong`.
void RenderTone(const Tone& tone, int rate, Noise& noise, std::vector<double>& mix) {
    const double length = tone.length();
    if (length <= 0.0 || tone.freq <= 0.0f) {
        return;
    }
    const auto first = static_cast<std::size_t>(std::lround(std::max(0.0f, tone.start) * rate));
    const auto count = static_cast<std::size_t>(std::ceil(length * rate));
    const double f0 = tone.freq;
    const double f1 = tone.freqEnd > 0.0f ? tone.freqEnd : tone.freq;
    const double lp0 = tone.lowPass;
    const double lp1 = tone.lowPassEnd > 0.0f ? tone.lowPassEnd : tone.lowPass;
    const double duty = std::clamp(double{tone.duty}, 0.05, 0.95);
    const double hpAlpha = tone.highPass > 0.0f ? 1.0 / (1.0 + kTwoPi * tone.highPass / rate) : 0.0;
    const double curve = std::max(0.1, double{tone.curve});
    // The glides are exponential: one factor per sample instead of a power each.
    const double samplesLong = length * rate;
    // From 400 Hz to 100 Hz over 100 samples the factor is 0.25^(1/100), about 0.986, so the tone
    // passes 200 Hz at sample 50.
    const double fStep = std::pow(f1 / f0, 1.0 / samplesLong);
    const double lpStep = lp0 > 0.0 ? std::pow(lp1 / lp0, 1.0 / samplesLong) : 1.0;
    const double attackEnd = tone.attack;
    const double holdEnd = attackEnd + tone.hold;
    double glide = f0, corner = lp0;
    double phase = 0.0, low = 0.0, hpIn = 0.0, hpOut = 0.0;
    // Start and length are rounded separately, so their sum can run past the mix; the second test
    // stops there.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double f = glide;
        glide *= fStep;
        if (tone.vibratoHz > 0.0f) {
            // Bends only this sample's frequency; `glide` stays untouched, so the vibrato does not
            // build up in it.
            f *= 1.0 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        }
        double s = WaveAt(tone.wave, phase, duty, noise);
        phase += f / rate;
        // Floor rather than subtracting 1, since a step can span more than one period or go
        // backwards under deep vibrato.
        phase -= std::floor(phase);
        if (lp0 > 0.0) {
            // The corner in use is held below half the sample rate, while `corner` itself glides
            // on unclamped and so keeps its timing.
            low += LowPassAlpha(std::min(corner, rate * 0.45), rate) * (s - low);
            corner *= lpStep;
            s = low;
        }
        if (hpAlpha > 0.0) {
            hpOut = hpAlpha * (hpOut + s - hpIn);
            hpIn = s;
            s = hpOut;
        }
        double env;
        // With no attack this branch is never taken, so the division by `attackEnd` cannot meet
        // zero.
        if (t < attackEnd) {
            env = t / attackEnd;
        } else if (t < holdEnd) {
            env = 1.0;
        } else if (tone.decay <= 0.0f || t - holdEnd >= tone.decay) {
            // The sample count is rounded up, so the last sample may lie past the decay; Shape
            // would then get a negative base, which has no real root.
            env = 0.0;
        } else {
            // With attack 0.01, hold 0.02, decay 0.1 and curve 2, t = 0.08 is halfway down the
            // decay: 0.5 squared gives a level of 0.25.
            env = Shape(1.0 - (t - holdEnd) / tone.decay, curve);
        }
        mix[first + i] += s * env * tone.gain;
    }
}

}  // namespace

float EffectLength(const Effect& effect) {
    float end = 0.0f;
    for (const Tone& tone : effect.tones) {
        // A negative start counts as 0 here just as in RenderTone, so the length matches what is
        // rendered.
        end = std::max(end, std::max(0.0f, tone.start) + tone.length());
    }
    return end > 0.0f ? end + std::max(0.0f, effect.tail) : 0.0f;
}

std::size_t EffectFrames(const Effect& effect, int sampleRate) {
    if (sampleRate < 1000) {
        return 0;
    }
    return static_cast<std::size_t>(std::ceil(double{EffectLength(effect)} * sampleRate));
}

namespace {

// A 20 Hz high-pass removes the offset that glides and filters leave; then fades
// of 3 ms at both ends, and what is left of the offset taken out under the same
// fades so the clip's mean is exactly zero.
std::vector<float> FinishClip(std::vector<double>& mix, float effectPeak, int sampleRate) {
    if (mix.empty()) {
        return {};
    }
    const double a = 1.0 / (1.0 + kTwoPi * 20.0 / sampleRate);
    double in = 0.0, out = 0.0;
    for (double& s : mix) {
        out = a * (out + s - in);
        in = s;
        s = out;
    }
    // Half the size at most, so the two fades never overlap: four samples get the gains 0, 0.5,
    // 0.5, 0.
    const std::size_t fade = std::min(mix.size() / 2, static_cast<std::size_t>(sampleRate * 0.003));
    auto gain = [&](std::size_t i) {
        if (i < fade) {
            return static_cast<double>(i) / static_cast<double>(fade);
        }
        if (i >= mix.size() - fade) {
            return static_cast<double>(mix.size() - 1 - i) / static_cast<double>(fade);
        }
        return 1.0;
    };
    double weighted = 0.0, weights = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        weighted += gain(i) * mix[i];
        weights += gain(i);
    }
    // Weighted by the fades because the offset is subtracted before they are applied. Samples 1,
    // 3, 1, 1 under gains 0, 0.5, 0.5, 0 give 2 / 1 = 2, and the result 0, 0.5, -0.5, 0 sums to
    // zero. Two samples have no weight at all, hence the guard.
    const double offset = weights > 0.0 ? weighted / weights : 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        mix[i] = (mix[i] - offset) * gain(i);
        loudest = std::max(loudest, std::abs(mix[i]));
    }
    const double peak = std::clamp(double{effectPeak}, 0.0, 1.0);
    const double scale = loudest > 0.0 ? peak / loudest : 0.0;
    std::vector<float> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        samples[i] = static_cast<float>(mix[i] * scale);
    }
    return samples;
}

// Folds the ringing tail back onto the start and filters round the loop, so it
// runs straight into its own beginning.
std::vector<float> FinishLoop(std::vector<double>& mix, std::size_t loop, float effectPeak,
                              int sampleRate) {
    // The modulo lets a tail span several passes: with a loop of 100, sample 230 lands on 30.
    // `loop` must be above 0, and the mix at least that long.
    for (std::size_t i = loop; i < mix.size(); ++i) {
        mix[i % loop] += mix[i];
    }
    mix.resize(loop);
    // The same 20 Hz high-pass as a clip's, run round the loop twice so it has
    // settled by the pass that is kept: the loop stays continuous at its seam.
    const double a = 1.0 / (1.0 + kTwoPi * 20.0 / sampleRate);
    // Set once, outside both passes, so the second starts from the state the first one ended in.
    double in = 0.0, out = 0.0;
    std::vector<double> filtered(loop);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < loop; ++i) {
            out = a * (out + mix[i] - in);
            in = mix[i];
            filtered[i] = out;
        }
    }
    double mean = 0.0;
    for (double v : filtered) {
        mean += v;
    }
    mean /= static_cast<double>(loop);
    double loudest = 0.0;
    for (double& v : filtered) {
        // One constant taken from every sample shifts the whole loop evenly and leaves the seam as
        // it was.
        v -= mean;
        loudest = std::max(loudest, std::abs(v));
    }
    const double peak = std::clamp(double{effectPeak}, 0.0, 1.0);
    const double scale = loudest > 0.0 ? peak / loudest : 0.0;
    std::vector<float> samples(loop);
    for (std::size_t i = 0; i < loop; ++i) {
        samples[i] = static_cast<float>(filtered[i] * scale);
    }
    return samples;
}

}  // namespace

std::size_t LoopFrames(float loopSeconds, int sampleRate) {
    // Written as a negated test so that NaN gives 0 too.
    if (sampleRate < 1000 || !(loopSeconds > 0.0f)) {
        return 0;
    }
    return static_cast<std::size_t>(std::lround(double{loopSeconds} * sampleRate));
}

struct SynthJob::State {
    Effect effect;
    int rate;
    std::size_t loop;
    Noise noise;
    std::size_t frames;
    // Made at the first tone: a loaded loop that never plays costs no memory.
    std::vector<double> mix;

    // RenderTone and the finishers get the mix only through here, so an effect without tones still
    // finishes as silence of the right length. With `frames` at 0 it stays empty.
    std::vector<double>& Mix() {
        if (mix.empty()) {
            mix.assign(frames, 0.0);
        }
        return mix;
    }
};

SynthJob::SynthJob(Effect effect, int sampleRate, float loopSeconds) {
    const std::size_t loop = LoopFrames(loopSeconds, sampleRate);
    // A loop too short to round to one sample is refused rather than rendered as a clip. `state_`
    // then stays null, which Step and Finish read as nothing to do.
    if (sampleRate < 1000 || (loopSeconds > 0.0f && loop == 0)) {
        return;
    }
    std::size_t count = EffectFrames(effect, sampleRate);
    if (loop > 0) {
        // Room for the longer of the two: the tail past the loop is needed for folding, and a
        // short effect is padded with silence.
        count = std::max(loop, count);
    }
    const std::uint32_t seed = effect.seed;
    state_ =
        std::make_unique<State>(State{std::move(effect), sampleRate, loop, Noise(seed), count, {}});
}

// Defaulted here, where State is complete, as the unique_ptr needs that to delete it.
SynthJob::~SynthJob() = default;
SynthJob::SynthJob(SynthJob&&) noexcept = default;
SynthJob& SynthJob::operator=(SynthJob&&) noexcept = default;

bool SynthJob::Step() {
    if (state_ == nullptr || next_ >= state_->effect.tones.size()) {
        return false;
    }
    // In order: the tones share one noise source.
    RenderTone(state_->effect.tones[next_++], state_->rate, state_->noise, state_->Mix());
    return true;
}

std::vector<float> SynthJob::Finish() {
    while (Step()) {
    }
    if (state_ == nullptr) {
        return {};
    }
    // Taking the state out makes a second call return nothing and frees the mix on return.
    const std::unique_ptr<State> s = std::move(state_);
    return s->loop > 0 ? FinishLoop(s->Mix(), s->loop, s->effect.peak, s->rate)
                       : FinishClip(s->Mix(), s->effect.peak, s->rate);
}

std::vector<float> Synthesize(const Effect& effect, int sampleRate) {
    return SynthJob(effect, sampleRate).Finish();
}

std::vector<float> SynthesizeLoop(const Effect& effect, float loopSeconds, int sampleRate) {
    // SynthJob takes a length of 0 as a request for a plain clip, so it has to be turned away
    // first.
    if (!(loopSeconds > 0.0f)) {
        return {};
    }
    return SynthJob(effect, sampleRate, loopSeconds).Finish();
}

}  // namespace engine::audio

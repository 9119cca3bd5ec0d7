#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::audio {

enum class Wave : std::uint8_t { Sine, Triangle, Square, Saw, Noise };

// One sounding part of an effect: a wave whose frequency glides from `freq` to
// `freqEnd` over the tone, shaped by an attack, a hold at full level and a decay
// to silence, optionally filtered. Times in seconds from the effect's start.
struct Tone {
    Wave wave = Wave::Sine;
    float start = 0.0f;
    float attack = 0.005f;
    float hold = 0.0f;
    float decay = 0.1f;
    // Decay shape: 1 is a straight fade, higher falls faster at first.
    float curve = 2.0f;
    float freq = 440.0f;
    // Frequency at the tone's end; 0 keeps `freq`. The glide is exponential, as
    // the ear hears pitch.
    float freqEnd = 0.0f;
    float gain = 1.0f;
    // Share of a square wave's period spent high.
    float duty = 0.5f;
    // Vibrato rate in Hz and depth as a share of the frequency.
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;
    // One-pole filter corners in Hz; 0 leaves the tone unfiltered. The low-pass
    // corner glides to `lowPassEnd` when that is set.
    float lowPass = 0.0f;
    float lowPassEnd = 0.0f;
    float highPass = 0.0f;

    float length() const { return attack + hold + decay; }
};

// A tone with its envelope; every other field keeps its default.
Tone MakeTone(Wave wave, float start, float freq, float attack, float hold, float decay,
              float gain);

// A sound effect as a sum of tones. The mix is freed of any DC offset, scaled so
// that its loudest sample is `peak` (never louder, so it never clips), and given
// short fades at both ends so it starts and stops without a click.
struct Effect {
    std::vector<Tone> tones;
    float peak = 0.8f;
    // Quiet time after the last tone ends, so filters settle before the fade.
    float tail = 0.01f;
    // Seeds the noise, so an effect always renders to the same samples.
    std::uint32_t seed = 1;
};

// Seconds from the effect's start to the end of its last tone, tail included.
float EffectLength(const Effect& effect);

// How many samples Synthesize makes of the effect at `sampleRate`.
std::size_t EffectFrames(const Effect& effect, int sampleRate);

// Renders mono samples in [-peak, peak] at `sampleRate` (at least 1000 Hz; lower
// gives none).
std::vector<float> Synthesize(const Effect& effect, int sampleRate);

// Renders a seamless loop `loopSeconds` long: whatever rings past the end comes
// back in at the start, as it would on the next pass, and there are no fades, so
// the end runs straight into the beginning. Scaled to the effect's peak.
std::vector<float> SynthesizeLoop(const Effect& effect, float loopSeconds, int sampleRate);
// How many samples SynthesizeLoop makes.
std::size_t LoopFrames(float loopSeconds, int sampleRate);

// Synthesize or SynthesizeLoop a tone at a time, so a long effect can be made
// over several frames; both run one through to the end.
class SynthJob {
public:
    // `loopSeconds` above 0 makes a seamless loop of that length.
    explicit SynthJob(Effect effect, int sampleRate, float loopSeconds = 0.0f);
    ~SynthJob();
    SynthJob(SynthJob&&) noexcept;
    SynthJob& operator=(SynthJob&&) noexcept;

    // Renders the next tone; false when none was left.
    bool Step();
    // Renders what is left and hands over the samples; empty after the first call.
    std::vector<float> Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
    std::size_t next_ = 0;
};

}  // namespace engine::audio

// What sound costs: making every clip of the game once (after the first frame,
// where sound is heard), and mixing a busy second of play into a recorded track.
#include <benchmark/benchmark.h>

#include "content/Sounds.h"
#include "engine/Time.h"
#include "engine/audio/MixingAudioDevice.h"
#include "engine/audio/Synth.h"

namespace {

void BM_SynthesizeGameClips(benchmark::State& state) {
    std::size_t samples = 0;
    for (auto _ : state) {
        for (const content::SoundDef& def : content::SoundDefs()) {
            auto s = engine::audio::Synthesize(def.effect, content::kSoundRate);
            samples += s.size();
            benchmark::DoNotOptimize(s.data());
        }
    }
    state.counters["samples"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesizeGameClips)->Unit(benchmark::kMillisecond);

// One second at 60 frames: a footstep and a coin every quarter second over a
// looping bed, rendered frame by frame as the game does.
void BM_MixBusySecond(benchmark::State& state) {
    const auto step = content::GameClip("Sounds/Footstep");
    const auto coin = content::GameClip("Sounds/Coin");
    const auto bed = content::GameClip("Sounds/Typing");
    for (auto _ : state) {
        engine::TimeState time;
        engine::audio::MixingAudioDevice mixer(time);
        mixer.Play(bed, 0.3f, true);
        for (int frame = 0; frame < 60; ++frame) {
            time.unscaledTime = frame / 60.0;
            if (frame % 15 == 0) {
                mixer.Play(step, 0.8f, false, 0.8f);
                mixer.Play(coin, 1.0f, false);
            }
            mixer.SetVolume(0, 1.0f);  // one render per frame, as a voice change does
        }
        time.unscaledTime = 1.0;
        benchmark::DoNotOptimize(mixer.Track().data());
    }
}
BENCHMARK(BM_MixBusySecond)->Unit(benchmark::kMillisecond);

}  // namespace

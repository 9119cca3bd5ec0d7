#include "content/Sounds.h"

#include <map>

#include "content/Music.h"
#include "engine/Resources.h"
#include "gameplay/GameSounds.h"

namespace content {
namespace {

using engine::audio::Effect;
using engine::audio::MakeTone;
using engine::audio::Tone;
using engine::audio::Wave;

// Equal-tempered notes, Hz.
constexpr float kD4 = 293.66f, kE4 = 329.63f, kF4 = 349.23f, kFs4 = 369.99f, kG4 = 392.0f;
constexpr float kC5 = 523.25f, kE5 = 659.25f, kG5 = 783.99f;
constexpr float kC6 = 1046.5f, kE6 = 1318.5f;

// A dull thud: a falling low sine for the body's weight, a burst of dark noise
// for the foot meeting the dirt and a faint high crunch. Played lower and
// louder for bigger animals.
Effect Footstep() {
    Effect e;
    Tone body = MakeTone(Wave::Sine, 0.0f, 150.0f, 0.003f, 0.01f, 0.2f, 1.0f);
    body.freqEnd = 55.0f;
    body.curve = 2.5f;
    Tone dirt = MakeTone(Wave::Noise, 0.0f, 1.0f, 0.002f, 0.0f, 0.09f, 0.7f);
    dirt.lowPass = 900.0f;
    dirt.lowPassEnd = 200.0f;
    dirt.curve = 3.0f;
    Tone crunch = MakeTone(Wave::Noise, 0.004f, 1.0f, 0.001f, 0.0f, 0.03f, 0.12f);
    crunch.highPass = 2500.0f;
    crunch.lowPass = 7000.0f;
    e.tones = {body, dirt, crunch};
    e.peak = 0.8f;
    e.seed = 11;
    return e;
}

// A soft, short chime: a rounded sine with a faint struck partial, low-passed so
// nothing in it sits above the ear's comfort. The game steps its pitch up a scale
// while coins keep coming, and plays it under the footsteps.
Effect Coin() {
    Effect e;
    Tone bell = MakeTone(Wave::Sine, 0.0f, kC6, 0.003f, 0.01f, 0.28f, 0.8f);
    bell.curve = 2.2f;
    Tone octave = MakeTone(Wave::Sine, 0.0f, kC6 * 2.0f, 0.002f, 0.0f, 0.12f, 0.14f);
    octave.curve = 2.5f;
    Tone strike = MakeTone(Wave::Sine, 0.0f, kC6 * 2.76f, 0.001f, 0.0f, 0.04f, 0.06f);
    Tone body = MakeTone(Wave::Triangle, 0.0f, kG5 / 2.0f, 0.004f, 0.0f, 0.1f, 0.15f);
    body.lowPass = 2500.0f;
    e.tones = {bell, octave, strike, body};
    e.peak = 0.35f;
    e.seed = 12;
    return e;
}

// A bright rising bell arpeggio with a sparkle of tiny high pings over its top
// note (pure tones: a burst of noise there only hisses): the best distance passed.
Effect RewardLine() {
    Effect e;
    const float notes[] = {kC5, kE5, kG5, kC6};
    for (int i = 0; i < 4; ++i) {
        const float at = 0.08f * static_cast<float>(i);
        const float ring = i == 3 ? 0.65f : 0.4f;
        e.tones.push_back(MakeTone(Wave::Sine, at, notes[i], 0.003f, 0.02f, ring, 0.6f));
        // The inharmonic partial that makes a sine sound struck, like a bell.
        e.tones.push_back(
            MakeTone(Wave::Sine, at, notes[i] * 2.76f, 0.002f, 0.0f, ring * 0.4f, 0.18f));
    }
    const float glints[] = {kC6 * 2.0f, kE6 * 2.0f, kC6 * 3.0f};
    for (int i = 0; i < 3; ++i) {
        e.tones.push_back(MakeTone(Wave::Sine, 0.27f + 0.05f * static_cast<float>(i), glints[i],
                                   0.002f, 0.0f, 0.12f, 0.07f));
    }
    e.peak = 0.7f;
    e.seed = 13;
    return e;
}

// A rising engine-like sweep over a whoosh of air that opens up: a boost.
Effect SpeedUp() {
    Effect e;
    Tone sweep = MakeTone(Wave::Saw, 0.0f, 180.0f, 0.02f, 0.4f, 0.22f, 0.45f);
    sweep.freqEnd = 900.0f;
    sweep.lowPass = 1200.0f;
    sweep.lowPassEnd = 6000.0f;
    sweep.curve = 1.2f;
    Tone fifth = sweep;
    fifth.freq = 272.0f;
    fifth.freqEnd = 1355.0f;
    fifth.gain = 0.25f;
    Tone air = MakeTone(Wave::Noise, 0.0f, 1.0f, 0.15f, 0.2f, 0.3f, 0.6f);
    air.lowPass = 400.0f;
    air.lowPassEnd = 5000.0f;
    air.curve = 1.5f;
    e.tones = {sweep, fifth, air};
    e.peak = 0.7f;
    e.seed = 14;
    return e;
}

// A quick rising square arpeggio ending on a shimmering high note: power up.
Effect Upgrade() {
    Effect e;
    const float notes[] = {kG4, kC5, kE5, kG5};
    for (int i = 0; i < 4; ++i) {
        Tone step = MakeTone(Wave::Square, 0.06f * static_cast<float>(i), notes[i], 0.003f, 0.04f,
                             0.05f, 0.4f);
        step.duty = 0.25f;
        step.lowPass = 4000.0f;
        e.tones.push_back(step);
    }
    Tone top = MakeTone(Wave::Triangle, 0.24f, kC6, 0.005f, 0.15f, 0.3f, 0.7f);
    top.vibratoHz = 7.0f;
    top.vibratoDepth = 0.01f;
    top.curve = 1.5f;
    e.tones.push_back(top);
    e.tones.push_back(MakeTone(Wave::Sine, 0.24f, kC6 * 2.0f, 0.005f, 0.08f, 0.2f, 0.15f));
    e.peak = 0.7f;
    e.seed = 15;
    return e;
}

// A short soft pop, like a plastic key.
Effect Button() {
    Effect e;
    Tone pop = MakeTone(Wave::Sine, 0.0f, 1400.0f, 0.001f, 0.0f, 0.05f, 1.0f);
    pop.freqEnd = 700.0f;
    pop.curve = 3.0f;
    Tone click = MakeTone(Wave::Triangle, 0.0f, 2800.0f, 0.0005f, 0.0f, 0.015f, 0.3f);
    e.tones = {pop, click};
    e.peak = 0.6f;
    e.seed = 16;
    return e;
}

// Two low dull buzzes close together: "no".
Effect Refused() {
    Effect e;
    for (int i = 0; i < 2; ++i) {
        Tone buzz = MakeTone(Wave::Square, 0.11f * static_cast<float>(i), 150.0f, 0.003f, 0.05f,
                             0.04f, 0.5f);
        buzz.duty = 0.4f;
        buzz.lowPass = 900.0f;
        e.tones.push_back(buzz);
    }
    e.peak = 0.5f;
    e.seed = 20;
    return e;
}

// A short fanfare: a rising run into a held major chord over a bass.
Effect LevelComplete() {
    Effect e;
    const float run[] = {kG4, kC5, kE5, kG5};
    for (int i = 0; i < 4; ++i) {
        const float at = 0.12f * static_cast<float>(i);
        Tone note = MakeTone(Wave::Square, at, run[i], 0.004f, 0.08f, 0.08f, 0.3f);
        note.lowPass = 3500.0f;
        e.tones.push_back(note);
        e.tones.push_back(MakeTone(Wave::Triangle, at, run[i], 0.004f, 0.08f, 0.1f, 0.4f));
    }
    for (float f : {kC5, kE5, kG5, kC6}) {
        Tone chord = MakeTone(Wave::Triangle, 0.5f, f, 0.01f, 0.5f, 0.7f, 0.35f);
        chord.vibratoHz = 5.0f;
        chord.vibratoDepth = 0.004f;
        chord.curve = 1.5f;
        e.tones.push_back(chord);
    }
    Tone bass = MakeTone(Wave::Square, 0.5f, kC5 / 4.0f, 0.01f, 0.5f, 0.6f, 0.25f);
    bass.lowPass = 1200.0f;
    e.tones.push_back(bass);
    e.peak = 0.8f;
    e.seed = 17;
    return e;
}

// The sad falling trombone: three steps down and a long wobbling last note.
Effect RunFailed() {
    Effect e;
    const float steps[] = {kG4, kFs4, kF4};
    for (int i = 0; i < 3; ++i) {
        Tone note =
            MakeTone(Wave::Saw, 0.3f * static_cast<float>(i), steps[i], 0.02f, 0.18f, 0.08f, 0.5f);
        note.lowPass = 1200.0f;
        e.tones.push_back(note);
    }
    Tone last = MakeTone(Wave::Saw, 0.9f, kE4, 0.02f, 0.3f, 0.4f, 0.5f);
    last.freqEnd = kD4;
    last.vibratoHz = 6.0f;
    last.vibratoDepth = 0.02f;
    last.lowPass = 1200.0f;
    last.lowPassEnd = 500.0f;
    last.curve = 1.2f;
    e.tones.push_back(last);
    e.peak = 0.8f;
    e.seed = 18;
    return e;
}

// About two and a half seconds of keys struck at an uneven pace, every few a
// deeper one: the type-out effect reveals its text while this plays.
Effect Typing() {
    Effect e;
    std::uint32_t h = 0x2545f491u;
    auto next = [&h] {
        h = h * 1664525u + 1013904223u;
        return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
    };
    float at = 0.0f;
    for (int key = 0; at < 2.35f; ++key) {
        const float strength = 0.6f + 0.4f * next();
        Tone tick = MakeTone(Wave::Noise, at, 1.0f, 0.0005f, 0.0f, 0.018f, strength);
        tick.highPass = 1500.0f;
        tick.lowPass = 7000.0f;
        tick.curve = 3.0f;
        e.tones.push_back(tick);
        Tone body =
            MakeTone(Wave::Sine, at, 1800.0f + 400.0f * next(), 0.0005f, 0.0f, 0.012f, 0.3f);
        body.freqEnd = 1200.0f;
        e.tones.push_back(body);
        if (key % 7 == 6) {
            e.tones.push_back(MakeTone(Wave::Sine, at, 420.0f, 0.001f, 0.0f, 0.035f, 0.4f));
        }
        at += 0.07f + 0.06f * next();
    }
    e.peak = 0.5f;
    e.seed = 19;
    return e;
}

}  // namespace

const std::vector<SoundDef>& SoundDefs() {
    static const std::vector<SoundDef> defs = {
        {Sounds::Footstep, Footstep()},     {Sounds::Coin, Coin()},
        {Sounds::RewardLine, RewardLine()}, {Sounds::SpeedUp, SpeedUp()},
        {Sounds::Upgrade, Upgrade()},       {Sounds::Button, Button()},
        {Sounds::Refused, Refused()},       {Sounds::LevelComplete, LevelComplete()},
        {Sounds::RunFailed, RunFailed()},   {Sounds::Typing, Typing()},
    };
    static const std::vector<SoundDef> all = [] {
        std::vector<SoundDef> out = defs;
        auto loop = [&out](const std::string& path, const LoopRecipe& recipe) {
            out.push_back({path, recipe.effect, recipe.seconds, kLoopRate});
        };
        loop(Sounds::MusicHome, HomeMusic());
        loop(Sounds::MusicRun, RunMusic());
        for (AmbienceKind kind : kAmbienceKinds) {
            loop(AmbiencePath(kind), Ambience(kind));
        }
        return out;
    }();
    return all;
}

std::shared_ptr<const engine::AudioClip> GameClip(const std::string& path) {
    // Clips never change, so every runtime shares one rendering of each.
    static std::map<std::string, std::shared_ptr<const engine::AudioClip>> made;
    if (auto it = made.find(path); it != made.end()) {
        return it->second;
    }
    for (const SoundDef& def : SoundDefs()) {
        if (def.path == path) {
            // Its length is known now; the samples are made when a device first
            // reads them, so a silent session never synthesises anything.
            const SoundDef& d = def;
            const std::size_t frames = d.loopSeconds > 0.0f
                                           ? engine::audio::LoopFrames(d.loopSeconds, d.rate)
                                           : engine::audio::EffectFrames(d.effect, d.rate);
            std::shared_ptr<const engine::AudioClip> clip;
            if (d.loopSeconds > 0.0f) {
                // Loops are long: made a tone at a time, so a device can spread
                // the work over frames.
                auto job =
                    std::make_shared<engine::audio::SynthJob>(d.effect, d.rate, d.loopSeconds);
                clip = std::make_shared<const engine::AudioClip>(
                    path, frames, d.rate,
                    engine::AudioClip::RenderPiece([job](std::vector<float>& out) {
                        if (job->Step()) {
                            return false;
                        }
                        out = job->Finish();
                        return true;
                    }));
            } else {
                clip = std::make_shared<const engine::AudioClip>(path, frames, d.rate, [&d] {
                    return engine::audio::Synthesize(d.effect, d.rate);
                });
            }
            made[path] = clip;
            return clip;
        }
    }
    return nullptr;
}

void RegisterSounds(engine::Resources& res) {
    for (const SoundDef& def : SoundDefs()) {
        const std::string path = def.path;
        res.RegisterAsset<engine::AudioClip>(path, [path] {
            // The resources hand out non-const assets; a clip is never changed.
            return std::const_pointer_cast<engine::AudioClip>(GameClip(path));
        });
    }
}

}  // namespace content

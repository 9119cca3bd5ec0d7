/*
 * Composes the game's looping sounds as lists of synthesised tones, with no recorded material.
 * HomeMusic and RunMusic walk through bars and beats, turn chords into frequencies and append
 * tones to an Effect, while Ambience layers filtered noise with a few details for each kind of
 * place. Each returns the effect with the length of one pass, which has to agree with the times
 * its tones were placed at. Random choices come from a Dice made afresh with a fixed seed in every
 * call, so adding or removing a roll changes all the choices after it. AmbienceFor and
 * AmbiencePath lead from a map block to a kind and on to its clip path.
 */
#include "content/Music.h"

#include <cmath>
#include <cstdint>

#include "gameplay/GameSounds.h"

namespace content {
namespace {

using engine::audio::Effect;
using engine::audio::MakeTone;
using engine::audio::Tone;
using engine::audio::Wave;

// Hz of a MIDI note number (69 is A4).
float Note(int midi) {
    // Twelve semitones double the frequency: 81 gives 880 Hz and 57 gives 220 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Deterministic choices for the melodies, the same on every platform.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : h_(seed) {}
    int Roll(int sides) {
        // The unsigned multiplication and addition wrap modulo 2^32, which is well defined and is
        // what keeps the sequence going.
        h_ = h_ * 1664525u + 1013904223u;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after short cycles. The result runs from 0 to sides - 1, and sides must be above zero.
        return static_cast<int>((h_ >> 16) % static_cast<std::uint32_t>(sides));
    }
    // Steps of a thousandth from 0 to 0.999; 1 itself is not reached.
    float Unit() { return static_cast<float>(Roll(1000)) / 1000.0f; }

private:
    std::uint32_t h_;
};

// A chord as MIDI notes: root, third, fifth.
struct Chord {
    int root;
    int third;
    int fifth;
};

void Kick(Effect& e, float at, float gain) {
    Tone body = MakeTone(Wave::Sine, at, 130.0f, 0.002f, 0.01f, 0.16f, gain);
    // The pitch drops from 130 to 45 Hz within the hit, which makes it a thump instead of a steady
    // note.
    body.freqEnd = 45.0f;
    body.curve = 2.5f;
    e.tones.push_back(body);
}

void Hat(Effect& e, float at, float gain) {
    Tone hat = MakeTone(Wave::Noise, at, 1.0f, 0.001f, 0.0f, 0.035f, gain);
    // Noise has no pitch of its own, so the band between the two filters gives the hat its sound;
    // the snare's rattle uses a lower band.
    hat.highPass = 7000.0f;
    hat.lowPass = 12000.0f;
    hat.curve = 3.0f;
    e.tones.push_back(hat);
}

void Snare(Effect& e, float at, float gain) {
    Tone rattle = MakeTone(Wave::Noise, at, 1.0f, 0.001f, 0.0f, 0.12f, gain);
    rattle.highPass = 1200.0f;
    rattle.lowPass = 6000.0f;
    rattle.curve = 2.5f;
    e.tones.push_back(rattle);
    // A short falling tone under the noise gives the snare its body, at 0.6 of the gain so that
    // the rattle leads.
    Tone skin = MakeTone(Wave::Triangle, at, 220.0f, 0.001f, 0.0f, 0.06f, gain * 0.6f);
    skin.freqEnd = 160.0f;
    e.tones.push_back(skin);
}

}  // namespace

LoopRecipe HomeMusic() {
    // 84 beats a minute, four bars of four: C, A minor, F, G.
    constexpr float beat = 60.0f / 84.0f;
    const Chord chords[] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // C major pentatonic over two octaves, for the keys.
    const int scale[] = {72, 74, 76, 79, 81, 84, 86, 88};
    Effect e;
    Dice dice(0x5eed01u);
    for (int bar = 0; bar < 4; ++bar) {
        const float at = static_cast<float>(bar) * 4.0f * beat;
        const Chord& c = chords[bar];
        // A soft pad: the triad held through the bar, gently low-passed.
        for (int n : {c.root, c.third, c.fifth}) {
            Tone pad =
                MakeTone(Wave::Triangle, at, Note(n), 0.35f, 4.0f * beat - 0.45f, 0.9f, 0.16f);
            pad.lowPass = 1400.0f;
            pad.vibratoHz = 4.5f;
            pad.vibratoDepth = 0.003f;
            pad.curve = 1.2f;
            e.tones.push_back(pad);
        }
        // The bass on the first and third beat.
        for (int b : {0, 2}) {
            // 24 semitones down is two octaves: the C at 60 becomes 36, about 65 Hz.
            Tone bass = MakeTone(Wave::Sine, at + static_cast<float>(b) * beat, Note(c.root - 24),
                                 0.01f, beat * 0.8f, 0.5f, 0.45f);
            e.tones.push_back(bass);
        }
        // Keys: a few notes of the scale on the off-beats, left out now and then.
        for (int step = 0; step < 8; ++step) {
            // Steps are half beats. Even ones fall on the beat and always play; odd ones are
            // dropped one time in three. The dice are rolled here only for odd steps, so
            // reordering the test would change the melody.
            if (step % 2 == 1 && dice.Roll(3) == 0) {
                continue;
            }
            // The start point moves up two places per bar and the roll adds up to two more. Bar 3,
            // step 7, roll 2 gives 15 % 8 = 7, the top note. The 8 must match the number of
            // entries in scale.
            const int note = scale[(bar * 2 + step + dice.Roll(3)) % 8];
            const float when = at + static_cast<float>(step) * beat * 0.5f;
            Tone key = MakeTone(Wave::Sine, when, Note(note), 0.004f, 0.02f, 0.7f, 0.22f);
            key.curve = 3.0f;
            e.tones.push_back(key);
            // A soft second partial for a mellow electric-piano colour.
            Tone shine = MakeTone(Wave::Sine, when, Note(note) * 2.0f, 0.003f, 0.0f, 0.25f, 0.05f);
            e.tones.push_back(shine);
        }
    }
    e.peak = 0.55f;
    e.seed = 31;
    // Four bars of four beats, about 11.4 seconds. Changing the number of bars means changing this
    // too, or the loop would cut notes off or end in a gap.
    return {e, 16.0f * beat};
}

LoopRecipe RunMusic() {
    // 124 beats a minute, eight bars of four: A minor, F, C, G twice, busier the second time.
    constexpr float beat = 60.0f / 124.0f;
    const Chord chords[] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    Effect e;
    Dice dice(0x5eed02u);
    for (int bar = 0; bar < 8; ++bar) {
        const float at = static_cast<float>(bar) * 4.0f * beat;
        // The four chords come round twice: bar 5 takes chord 1, the F.
        const Chord& c = chords[bar % 4];
        const bool second = bar >= 4;
        for (int b = 0; b < 4; ++b) {
            const float on = at + static_cast<float>(b) * beat;
            Kick(e, on, 0.8f);
            Hat(e, on + beat * 0.5f, 0.22f);
            // b counts from zero, so the snare falls on the second and fourth beats, together with
            // the kick.
            if (b % 2 == 1) {
                Snare(e, on, 0.35f);
            }
            if (second) {
                // Quieter hats on the remaining sixteenths fill in the second half.
                Hat(e, on + beat * 0.25f, 0.1f);
                Hat(e, on + beat * 0.75f, 0.1f);
            }
        }
        // A walking bass on the eighths: root, root, fifth, octave.
        const int walk[] = {0, 0, 7, 12, 0, 0, 7, 10};
        for (int step = 0; step < 8; ++step) {
            Tone bass = MakeTone(Wave::Saw, at + static_cast<float>(step) * beat * 0.5f,
                                 Note(c.root - 24 + walk[step]), 0.004f, beat * 0.3f, 0.08f, 0.3f);
            bass.lowPass = 700.0f;
            bass.lowPassEnd = 300.0f;
            e.tones.push_back(bass);
        }
        // A bright arpeggio on the sixteenths over the chord.
        const int arp[] = {c.root + 12, c.third + 12, c.fifth + 12, c.third + 12};
        for (int step = 0; step < 16; ++step) {
            // The first four bars leave out every fourth sixteenth, so they have 12 plucks a bar
            // against 16 later.
            if (!second && step % 4 == 3) {
                continue;
            }
            int note = arp[step % 4];
            // About one note in five jumps an octave, in the second half only. The first half
            // doesn't roll at all, so the dice are still fresh at bar 4.
            if (second && dice.Roll(5) == 0) {
                note += 12;
            }
            Tone pluck = MakeTone(Wave::Square, at + static_cast<float>(step) * beat * 0.25f,
                                  Note(note), 0.003f, 0.0f, 0.14f, 0.09f);
            pluck.duty = 0.3f;
            pluck.lowPass = 2600.0f;
            pluck.curve = 2.5f;
            e.tones.push_back(pluck);
        }
        // A warm pad underneath.
        for (int n : {c.root, c.fifth}) {
            // The third is left out of this pad; the arpeggio above supplies it.
            Tone pad = MakeTone(Wave::Saw, at, Note(n), 0.2f, 4.0f * beat - 0.3f, 0.4f, 0.06f);
            pad.lowPass = 900.0f;
            e.tones.push_back(pad);
        }
    }
    e.peak = 0.55f;
    e.seed = 32;
    // Eight bars of four beats, about 15.5 seconds.
    return {e, 32.0f * beat};
}

LoopRecipe Ambience(AmbienceKind kind) {
    Effect e;
    constexpr float seconds = 12.0f;
    // The kind's number is part of the seed, so each place gets its own choices, and reordering
    // the enum would change how they sound.
    Dice dice(0xa0b1u + static_cast<std::uint32_t>(kind));
    // A bed of filtered noise, its corner drifting, in overlapping swells so the
    // loop breathes instead of hissing.
    auto wind = [&](float low, float high, float gain) {
        for (int i = 0; i < 4; ++i) {
            // Each swell lasts 6 seconds and a new one starts every 3, so one rises while the one
            // before it fades.
            Tone air = MakeTone(Wave::Noise, static_cast<float>(i) * 3.0f, 1.0f, 2.0f, 0.5f, 3.5f,
                                gain * (0.7f + 0.3f * dice.Unit()));
            air.lowPass = low;
            // The corner ends between 0.6 and just under 1.4 times where it began: from 700 Hz,
            // somewhere from 420 to almost 980.
            air.lowPassEnd = low * (0.6f + 0.8f * dice.Unit());
            air.highPass = high;
            air.curve = 1.0f;
            e.tones.push_back(air);
        }
    };
    switch (kind) {
        case AmbienceKind::Fields:
            wind(700.0f, 80.0f, 0.5f);
            // Birds: short rising chirps here and there.
            for (int i = 0; i < 7; ++i) {
                // The last bird starts before 10.8 seconds, and its chirps are over well before
                // the 12-second loop ends.
                const float at = 0.6f + static_cast<float>(i) * 1.6f + dice.Unit() * 0.6f;
                // The limit is rolled again on every pass. The first two chirps always sound, a
                // third needs a roll of 1 or 2 and a fourth a roll of 2, so a bird gives two to
                // four.
                for (int c = 0; c < 2 + dice.Roll(3); ++c) {
                    Tone chirp =
                        MakeTone(Wave::Sine, at + static_cast<float>(c) * 0.11f,
                                 2800.0f + 900.0f * dice.Unit(), 0.005f, 0.01f, 0.06f, 0.12f);
                    chirp.freqEnd = chirp.freq * 1.35f;
                    e.tones.push_back(chirp);
                }
            }
            break;
        case AmbienceKind::Dry:
            wind(1200.0f, 200.0f, 0.55f);
            break;
        case AmbienceKind::Cold:
            // Two beds are layered here, a thin high one and a quieter deep one beneath it.
            wind(2600.0f, 600.0f, 0.45f);
            wind(500.0f, 60.0f, 0.3f);
            break;
        case AmbienceKind::Shore:
            // Waves: long swells of deep noise.
            for (int i = 0; i < 3; ++i) {
                Tone wave = MakeTone(Wave::Noise, static_cast<float>(i) * 4.0f, 1.0f, 1.6f, 0.4f,
                                     2.6f, 0.8f);
                // The filter opens from 500 to 1500 Hz, so each wave brightens as it runs.
                wave.lowPass = 500.0f;
                wave.lowPassEnd = 1500.0f;
                wave.curve = 1.5f;
                e.tones.push_back(wave);
            }
            wind(900.0f, 100.0f, 0.2f);
            break;
        case AmbienceKind::Fire:
            wind(220.0f, 30.0f, 0.8f);
            // Crackles.
            for (int i = 0; i < 24; ++i) {
                Tone pop = MakeTone(Wave::Noise, dice.Unit() * seconds, 1.0f, 0.001f, 0.0f, 0.02f,
                                    0.25f + 0.2f * dice.Unit());
                pop.highPass = 1500.0f;
                pop.curve = 3.0f;
                e.tones.push_back(pop);
            }
            break;
        case AmbienceKind::Town:
            wind(400.0f, 60.0f, 0.5f);
            for (int i = 0; i < 3; ++i) {
                Tone hum = MakeTone(Wave::Sine, static_cast<float>(i) * 4.0f, 110.0f, 1.5f, 1.0f,
                                    2.5f, 0.08f);
                hum.vibratoHz = 0.3f;
                hum.vibratoDepth = 0.01f;
                e.tones.push_back(hum);
            }
            break;
        case AmbienceKind::Space:
            for (int i = 0; i < 3; ++i) {
                // The notes are 45, 52 and 59, stacked fifths from 110 Hz. They enter 4 seconds
                // apart and last 6, so neighbours overlap for 2 seconds.
                Tone drone = MakeTone(Wave::Triangle, static_cast<float>(i) * 4.0f,
                                      Note(45 + i * 7), 2.0f, 1.0f, 3.0f, 0.2f);
                drone.lowPass = 600.0f;
                drone.vibratoHz = 0.2f;
                drone.vibratoDepth = 0.004f;
                e.tones.push_back(drone);
            }
            wind(300.0f, 40.0f, 0.15f);
            break;
    }
    e.peak = 0.5f;
    e.seed = 40 + static_cast<std::uint32_t>(kind);
    return {e, seconds};
}

const std::string& AmbiencePath(AmbienceKind kind) {
    // Built on the first call and kept, so callers may hold on to the reference, as the music
    // director does within a frame. The entries must follow the order of AmbienceKind, since the
    // kind's number is the index.
    static const std::string paths[] = {std::string(Sounds::AmbiencePrefix) + "Fields",
                                        std::string(Sounds::AmbiencePrefix) + "Dry",
                                        std::string(Sounds::AmbiencePrefix) + "Cold",
                                        std::string(Sounds::AmbiencePrefix) + "Shore",
                                        std::string(Sounds::AmbiencePrefix) + "Fire",
                                        std::string(Sounds::AmbiencePrefix) + "Town",
                                        std::string(Sounds::AmbiencePrefix) + "Space"};
    return paths[static_cast<int>(kind)];
}

std::optional<AmbienceKind> AmbienceFor(std::string_view mapBlock) {
    struct Entry {
        std::string_view block;
        AmbienceKind kind;
    };
    static constexpr Entry table[] = {
        {"Block_Meadow", AmbienceKind::Fields}, {"Block_Farm", AmbienceKind::Fields},
        {"Block_Forest", AmbienceKind::Fields}, {"Block_Jungle", AmbienceKind::Fields},
        {"Block_Desert", AmbienceKind::Dry},    {"Block_Canyon", AmbienceKind::Dry},
        {"Block_Snow", AmbienceKind::Cold},     {"Block_Glacier", AmbienceKind::Cold},
        {"Block_Beach", AmbienceKind::Shore},   {"Block_Volcano", AmbienceKind::Fire},
        {"Block_City", AmbienceKind::Town},     {"Block_Moon", AmbienceKind::Space},
    };
    for (const Entry& e : table) {
        // Names must match exactly, including case.
        if (e.block == mapBlock) {
            return e.kind;
        }
    }
    // The caller decides what an unlisted block sounds like; the music director falls back to
    // Fields.
    return std::nullopt;
}

}  // namespace content

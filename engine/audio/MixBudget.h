#pragma once

namespace engine {
class AudioClip;

namespace audio {

// How the devices keep the live mix under full scale without a limiter they
// could not have (the speakers mix inside the sound system): every voice's gain
// is its volume times the master volume times one shared scale, and the scale
// drops whenever the loudest samples the playing voices could reach at once
// would add up past `kHeadroom`. The sum of the voices can then never pass it,
// whatever their phases. The scale is worked out again only when a voice starts,
// stops or changes volume, so the native speakers, the browser and a recording
// apply the same gains.
struct MixBudget {
    // The loudest the mix may get: a little under full scale.
    static constexpr float kHeadroom = 0.9f;
    // The game's overall level before the budget steps in; quiet enough that a
    // team's footsteps under the music seldom reach it.
    static constexpr float kMasterGain = 0.7f;

    // The loudest sample of a clip, at most 1.
    static float PeakOf(const AudioClip& clip);
    // The scale for voices whose peaks times volumes add up to `reach`.
    static float ScaleFor(float reach);
};

}  // namespace audio
}  // namespace engine

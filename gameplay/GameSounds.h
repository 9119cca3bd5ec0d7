#pragma once
#include <string>

#include "engine/device/Audio.h"

namespace engine {
class Runtime;
}

// The game's sound clips by resource path; the content registers them.
namespace Sounds {
inline constexpr const char* Footstep = "Sounds/Footstep";
inline constexpr const char* Coin = "Sounds/Coin";
inline constexpr const char* RewardLine = "Sounds/RewardLine";
inline constexpr const char* SpeedUp = "Sounds/SpeedUp";
inline constexpr const char* Upgrade = "Sounds/Upgrade";
inline constexpr const char* Button = "Sounds/Button";
// A purchase the money cannot pay for.
inline constexpr const char* Refused = "Sounds/Refused";
inline constexpr const char* LevelComplete = "Sounds/LevelComplete";
inline constexpr const char* RunFailed = "Sounds/RunFailed";
// The type-out effect's clip.
inline constexpr const char* Typing = "Sounds/Typing";
// Loops: the home screen's and the run's tunes, and a bed of sound per kind of place.
inline constexpr const char* MusicHome = "Sounds/MusicHome";
inline constexpr const char* MusicRun = "Sounds/MusicRun";
inline constexpr const char* AmbiencePrefix = "Sounds/Ambience";
}  // namespace Sounds

// How heavy a footstep sounds for an animal `size` times as big as the smallest
// kinds (about 1 for a deer, 3 for the largest): bigger steps are lower and louder.
struct FootstepVoice {
    float volume;
    float pitch;
};
FootstepVoice FootstepVoiceFor(float size);

// Plays the footstep of an animal of that size.
void PlayFootstep(float size);

// The sound setting: off mutes everything at once, music included; on brings it back.
void ApplySoundSetting(bool on);

// The pitch of the coin after `step` earlier coins in one quick run of them:
// up a pentatonic scale and round again, so a stream of coins rings as a tune
// rather than one note over and over.
float CoinPitch(int step);
// Plays the coin at `kCoinVolume`, under the footsteps, its pitch stepping up
// while coins come less than `kCoinRunGap` seconds apart.
inline constexpr double kCoinRunGap = 0.8;
inline constexpr float kCoinVolume = 0.4f;
engine::VoiceId PlayCoin();

// A result jingle: plays the clip and ducks the music under it for its length.
void PlayJingle(const char* path);

// What the music is doing, kept by the runtime so it carries across scene
// reloads: a tune that is asked for again keeps playing where it was.
struct MusicState {
    explicit MusicState(engine::Runtime&) {}
    engine::VoiceId music = 0;
    std::string musicPath;
    engine::VoiceId ambience = 0;
    std::string ambiencePath;
    // Unscaled time until which the music stays ducked.
    double duckUntil = 0.0;
    // The coin run.
    double lastCoin = -1.0;
    int coinStep = 0;
};

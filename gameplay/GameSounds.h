#pragma once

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

// The sound setting: off mutes everything at once, on brings it back.
void ApplySoundSetting(bool on);

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/device/Audio.h"

namespace engine {
class Resources;
}

namespace content {

inline constexpr int kSoundRate = 44100;

// Music and ambience need less: they are long and carry little above 10 kHz.
inline constexpr int kLoopRate = 22050;

// One of the game's clips: its resource path and the effect it is made from. A
// loop (music, ambience) has the length of one pass and renders seamless.
struct SoundDef {
    std::string path;
    engine::audio::Effect effect;
    float loopSeconds = 0.0f;
    int rate = kSoundRate;
};

// Every clip of the game, loops last, in a fixed order.
const std::vector<SoundDef>& SoundDefs();

// The clip at a path, shared from then on; none for a path that is not a clip of
// the game. Its samples are synthesised the first time something reads them.
std::shared_ptr<const engine::AudioClip> GameClip(const std::string& path);

// Registers every clip under "Sounds/"; none is synthesised here.
void RegisterSounds(engine::Resources& res);

}  // namespace content

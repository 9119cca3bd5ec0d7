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

// One of the game's clips: its resource path and the effect it is made from.
struct SoundDef {
    std::string path;
    engine::audio::Effect effect;
};

// Every clip of the game, in a fixed order.
const std::vector<SoundDef>& SoundDefs();

// The clip at a path, shared from then on; none for a path that is not a clip of
// the game. Its samples are synthesised the first time something reads them.
std::shared_ptr<const engine::AudioClip> GameClip(const std::string& path);

// Registers every clip under "Sounds/"; none is synthesised here.
void RegisterSounds(engine::Resources& res);

}  // namespace content

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/Synth.h"

namespace content {

// A looping piece of sound: a recipe and how long one pass lasts.
struct LoopRecipe {
    engine::audio::Effect effect;
    float seconds = 0.0f;
};

// The home screen's tune: unhurried, soft keys over a warm pad.
LoopRecipe HomeMusic();
// The run's tune: a steady beat, a walking bass and a bright arpeggio.
LoopRecipe RunMusic();

// The quiet bed of sound under a scenery, by the kind of place it is.
enum class AmbienceKind { Fields, Dry, Cold, Shore, Fire, Town, Space };
inline constexpr AmbienceKind kAmbienceKinds[] = {
    AmbienceKind::Fields, AmbienceKind::Dry,  AmbienceKind::Cold, AmbienceKind::Shore,
    AmbienceKind::Fire,   AmbienceKind::Town, AmbienceKind::Space};
LoopRecipe Ambience(AmbienceKind kind);
// The clip path of an ambience ("Sounds/AmbienceFields"); made once, since the
// music director asks every frame.
const std::string& AmbiencePath(AmbienceKind kind);
// The ambience of a map block; none for one it does not know.
std::optional<AmbienceKind> AmbienceFor(std::string_view mapBlock);

}  // namespace content

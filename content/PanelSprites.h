#pragma once
// Sprites of the settings panel drawn in code: the four switch knobs (sound and
// haptics, on and off) and the close button.
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/ui/Sprite.h"

namespace engine {
struct Texture;
}

namespace content {

enum class PanelSprite {
    SoundOn,     // green knob, speaker with waves
    SoundOff,    // grey knob, speaker with a cross
    HapticsOn,   // green knob, phone shaking
    HapticsOff,  // grey knob, phone struck through
    Close,       // red raised disc with a white cross
};

inline constexpr int kPanelSpriteSize = 128;

// The resource path of the sprite's texture ("Sprites/Ui/SoundOn", ...).
std::string PanelSpritePath(PanelSprite sprite);
std::shared_ptr<engine::Texture> BuildPanelSpriteTexture(PanelSprite sprite);
// Registers the textures under their paths.
void RegisterPanelSprites(engine::Resources& res);
// A sprite of the whole texture, named by its path.
engine::SpritePtr MakePanelSprite(PanelSprite sprite);

}  // namespace content

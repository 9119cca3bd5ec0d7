#pragma once
// Icons drawn in code: a head per animal kind in one atlas, and a side view per car.
// Sprites name their texture by path (names::kNormalAtlasTexture, and
// names::TexturePath(icon) for a car); whoever registers the sprites registers the
// textures from the builders below under those paths.
#include <memory>
#include <string>

namespace engine {
struct Sprite;
struct Texture;
class SpriteAtlas;
}  // namespace engine

namespace content {

inline constexpr int kIconSize = 128;
inline constexpr int kAtlasColumns = 4;

// The atlas image: the heads of names::kAnimalKinds, 128 x 128 each, left to right
// and top to bottom.
std::shared_ptr<engine::Texture> BuildNormalAtlasTexture();
// One sprite per kind, named by the kind's icon ("Head_Deer").
std::shared_ptr<engine::SpriteAtlas> BuildNormalAtlas();

// A car's side view, 256 x 128, facing right. None (and an error) for an unknown icon.
std::shared_ptr<engine::Texture> BuildCarIconTexture(const std::string& iconName);
std::shared_ptr<engine::Sprite> BuildCarIcon(const std::string& iconName);

}  // namespace content

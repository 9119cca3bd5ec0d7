/*
 * Fills and searches the atlas's map of sprites, keyed by name.
 */
#include "engine/ui/Sprite.h"

#include "engine/Log.h"

namespace engine {

bool SpriteAtlas::Add(Sprite sprite) {
    if (sprites_.find(sprite.name) != sprites_.end()) {
        LogWarning("SpriteAtlas '" + name_ + "' already has a sprite named '" + sprite.name + "'");
        return false;
    }
    // The key is a separate copy because the sprite, its name included, is moved away in the same
    // call that inserts it.
    std::string key = sprite.name;
    sprites_.emplace(std::move(key), std::make_shared<const Sprite>(std::move(sprite)));
    return true;
}

SpritePtr SpriteAtlas::GetSprite(std::string_view name) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

void SpriteAtlas::GetSprites(std::vector<SpritePtr>& out) const {
    for (const auto& [name, sprite] : sprites_) {
        out.push_back(sprite);
    }
}

}  // namespace engine

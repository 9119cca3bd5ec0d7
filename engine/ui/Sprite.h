#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

// A named region of an image.
struct Sprite {
    std::string name;
    // The texture's resource path; the renderer loads it.
    std::string texture;
    // In texture pixels, origin bottom-left.
    Rect rect;
    // Normalised within the rect.
    Vec2 pivot{0.5f};
    float pixelsPerUnit = 100.0f;
    // Slice insets in pixels: left, bottom, right, top. All zero: not sliced.
    Vec4 border{0.0f};

    bool hasBorder() const { return border != Vec4(0.0f); }
};

// Sprites are shared: images and panels keep them after the atlas has gone.
using SpritePtr = std::shared_ptr<const Sprite>;

// Sprites by name, usually cut from one texture.
class SpriteAtlas {
public:
    SpriteAtlas() = default;
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // A second sprite of a name already held is refused with a warning.
    bool Add(Sprite sprite);
    // None when the atlas has no sprite of that name.
    SpritePtr GetSprite(std::string_view name) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // Appends every sprite, in name order.
    void GetSprites(std::vector<SpritePtr>& out) const;

private:
    std::string name_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
};

}  // namespace engine

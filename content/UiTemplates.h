#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Transform;
}  // namespace engine

// Registers the panel templates "UI/GamePanel", "UI/ResultPanel", "UI/DangerTips",
// the debug ones ("UI/GMPanel", "UI/LogPanel"), the settings, loading and hide-list
// templates (content/SettingPanelTemplate.h) and the generated sprites they draw with.
void RegisterPanelTemplates(engine::Resources& res);

// The canvas root of a scene: the child "MainCanvas" of the UI manager's object
// (made once, found after), with a Canvas on the 1080 x 1920 reference, and an
// EventSystem object at the scene root when the scene has none yet. With no
// manager object the canvas goes to the scene root.
engine::GameObject* BuildMainCanvas(engine::Transform* uiManagerObject);

// Building blocks of the panel templates, shared by every panel builder so the
// screens look alike.
namespace uikit {

// Sprites drawn in code at registration; tint the white ones with the image colour.
enum class Skin : std::uint8_t {
    RoundRect,    // white rounded rectangle, sliced
    Circle,       // white disc
    ButtonWhite,  // raised button face with a darker lip, sliced
    ButtonGreen,
    ButtonOrange,
    ButtonBlue,
    TitleGold,   // title ribbon for a win
    TitleSlate,  // title ribbon for a loss
    Vignette,    // red screen edge fading to clear, sliced
    Ring,        // white circle outline
    Finger,      // a pointing finger, white with a dark rim, tip up
    Star,        // white five-pointed star
    Bolt,        // white lightning bolt: stamina, speed
    Arrow,       // white triangle pointing right: "becomes"
};

// Registers the textures behind the Skin sprites under "Sprites/Ui/...".
void RegisterUiSprites(engine::Resources& res);
// The resource path of a skin's texture.
std::string SkinTexturePath(Skin skin);
// A sprite of the whole skin texture. pixelsPerUnit scales the slice borders:
// at 100 a sliced corner is as many canvas units as texture pixels.
engine::SpritePtr MakeSprite(Skin skin, float pixelsPerUnit = 100.0f);

// Points of a parent's rect to anchor a Node at.
inline constexpr engine::Vec2 kCenter{0.5f, 0.5f};
inline constexpr engine::Vec2 kTop{0.5f, 1.0f};
inline constexpr engine::Vec2 kBottom{0.5f, 0.0f};
inline constexpr engine::Vec2 kLeft{0.0f, 0.5f};
inline constexpr engine::Vec2 kRight{1.0f, 0.5f};
inline constexpr engine::Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr engine::Vec2 kTopRight{1.0f, 1.0f};
inline constexpr engine::Vec2 kBottomLeft{0.0f, 0.0f};

// 0xRRGGBB (opaque) with an optional alpha.
engine::Color Hex(std::uint32_t rgb, float alpha = 1.0f);

// A child with a RectTransform: anchored at `anchor` of the parent (pivot at the
// same point of itself), `size` canvas units, offset by `pos`.
engine::GameObject* Node(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 size, engine::Vec2 pos = engine::Vec2(0.0f));
// A child filling its parent, inset on every side.
engine::GameObject* Fill(engine::Transform* parent, const std::string& name, float inset = 0.0f);
// Makes an object's rect fill its parent.
void Stretch(engine::GameObject* go, float inset = 0.0f);

// A decorative image (never a pointer target). Sliced when the sprite has borders;
// no sprite draws a plain colour block.
engine::Image* AddImage(engine::GameObject* go, engine::SpritePtr sprite, engine::Color color);
// A decorative text (never a pointer target).
engine::Text* AddText(engine::GameObject* go, std::string_view text, int fontSize,
                      engine::Color color,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A static caption with a soft drop shadow drawn behind it.
engine::Text* AddCaption(engine::Transform* parent, const std::string& name, std::string_view text,
                         int fontSize, engine::Color color, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 pos);

// A big raised button: the object `name` carries the face (the only pointer
// target) and the Button; its child "Label" the text.
struct ButtonParts {
    engine::Button* button = nullptr;
    engine::Image* face = nullptr;
    engine::Text* label = nullptr;
};
ButtonParts AddButton(engine::Transform* parent, const std::string& name, engine::SpritePtr face,
                      std::string_view label, int fontSize, engine::Vec2 anchor, engine::Vec2 size,
                      engine::Vec2 pos);

// "Hold here" for a player who reads nothing: a finger pressing down over and
// over with a ring spreading from under it, on a dark disc of `side` units.
engine::GameObject* AddPressFinger(engine::Transform* parent, const std::string& name,
                                   engine::Vec2 anchor, float side, engine::Vec2 pos);

// A hint in words: a dark plate (light text on it reads on every scenery) with a
// title and, when `line` is not empty, a second line under it. The root `name` is
// returned; the plate stretches over it.
engine::GameObject* AddHoldPlate(engine::Transform* parent, const std::string& name,
                                 engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 pos,
                                 std::string_view title, std::string_view line);

}  // namespace uikit

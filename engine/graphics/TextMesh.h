#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/graphics/Renderer.h"
// TextAnchor: the same anchors as the canvas text.
#include "engine/ui/Text.h"

namespace engine {

// How lines of different widths line up with each other.
enum class TextAlignment : std::uint8_t { Left, Center, Right };

// Text placed in the world, facing along the object's -z like a quad. Lines break
// at '\n'. The glyph height in metres is characterSize x fontSize / 10.
class TextMesh : public Renderer {
public:
    TextMesh() : Renderer(Kind::Text) {}

    const std::string& text() const { return text_; }
    // Same text as before changes nothing (and keeps the version).
    void SetText(std::string_view text);
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float size);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor anchor);
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    Color color() const { return color_; }
    void SetColor(const Color& color);
    // A font the renderer knows by name; empty for its default.
    const std::string& font() const { return font_; }
    void SetFont(std::string_view font);

    // A sign that reads over whatever stands in front of it (no depth test).
    bool drawnOnTop() const { return drawnOnTop_; }
    void SetDrawnOnTop(bool onTop) { drawnOnTop_ = onTop; }

    // Metres from the baseline of one line to the next.
    float LineHeight() const { return characterSize_ * static_cast<float>(fontSize_) * 0.1f; }

    // Grows on every change that alters the glyphs, so the renderer rebuilds the
    // text's geometry only then. A colour change alone does not count.
    std::uint32_t version() const { return version_; }

private:
    std::string text_;
    std::string font_;
    float characterSize_ = 1.0f;
    int fontSize_ = 10;
    float lineSpacing_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlignment alignment_ = TextAlignment::Center;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool drawnOnTop_ = false;
    std::uint32_t version_ = 0;
};

}  // namespace engine

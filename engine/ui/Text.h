#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A UTF-8 string drawn in the rect. The version goes up whenever the string
// changes, so the renderer rebuilds its glyphs only then.
class Text : public Graphic {
public:
    Text() : Graphic(GraphicKind::Text) {}

    const std::string& text() const { return text_; }
    // Setting the same string again changes nothing and keeps the version.
    void SetText(std::string_view text) {
        if (text != text_) {
            text_.assign(text.data(), text.size());
            ++version_;
        }
    }
    std::uint32_t version() const { return version_; }

    // In canvas units.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    // The font's resource name; empty for the default font.
    const std::string& font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    // A rim round every glyph, `width` canvas units wide (0: none), so light text
    // reads over the bright 3D scene.
    Color outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    void SetOutline(Color color, float width) {
        outlineColor_ = color;
        outlineWidth_ = width > 0.0f ? width : 0.0f;
    }

private:
    std::string text_;
    std::string font_;
    std::uint32_t version_ = 0;
    int fontSize_ = 40;
    Color outlineColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth_ = 0.0f;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
};

}  // namespace engine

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

private:
    std::string text_;
    std::string font_;
    std::uint32_t version_ = 0;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
};

}  // namespace engine

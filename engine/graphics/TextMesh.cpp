/*
 * Setters for world text that compare before they write: a new value that affects the glyphs
 * raises version_ once, and an equal one leaves it alone, so geometry tied to the version stays
 * valid.
 */
#include "engine/graphics/TextMesh.h"

namespace engine {

void TextMesh::SetText(std::string_view text) {
    if (text_ == text) {
        return;
    }
    // assign() keeps the buffer, so a counter ticking every frame stays off the heap.
    text_.assign(text.data(), text.size());
    // Unsigned, so after its maximum the counter wraps to 0.
    ++version_;
}

void TextMesh::SetCharacterSize(float size) {
    // An exact float compare, so even the smallest difference counts as a change.
    if (characterSize_ != size) {
        characterSize_ = size;
        ++version_;
    }
}

void TextMesh::SetFontSize(int size) {
    if (fontSize_ != size) {
        fontSize_ = size;
        ++version_;
    }
}

void TextMesh::SetLineSpacing(float spacing) {
    if (lineSpacing_ != spacing) {
        lineSpacing_ = spacing;
        ++version_;
    }
}

void TextMesh::SetAnchor(TextAnchor anchor) {
    if (anchor_ != anchor) {
        anchor_ = anchor;
        ++version_;
    }
}

void TextMesh::SetAlignment(TextAlignment alignment) {
    if (alignment_ != alignment) {
        alignment_ = alignment;
        ++version_;
    }
}

void TextMesh::SetColor(const Color& color) {
    color_ = color;
}

void TextMesh::SetFont(std::string_view font) {
    if (font_ != font) {
        font_.assign(font.data(), font.size());
        ++version_;
    }
}

}  // namespace engine

#pragma once
#include <string>

#include "engine/ui/Image.h"

// An image drawn only outside the masks that enclose it: an overlay with the
// masks' shape cut out. Outside any mask it draws like a plain image.
class HoleImage : public engine::Image {
public:
    // Whether the stencil depth is stale (set again on every enable).
    bool m_ShouldRecalculateStencil = true;
    // Enabled masks between the image and its canvas.
    int m_StencilValue = 0;
    // Whether the image takes part in masking at all.
    bool maskable = true;
    // The stencil material made last; empty while none is used.
    std::string m_MaskMaterial;

    void OnEnable() override;

    // The material to draw with: for an image inside at least one mask (and with no
    // active mask of its own) a stencil material that passes where the masks do not
    // cover; otherwise baseMaterial. Applies the matching mask interaction.
    std::string GetModifiedMaterial(const std::string& baseMaterial);

    // The stencil material's name for a base material at a mask depth: reference
    // and read mask (1 << depth) - 1, keep, not-equal, all colour channels, write
    // mask 0.
    static std::string StencilMaterialName(const std::string& baseMaterial, int depth);
};

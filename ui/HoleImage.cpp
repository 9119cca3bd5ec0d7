/*
 * Picks the material and mask interaction that draw the image where its enclosing masks do not
 * cover. OnEnable marks the stencil depth stale and applies what GetModifiedMaterial returns; that
 * method recounts the depth only while the flag is set, so a change of masks on an enabled image
 * needs the flag raised again.
 */
#include "ui/HoleImage.h"

#include "engine/GameObject.h"
#include "engine/ui/RectMask.h"

namespace {

bool HasActiveMask(const engine::GameObject* go) {
    const auto* mask = go->GetComponent<engine::RectMask>();
    return mask != nullptr && mask->isActiveAndEnabled();
}

}  // namespace

void HoleImage::OnEnable() {
    // Its masks may have changed while it was away.
    m_ShouldRecalculateStencil = true;
    SetMaterial(GetModifiedMaterial(std::string()));
}

std::string HoleImage::GetModifiedMaterial(const std::string& baseMaterial) {
    if (m_ShouldRecalculateStencil) {
        m_StencilValue = maskable ? MaskDepth() : 0;
        m_ShouldRecalculateStencil = false;
    }
    if (m_StencilValue >= 1 && !HasActiveMask(gameObject())) {
        // Replaces (releases) the material made before.
        m_MaskMaterial = StencilMaterialName(baseMaterial, m_StencilValue);
        SetMaskInteraction(engine::MaskInteraction::Outside);
        return m_MaskMaterial;
    }
    m_MaskMaterial.clear();
    SetMaskInteraction(engine::MaskInteraction::Inside);
    return baseMaterial;
}

std::string HoleImage::StencilMaterialName(const std::string& baseMaterial, int depth) {
    // One bit per enclosing mask: depth 3 gives (1 << 3) - 1 = 7, so the three lowest stencil bits
    // are compared.
    const int bits = (1 << depth) - 1;
    return "Stencil(ref=" + std::to_string(bits) +
           ",op=keep,comp=notequal,colormask=rgba,read=" + std::to_string(bits) + ",write=0)" +
           (baseMaterial.empty() ? "" : "/" + baseMaterial);
}

#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"

namespace engine {

// Base of everything the renderer draws. Holds the materials: the shared ones the
// renderer was given, and its own instances, cloned from them the first time
// material() or materials() is asked for. An instance belongs to this renderer
// alone, so tinting one object never tints another that shares the material.
//
// Derived classes that override OnEnable or OnDisable must call these ones.
class Renderer : public Component {
public:
    enum class Kind : std::uint8_t { Mesh, Line, Text, Particles };

    Kind kind() const { return kind_; }

    bool visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool castShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }
    bool receiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }
    // Enabled, on an active object, and visible.
    bool ShouldDraw() const { return visible_ && isActiveAndEnabled(); }

    // The first shared material, or none. Changing it changes every renderer that
    // shares it and has no instance of its own.
    const std::shared_ptr<Material>& sharedMaterial() const;
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return shared_; }
    // Replaces the materials and drops this renderer's instances.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of the first material (made on first access; a
    // renderer without materials gets a new "Standard" one).
    const std::shared_ptr<Material>& material();
    // Its own copies of all materials, in slot order.
    const std::vector<std::shared_ptr<Material>>& materials();
    bool HasMaterialInstance(int slot = 0) const;

    // What slot `i` draws with: the instance if there is one, else the shared one.
    int materialCount() const { return static_cast<int>(shared_.size()); }
    const Material* DrawMaterial(int slot) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Renderer(Kind kind) : kind_(kind) {}

private:
    friend class RenderWorld;

    Kind kind_;
    bool visible_ = true;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    std::vector<std::shared_ptr<Material>> shared_;
    std::vector<std::shared_ptr<Material>> instances_;
    int worldSlot_ = -1;
};

// Draws a mesh at its object's transform, sub-mesh i with material slot i (extra
// slots draw the last sub-mesh again).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine

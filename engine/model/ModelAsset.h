#pragma once
// A model as an exchange file holds it: a node tree with meshes, materials,
// skins and keyframed clips, in the engine's own space (left-handed, y up, the
// model facing +z) and winding.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"

namespace engine {

struct Texture;

struct ModelMaterial {
    std::string name;
    // How the game draws it; a file from elsewhere is lit.
    std::string shader = "Standard";
    ShaderKind kind = ShaderKind::Lit;
    Color baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Decoded pixels of the base colour texture, if it has one.
    std::shared_ptr<Texture> baseColorTexture;
    // Further named colours and floats the game's shaders use ("_FresnelColor").
    std::vector<Material::Property<Color>> colors;
    std::vector<Material::Property<float>> floats;
};

struct ModelMesh {
    // One sub-mesh per material.
    std::shared_ptr<Mesh> mesh;
    // Material index of each sub-mesh.
    std::vector<int> materials;
    // Per vertex, for a skinned mesh: four joints (indices into the skin's joint
    // list) and their weights. Empty otherwise.
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<Vec4> weights;
};

struct ModelSkin {
    std::string name;
    // Node indices.
    std::vector<int> joints;
    // Mesh space to each joint's space at rest.
    std::vector<Mat4> inverseBind;
};

struct ModelNode {
    std::string name;
    int parent = -1;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int mesh = -1;
    int skin = -1;
};

enum class ModelPath : std::uint8_t { Position, Rotation, Scale };

struct ModelChannel {
    int node = -1;
    ModelPath path = ModelPath::Rotation;
    // Between keys: hold the earlier value (step) or blend (linear).
    bool step = false;
    std::vector<float> times;
    // xyz for position and scale; xyzw for rotation.
    std::vector<Vec4> values;
};

struct ModelClip {
    std::string name;
    float length = 0.0f;
    std::vector<ModelChannel> channels;
};

struct ModelAsset {
    // Parents come before their children.
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;

    const ModelClip* FindClip(const std::string& name) const;
    std::size_t VertexCount() const;
};

}  // namespace engine

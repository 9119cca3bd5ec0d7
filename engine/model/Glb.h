#pragma once
// glTF 2.0 binary files (.glb) to and from models.
#include <string>

#include "engine/model/ModelAsset.h"

namespace engine {

// Reads a .glb: triangle meshes with positions (normals, one uv set, four joint
// weights optional), materials with a base colour and texture, the node tree of
// the default scene, skins and clips. On any fault, false with `error` saying
// what and where; `out` is then left empty.
bool LoadGlb(const std::string& bytes, ModelAsset& out, std::string& error);

// Writes the model as a .glb (textures are not written).
bool SaveGlb(const ModelAsset& model, std::string& bytes, std::string& error);

}  // namespace engine

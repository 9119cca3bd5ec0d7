#pragma once
// Models in the scene: built from an asset, read back into one, and played.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/model/ModelAsset.h"

namespace engine {

class GameObject;
class MeshRenderer;
class Transform;

// Builds the model's nodes as scene objects under `parent`: each mesh drawn with
// one material per sub-mesh, skinned meshes following their joints. A model
// with clips gets a ModelAnimation on `parent`'s object. The objects come back
// in node order.
std::vector<GameObject*> InstantiateModel(std::shared_ptr<const ModelAsset> model,
                                          Transform* parent);

// What is drawn under `root` (not `root` itself) as a model: every active
// descendant a node, every mesh renderer's mesh and materials, each mesh and
// material written once however many renderers share it.
ModelAsset CaptureModel(const Transform& root);

// Plays a model's clips on its nodes: the clip named as the current state of the
// animator on this object, at the state's phase (stretched to the clip's
// length); then bends skinned meshes to their joints.
class ModelAnimation : public Component {
public:
    void Bind(std::shared_ptr<const ModelAsset> model, std::vector<Transform*> nodes);
    const ModelAsset* model() const { return model_.get(); }

    void LateUpdate() override;
    // Puts the nodes where the clip has them `time` seconds in.
    void Pose(const ModelClip& clip, float time);
    // Moves the skinned meshes' vertices to their joints as they now stand.
    void Skin();

private:
    struct Skinned {
        int node = -1;
        std::shared_ptr<Mesh> mesh;
    };
    std::shared_ptr<const ModelAsset> model_;
    std::vector<Ref<Transform>> nodes_;
    std::vector<Skinned> skinned_;
};

// The value a channel holds `time` seconds in (held at either end).
Vec4 SampleChannel(const ModelChannel& channel, float time);

}  // namespace engine

/*
 * Turns a model asset into game objects, reads an object tree back into an asset, and plays clips
 * on the objects made. Node indices tie it together: instantiation builds a transform list in the
 * asset's node order, and binding keeps that list so clip channels and skin joints can look up
 * their transforms by index. Each late update samples the current clip into local transforms, then
 * bends the skinned meshes from the joints' world matrices, so posing must come before skinning.
 * Rest meshes stay in the shared asset and are only read; the bent vertices go into each
 * renderer's own copy.
 */
#include "engine/model/ModelScene.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/graphics/Renderer.h"

namespace engine {
namespace {

std::shared_ptr<Material> MakeMaterial(const ModelMaterial& src) {
    auto m = std::make_shared<Material>(src.shader, src.kind);
    m->SetName(src.name);
    m->SetColor(src.baseColor);
    for (const auto& c : src.colors) {
        m->SetColor(c.name, c.value);
    }
    for (const auto& f : src.floats) {
        m->SetFloat(f.name, f.value);
    }
    // See-through colours draw after the opaque ones, as content's own do.
    if (src.kind == ShaderKind::Transparent || src.kind == ShaderKind::Additive) {
        m->SetRenderQueue(3000);
    }
    return m;
}

// A mesh bent by a skin: the node has both, and every vertex has its joints.
bool IsSkinned(const ModelAsset& model, const ModelNode& node) {
    // The skin index is checked against the list here, but a mesh index is only checked for being
    // negative, so callers must pass a node whose mesh exists.
    if (node.mesh < 0 || node.skin < 0 || node.skin >= static_cast<int>(model.skins.size())) {
        return false;
    }
    const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
    // Skinning reads joints and weights by vertex number, so both lists must match the vertex
    // count exactly. An ordinary mesh with empty lists fails here and keeps sharing its mesh.
    return mesh.joints.size() == mesh.mesh->vertexCount() &&
           mesh.weights.size() == mesh.mesh->vertexCount();
}

ModelMaterial ReadMaterial(const Material& m) {
    ModelMaterial out;
    out.name = m.name();
    out.shader = m.shader();
    out.kind = m.kind();
    out.baseColor = m.color();
    for (const auto& c : m.colors()) {
        // The main colour already travels as the base colour, which MakeMaterial sets separately,
        // so listing it here would store it twice.
        if (c.name != Material::kMainColor) {
            out.colors.push_back(c);
        }
    }
    out.floats = m.floats();
    return out;
}

}  // namespace

std::vector<GameObject*> InstantiateModel(std::shared_ptr<const ModelAsset> model,
                                          Transform* parent) {
    std::vector<GameObject*> objects;
    // Runs parallel to the asset's nodes: entry i is the transform made for node i. Parent links,
    // channels and joints all rely on this.
    std::vector<Transform*> nodes;
    std::vector<std::shared_ptr<Material>> materials;
    for (const ModelMaterial& m : model->materials) {
        materials.push_back(MakeMaterial(m));
    }
    for (const ModelNode& node : model->nodes) {
        // Works in one pass because parents come before children in the asset, so the parent's
        // entry is already filled. Top nodes go under the given parent.
        Transform* under = node.parent >= 0 ? nodes[static_cast<std::size_t>(node.parent)] : parent;
        GameObject* go = GameObject::Create(node.name, under);
        Transform* t = go->transform();
        t->SetLocalPosition(node.position);
        t->SetLocalRotation(node.rotation);
        t->SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            const ModelMesh& mesh = model->meshes[static_cast<std::size_t>(node.mesh)];
            auto* renderer = go->AddComponent<MeshRenderer>();
            // A skinned mesh is bent every frame, so it gets its own copy.
            renderer->SetMesh(IsSkinned(*model, node) ? std::make_shared<Mesh>(*mesh.mesh)
                                                      : mesh.mesh);
            std::vector<std::shared_ptr<Material>> slots;
            for (int m : mesh.materials) {
                slots.push_back(materials[static_cast<std::size_t>(m)]);
            }
            renderer->SetSharedMaterials(std::move(slots));
        }
        objects.push_back(go);
        nodes.push_back(t);
    }
    bool skinned = false;
    for (const ModelNode& node : model->nodes) {
        skinned = skinned || IsSkinned(*model, node);
    }
    // The animation component lives on the parent's object, so without a parent nothing is bound
    // and skinned meshes keep their rest shape. A component already there is reused, and Bind
    // replaces what it held.
    if ((!model->clips.empty() || skinned) && parent != nullptr) {
        GameObject* owner = parent->gameObject();
        auto* anim = owner->GetComponent<ModelAnimation>();
        if (anim == nullptr) {
            anim = owner->AddComponent<ModelAnimation>();
        }
        anim->Bind(std::move(model), nodes);
        // Bends the meshes at once, so they fit the joints before the first late update.
        anim->Skin();
    }
    return objects;
}

ModelAsset CaptureModel(const Transform& root) {
    ModelAsset out;
    std::map<const Material*, int> materialIndex;
    std::map<std::pair<const Mesh*, std::vector<int>>, int> meshIndex;
    const auto material = [&](const std::shared_ptr<Material>& m) {
        if (!m) {
            return -1;
        }
        // The index offered is the list's size before the push, so a new material gets the slot it
        // is about to fill. One seen before keeps its first index, and objects sharing a material
        // still share it in the asset.
        auto [it, added] = materialIndex.emplace(m.get(), static_cast<int>(out.materials.size()));
        if (added) {
            out.materials.push_back(ReadMaterial(*m));
        }
        return it->second;
    };
    // Walks depth first and stores each node before its children, which gives the parent-first
    // order instantiation needs. The lambda receives itself as an argument in order to recurse.
    // The root is not stored; its children get parent -1.
    const auto walk = [&](auto&& self, const Transform& t, int parent) -> void {
        for (int i = 0; i < t.childCount(); ++i) {
            const Transform* c = t.GetChild(i);
            // Skipping here also drops everything below the inactive object.
            if (!c->gameObject()->activeSelf()) {
                continue;
            }
            ModelNode node;
            node.name = c->gameObject()->name();
            node.parent = parent;
            node.position = c->localPosition();
            node.rotation = c->localRotation();
            node.scale = c->localScale();
            const auto* renderer = c->gameObject()->GetComponent<MeshRenderer>();
            if (renderer != nullptr && renderer->mesh() && renderer->enabled()) {
                const std::shared_ptr<const Mesh>& mesh = renderer->mesh();
                const std::size_t subs = std::max<std::size_t>(mesh->subMeshes.size(), 1);
                std::vector<int> mats;
                const auto& shared = renderer->sharedMaterials();
                for (std::size_t s = 0; s < subs; ++s) {
                    // With fewer materials than sub-meshes the last one repeats: three sub-meshes
                    // and two materials use slots 0, 1, 1. A missing material gives -1 for now.
                    mats.push_back(
                        shared.empty() ? -1 : material(shared[std::min(s, shared.size() - 1)]));
                }
                if (std::find(mats.begin(), mats.end(), -1) != mats.end()) {
                    auto fallback = std::make_shared<Material>();
                    const int def = material(fallback);
                    std::replace(mats.begin(), mats.end(), -1, def);
                }
                // The material list is part of the key because a model mesh carries its materials:
                // one mesh drawn with two different lists becomes two entries.
                auto [it, added] = meshIndex.emplace(std::make_pair(mesh.get(), mats),
                                                     static_cast<int>(out.meshes.size()));
                if (added) {
                    ModelMesh m;
                    m.mesh = std::make_shared<Mesh>(*mesh);
                    m.materials = mats;
                    out.meshes.push_back(std::move(m));
                }
                node.mesh = it->second;
            }
            out.nodes.push_back(std::move(node));
            self(self, *c, static_cast<int>(out.nodes.size()) - 1);
        }
    };
    walk(walk, root, -1);
    return out;
}

// Needs times in ascending order and one value per time. Times outside the keys hold the first or
// last value.
Vec4 SampleChannel(const ModelChannel& channel, float time) {
    const std::vector<float>& t = channel.times;
    if (t.empty()) {
        return Vec4(0.0f);
    }
    if (time <= t.front()) {
        return channel.values.front();
    }
    if (time >= t.back()) {
        return channel.values.back();
    }
    // Finds the first key later than the time. With keys at 0, 0.5 and 1 and time 0.75, hi is 2,
    // lo is 1 and u is 0.5. The two early returns keep both indices in range.
    const auto hi =
        static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    const std::size_t lo = hi - 1;
    const Vec4& a = channel.values[lo];
    const Vec4& b = channel.values[hi];
    if (channel.step || t[hi] <= t[lo]) {
        return a;
    }
    const float u = (time - t[lo]) / (t[hi] - t[lo]);
    if (channel.path == ModelPath::Rotation) {
        // The quaternion constructor takes w first, while the keys store it last.
        const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), u);
        return {q.x, q.y, q.z, q.w};
    }
    return a + (b - a) * u;
}

void ModelAnimation::Bind(std::shared_ptr<const ModelAsset> model, std::vector<Transform*> nodes) {
    model_ = std::move(model);
    nodes_.clear();
    for (Transform* t : nodes) {
        nodes_.emplace_back(t);
    }
    skinned_.clear();
    // Repeats the test used at instantiation, so just the nodes whose renderers got their own mesh
    // copy are picked up.
    for (std::size_t i = 0; i < model_->nodes.size() && i < nodes.size(); ++i) {
        if (!IsSkinned(*model_, model_->nodes[i])) {
            continue;
        }
        auto* renderer = nodes[i]->gameObject()->GetComponent<MeshRenderer>();
        if (renderer == nullptr) {
            continue;
        }
        // The copy the renderer was given at instantiation.
        auto mesh = std::const_pointer_cast<Mesh>(renderer->mesh());
        skinned_.push_back({static_cast<int>(i), std::move(mesh)});
    }
}

void ModelAnimation::LateUpdate() {
    if (!model_) {
        return;
    }
    if (const auto* animator = GetComponent<Animator>()) {
        if (const ModelClip* clip = model_->FindClip(animator->CurrentState())) {
            // The phase is scaled by the clip's length: 0.25 in a clip of length 2 samples time
            // 0.5.
            Pose(*clip, animator->Phase() * clip->length);
        }
    }
    // Runs even when no clip matches, since the joints may have been moved by other means.
    Skin();
}

void ModelAnimation::Pose(const ModelClip& clip, float time) {
    for (const ModelChannel& ch : clip.channels) {
        if (ch.node < 0 || static_cast<std::size_t>(ch.node) >= nodes_.size()) {
            continue;
        }
        Transform* t = nodes_[static_cast<std::size_t>(ch.node)].Get();
        if (t == nullptr) {
            continue;
        }
        const Vec4 v = SampleChannel(ch, time);
        switch (ch.path) {
            case ModelPath::Position:
                t->SetLocalPosition(Vec3(v));
                break;
            case ModelPath::Rotation:
                t->SetLocalRotation(Quat(v.w, v.x, v.y, v.z));
                break;
            case ModelPath::Scale:
                t->SetLocalScale(Vec3(v));
                break;
        }
    }
}

void ModelAnimation::Skin() {
    for (Skinned& s : skinned_) {
        const ModelNode& node = model_->nodes[static_cast<std::size_t>(s.node)];
        const ModelMesh& rest = model_->meshes[static_cast<std::size_t>(node.mesh)];
        const ModelSkin& skin = model_->skins[static_cast<std::size_t>(node.skin)];
        Transform* meshNode = nodes_[static_cast<std::size_t>(s.node)].Get();
        if (meshNode == nullptr) {
            continue;
        }
        // Rest mesh space to the joint's space, then to where the joint stands,
        // then back into the mesh node's own space.
        std::vector<Mat4> joints(skin.joints.size(), Mat4(1.0f));
        // A joint whose transform is gone keeps the identity matrix, so it leaves its vertices at
        // their rest place.
        for (std::size_t k = 0; k < skin.joints.size(); ++k) {
            const Transform* j = nodes_[static_cast<std::size_t>(skin.joints[k])].Get();
            if (j != nullptr) {
                joints[k] =
                    meshNode->worldToLocalMatrix() * j->localToWorldMatrix() * skin.inverseBind[k];
            }
        }
        Mesh& mesh = *s.mesh;
        const Mesh& from = *rest.mesh;
        // Starts from the rest positions every time, so repeated calls don't pile up error.
        for (std::size_t v = 0; v < from.positions.size(); ++v) {
            Mat4 m(0.0f);
            float total = 0.0f;
            for (int c = 0; c < 4; ++c) {
                const float w = rest.weights[v][c];
                if (w > 0.0f) {
                    m += joints[rest.joints[v][static_cast<std::size_t>(c)]] * w;
                    total += w;
                }
            }
            if (total <= 0.0f) {
                m = Mat4(1.0f);
            } else {
                // Makes the weights count as if they summed to one: 0.5 and 0.25 act as two thirds
                // and one third. A vertex with no positive weight stays at rest instead of
                // dividing by zero.
                m /= total;
            }
            mesh.positions[v] = Vec3(m * Vec4(from.positions[v], 1.0f));
            if (v < from.normals.size()) {
                // The 3x3 part leaves out translation, which must not affect a direction. Blending
                // and scale can change the length, hence the normalising; a zero result falls back
                // to the rest normal.
                const Vec3 n = glm::mat3(m) * from.normals[v];
                const float len = glm::length(n);
                mesh.normals[v] = len > 0.0f ? n / len : from.normals[v];
            }
        }
        mesh.RecalculateBounds();
        ++mesh.version;
    }
}

}  // namespace engine

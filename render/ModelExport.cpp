/*
 * Captures a model's nodes, then samples the swing that JointSwing computes on the fly into plain
 * rotation keys, so that other programs can play it. Each controller state with a usable clip
 * index becomes one clip, whose channels point at nodes by their index in the captured asset. The
 * nodes must therefore keep their order from the capture on.
 */
#include "render/ModelExport.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "engine/anim/AnimatorController.h"
#include "engine/model/ModelScene.h"
#include "render/Pose.h"

namespace render {

engine::ModelAsset ExportModel(const engine::Transform& model,
                               const engine::AnimatorController* controller) {
    engine::ModelAsset out = engine::CaptureModel(model);
    if (controller == nullptr) {
        return out;
    }
    for (const engine::AnimatorState& state : controller->states) {
        // A state without a valid clip is passed over, so clip numbers in the asset need not match
        // state numbers.
        if (state.clip < 0 || state.clip >= static_cast<int>(controller->clips.size())) {
            continue;
        }
        const engine::AnimationClip& source =
            controller->clips[static_cast<std::size_t>(state.clip)];
        engine::ModelClip clip;
        clip.name = state.name;
        clip.length = source.length;
        // At least two keys, since the phase divides by keys - 1: a clip of 1 second gets 31 keys,
        // one of 0 seconds gets 2.
        const int keys =
            std::max(2, static_cast<int>(std::ceil(source.length * kBakedKeysPerSecond)) + 1);
        for (std::size_t i = 0; i < out.nodes.size(); ++i) {
            const engine::ModelNode& node = out.nodes[i];
            const engine::JointKind kind = ClassifyJoint(node.name);
            if (node.parent >= 0 || kind == engine::JointKind::None) {
                continue;
            }
            engine::ModelChannel ch;
            ch.node = static_cast<int>(i);
            ch.path = engine::ModelPath::Rotation;
            for (int k = 0; k < keys; ++k) {
                const float phase = static_cast<float>(k) / static_cast<float>(keys - 1);
                // As the renderer turns it: its own rotation, then the swing.
                const engine::Quat q = node.rotation * JointSwing(kind, state.name, phase);
                ch.times.push_back(phase * source.length);
                ch.values.emplace_back(q.x, q.y, q.z, q.w);
            }
            clip.channels.push_back(std::move(ch));
        }
        out.clips.push_back(std::move(clip));
    }
    return out;
}

}  // namespace render

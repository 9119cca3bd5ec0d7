#pragma once
// The built-in models as exchange files: what a model draws, and the swing the
// renderer gives its legs, head and tail baked into one clip per animator state.
#include "engine/model/ModelAsset.h"

namespace engine {
struct AnimatorController;
class Transform;
}  // namespace engine

namespace render {

// Keys per second of a baked clip.
constexpr int kBakedKeysPerSecond = 30;

// Everything drawn under `model` (see engine::CaptureModel), plus, with a
// controller, a clip per state that has one, named after the state, as long as
// its clip: the rotation of every swinging joint directly under `model`.
engine::ModelAsset ExportModel(const engine::Transform& model,
                               const engine::AnimatorController* controller);

}  // namespace render

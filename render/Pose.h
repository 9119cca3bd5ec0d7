#pragma once
#include <string_view>

#include "engine/Math.h"
#include "engine/graphics/SwingJoint.h"

namespace render {

using engine::ClassifyJoint;
using engine::JointKind;

// The drawing-only rotation a joint gets on top of its own, from the animator's
// state and phase (0..1 within the clip). Walking states swing the legs in
// diagonal pairs (front-left with back-right) and bob the head; running swings
// wider; any other state holds the joints still.
engine::Quat JointSwing(JointKind joint, std::string_view state, float phase);

// Peak leg swing in degrees for a state; zero when the animal stands.
float LegAmplitude(std::string_view state);

}  // namespace render

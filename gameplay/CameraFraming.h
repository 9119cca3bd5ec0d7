#pragma once
#include <vector>

#include "engine/Math.h"

namespace engine {
class Transform;
}

// Keeps the whole team and its car in the run view on a portrait screen: how much
// further back than its table value the run camera has to stand. The table's pull
// stays the base; a wide herd or a tall creature adds a framing distance straight
// back along the view. (The table's pull also drifts a fifth left and up, which
// at large distances would carry the team off to the lower right.)
namespace CameraFraming {

// Where the main camera stands for a run framing, as the rig holds it once it has
// settled on its target.
struct View {
    // The follow root at rest: the target plus the rig's offset.
    engine::Vec3 rigPosition{0.0f};
    engine::Quat rigRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The show point's local position and angles before any pull.
    engine::Vec3 showPosition{0.0f};
    engine::Vec3 showAngles{0.0f};
    // The camera relative to the show point.
    engine::Vec3 cameraPosition{0.0f};
    engine::Quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    float aspect = 9.0f / 16.0f;
    float nearClip = 0.3f;
};

// A part of the screen in viewport units (0 bottom-left, 1 top-right).
struct Box {
    float left = 0.0f;
    float right = 1.0f;
    float bottom = 0.0f;
    float top = 1.0f;
};

// The framing distance is searched up to this far.
inline constexpr float kMaxExtraPull = 40.0f;

// What the run view leaves for the team on a screen of this size: clear of the
// side edges, below the top panels and above the upgrade cards. The panels scale
// with the screen's width, so a taller screen leaves more.
Box FreeBox(int width, int height);
// The highest a sign above the team may reach on that screen: the bottom of the
// top panels.
float PanelsBottom(int width, int height);

// The shift of the show point that moves the camera `distance` straight back
// along the run view.
engine::Vec3 BackOffset(const View& view, float distance);
// A world point's viewport position (z: its depth) seen from the view pulled by
// `pull` the way the run framing pulls (back along the view, a fifth of it to the
// left and a fifth up) and then `back` straight back.
engine::Vec3 ViewportPoint(const View& view, float pull, float back, const engine::Vec3& world);
// Whether every point is in front of the camera and inside the box.
bool Fits(const View& view, float pull, float back, const std::vector<engine::Vec3>& points,
          const Box& box);
// The least framing distance (0 when the pull alone is enough, within 2 cm
// otherwise) that brings every point into the box; kMaxExtraPull when even that
// does not.
float ExtraPull(const View& view, float pull, const std::vector<engine::Vec3>& points,
                const Box& box);

// Adds the world corners of every drawn mesh under `root`, scaled about the root's
// position by `scale` (so a growth still under way counts at its end), leaving out
// what hangs under `skip` (a sign that keeps itself on screen).
void AddDrawnCorners(const engine::Transform& root, float scale, std::vector<engine::Vec3>& out,
                     const engine::Transform* skip = nullptr);

}  // namespace CameraFraming

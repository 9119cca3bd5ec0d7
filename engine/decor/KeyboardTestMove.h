#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Input;

// A developer's test movement: while the arrow keys or W, A, S and D are held it
// moves what it steers across the ground (up and W forward along +z, right and D
// along +x), so the camera and the ropes can be tried without holding the screen.
// Does nothing unless the developer's tools are on.
class KeyboardTestMove : public Component {
public:
    // Metres per second, the same diagonally.
    float speed = 3.0f;
    // Moves whatever the keys steer by `step` world metres; unset moves this object.
    std::function<void(const Vec3& step)> move;

    // The ground direction of the keys held now: unit length, or zero.
    static Vec3 HeldDirection(const Input& input);

    void Update() override;
};

}  // namespace engine

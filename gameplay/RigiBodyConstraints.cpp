#include "gameplay/RigiBodyConstraints.h"

#include "engine/Transform.h"

namespace {

void Hold(const Constranints& axes, const engine::Vec3& start, engine::Vec3& value) {
    if (axes.x) {
        value.x = start.x;
    }
    if (axes.y) {
        value.y = start.y;
    }
    if (axes.z) {
        value.z = start.z;
    }
}

bool Any(const Constranints& axes) {
    return axes.x || axes.y || axes.z;
}

}  // namespace

void RigiBodyConstraints::ResetStartValue() {
    startPosition = transform()->localPosition();
    startRotation = transform()->localEulerAngles();
}

void RigiBodyConstraints::Start() {
    ResetStartValue();
}

void RigiBodyConstraints::Update() {
    engine::Transform* t = transform();
    if (Any(freezePosition)) {
        engine::Vec3 p = t->localPosition();
        Hold(freezePosition, startPosition, p);
        t->SetLocalPosition(p);
    }
    // Angles are rewritten only when an axis is held: a round trip through Euler
    // angles could otherwise nudge a free rotation.
    if (Any(freezeRotation)) {
        engine::Vec3 e = t->localEulerAngles();
        Hold(freezeRotation, startRotation, e);
        t->SetLocalEulerAngles(e);
    }
}

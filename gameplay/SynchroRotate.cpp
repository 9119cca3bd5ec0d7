/*
 * Copies the target's Euler angles on each update; without a target, rotation is left alone.
 */
#include "gameplay/SynchroRotate.h"

void SynchroRotate::Update() {
    if (const engine::Transform* t = target.Get()) {
        transform()->SetEulerAngles(t->eulerAngles());
    }
}

/*
 * Supplies the fail state's ID and takes the show point from its owner, accepting a null owner.
 */
#include "gameplay/CameraFailState.h"

#include "gameplay/CameraCenter.h"

CameraFailState::CameraFailState(CameraCenter* owner)
    : center(owner), showPoint(owner != nullptr ? owner->CameraShowPoint.Get() : nullptr) {}

std::int32_t CameraFailState::GetStateID() {
    return static_cast<std::int32_t>(CameraCenter::CameraStateDefs::Fail);
}

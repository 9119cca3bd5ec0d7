/*
 * Pure arithmetic on the arguments, with no stored state. Calculate sets the starting figures from
 * the team and car; the other functions each take one step from the current value and return the
 * new one, which the caller must keep.
 */
#include "gameplay/RunModel.h"

#include <algorithm>
#include <cmath>

RunValues RunModel::Calculate(const RunInputs& in) {
    const float n = static_cast<float>(in.animals);
    const float r = in.resistance;
    const float s = in.initialStamina;
    RunValues v;
    v.maxStamina = s;
    v.minStamina = s * kFloorRatio;
    // Needs at least one animal, as n divides. With the default inputs c is 0.1, so speed is 0.5 -
    // 1 * 0.1 = 0.4 and drain 0.1; two animals halve c, giving 0.45 and 0.05.
    const float c = in.countK * (1.0f / n);
    v.baseSpeed =
        std::max(in.initialSpeed - (r * in.slowDownK) * c, in.initialSpeed * kMinSpeedRatio);
    v.drain = c * (r * in.consumeK) * in.reduceConsumeValue;
    v.speed = v.baseSpeed * in.speedUpValue;
    return v;
}

float RunModel::WornMaxStamina(float maxStamina, float minStamina, float perStep) {
    return std::max(minStamina, maxStamina - perStep);
}

float RunModel::Drained(float stamina, float drain, float dt) {
    const float left = stamina - drain * dt;
    return left <= 0.0f ? 0.0f : left;
}

float RunModel::Rested(float stamina, float restore, float dt, float maxStamina) {
    const float now = stamina + restore * dt;
    return now >= maxStamina ? maxStamina : now;
}

std::int32_t RunModel::FootstepsLeft(float runwayLength, float distance, float footstepDistance,
                                     std::int32_t current) {
    // Compared before the cast: a team far past the end has no steps left, and a
    // distance that is no number leaves the count as it is.
    const float left = std::ceil((runwayLength - distance) / footstepDistance);
    // Written as a negation because NaN fails every ordered comparison and so lands here too. The
    // count therefore never rises.
    if (!(left < static_cast<float>(current))) {
        return current;
    }
    return left > 0.0f ? static_cast<std::int32_t>(left) : 0;
}

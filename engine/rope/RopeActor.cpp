/*
 * Simulates a rope as a chain of particles pinned to targets, and drags the rigid bodies behind
 * those targets when the rope is taut. In a step, BeginStep collects the working attachments into
 * order_, SolveCoupling pulls the bodies of neighbouring attachments together, Simulate moves the
 * particles, and EndStep keeps the pin points for the next step's speeds. The pull depends only on
 * the distance between pin points, so free particles never act on a body. order_ holds indices
 * into attachments_ and is rebuilt by each BeginStep, which therefore has to run first.
 */
#include "engine/rope/RopeActor.h"

#include "engine/GameObject.h"
#include "engine/graphics/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rope/RopeSolver.h"

namespace engine {
namespace {

// Smallest share of a pull a partly frozen body is taken to follow in one pass.
constexpr float kMinReach = 0.5f;

// The axes along which a rope pulling towards `pull` moves the body: its free
// axes, less upwards while it stands on the ground, where its weight holds it
// (a parked car must not climb a rope that rises to the animal).
Vec3 PullAxes(const Rigidbody& body, const Vec3& pull) {
    Vec3 free = body.FreePositionAxes();
    // A standing body pulled along (0.6, 0.8, 0) may only slide in x and z; a downward pull leaves
    // y as it was.
    if (body.isGrounded() && pull.y > 0.0f) {
        free.y = 0.0f;
    }
    return free;
}

}  // namespace

void RopeActor::SetShape(std::shared_ptr<const RopeShape> shape) {
    shape_ = std::move(shape);
    // No shape, or one with fewer than two particles, leaves the arrays empty, and the step
    // methods then have nothing to do.
    const std::size_t n =
        shape_ && shape_->particleCount > 1 ? static_cast<std::size_t>(shape_->particleCount) : 0;
    positions_.assign(n, Vec3(0.0f));
    previous_.assign(n, Vec3(0.0f));
    inverseMass_.assign(n, 1.0f);
    order_.reserve(attachments_.size() + 8);
    if (n > 0) {
        // Laid out now so that Particles() is usable at once. Layout clears needsLayout_, so the
        // flag has to be set after the call for the first step to lay out again.
        Layout();
        needsLayout_ = true;
    }
}

int RopeActor::Resolve(int particleIndex) const {
    const int n = particleCount();
    // With 16 particles, -1 gives 15 and -16 gives 0, while -17 becomes -1 and is refused. An
    // empty rope refuses every index.
    const int i = particleIndex < 0 ? n + particleIndex : particleIndex;
    return i >= 0 && i < n ? i : -1;
}

int RopeActor::AddAttachment(int particleIndex, Transform* target, const Vec3& localOffset) {
    // Without a shape there is no range to check against, so the index is stored as given and
    // resolved again at each step.
    if (shape_ && Resolve(particleIndex) < 0) {
        LogError("RopeActor::AddAttachment: particle " + std::to_string(particleIndex) +
                 " is outside the rope's " + std::to_string(particleCount()) + " particles");
        return -1;
    }
    Attachment a;
    a.particle = particleIndex;
    a.target.Reset(target);
    a.localOffset = localOffset;
    attachments_.push_back(a);
    order_.reserve(attachments_.size());
    return static_cast<int>(attachments_.size()) - 1;
}

int RopeActor::AttachmentParticle(int attachment) const {
    if (attachment < 0 || attachment >= attachmentCount()) {
        return -1;
    }
    return Resolve(attachments_[static_cast<std::size_t>(attachment)].particle);
}

Transform* RopeActor::AttachmentTarget(int attachment) const {
    if (attachment < 0 || attachment >= attachmentCount()) {
        return nullptr;
    }
    return attachments_[static_cast<std::size_t>(attachment)].target.Get();
}

void RopeActor::SetAttachmentTarget(int attachment, Transform* target) {
    if (attachment < 0 || attachment >= attachmentCount()) {
        LogError("RopeActor::SetAttachmentTarget: no attachment " + std::to_string(attachment));
        return;
    }
    Attachment& a = attachments_[static_cast<std::size_t>(attachment)];
    a.target.Reset(target);
    // The jump from the old target to the new one must not be read as speed in the next BeginStep.
    a.hasPrevious = false;
    a.bodyGeneration = 0;
}

// The target must be live, since it is used without a check: Layout tests it first, and BeginStep
// puts only attachments with a live target into order_.
Vec3 RopeActor::PinPoint(const Attachment& a) const {
    const Transform* t = a.target.Get();
    if (a.localOffset == Vec3(0.0f)) {
        return t->position();
    }
    return t->TransformPoint(a.localOffset);
}

void RopeActor::Layout() {
    const int n = particleCount();
    if (n == 0) {
        return;
    }
    needsLayout_ = false;
    const float seg = segmentLength();
    int lo = -1;
    int hi = -1;
    Vec3 pLo(0.0f);
    Vec3 pHi(0.0f);
    // Finds the lowest and highest pinned particles. Strict comparisons let the attachment added
    // first win when two share a particle.
    for (const Attachment& a : attachments_) {
        const int i = Resolve(a.particle);
        if (i < 0 || !a.target) {
            continue;
        }
        if (lo < 0 || i < lo) {
            lo = i;
            pLo = PinPoint(a);
        }
        if (hi < 0 || i > hi) {
            hi = i;
            pHi = PinPoint(a);
        }
    }
    for (int i = 0; i < n; ++i) {
        Vec3 p;
        if (lo >= 0 && hi > lo) {
            // Not limited to 0..1, so loose ends carry on along the same line: with pins at
            // particles 2 and 6, particle 4 gets 0.5 and particle 0 gets -0.5. Spacing follows the
            // distance between the pins, and the solver later works it back towards the rest
            // length.
            const float t = static_cast<float>(i - lo) / static_cast<float>(hi - lo);
            p = pLo + (pHi - pLo) * t;
        } else {
            // One anchor or none: run straight ahead of it at rest spacing.
            const Vec3 origin = lo >= 0 ? pLo : transform()->position();
            // With the anchor at particle 3, particle 3 sits on it and particle 0 lies three
            // segments behind.
            p = origin + transform()->forward() * (seg * static_cast<float>(i - std::max(lo, 0)));
        }
        positions_[static_cast<std::size_t>(i)] = p;
        // Equal positions mean zero speed in verlet terms, so a fresh layout starts at rest.
        previous_[static_cast<std::size_t>(i)] = p;
    }
}

void RopeActor::BeginStep(float dt, std::uint64_t physicsGeneration) {
    stretch_ = 0.0f;
    order_.clear();
    if (positions_.empty()) {
        return;
    }
    if (needsLayout_) {
        Layout();
    }
    for (std::size_t k = 0; k < attachments_.size(); ++k) {
        Attachment& a = attachments_[k];
        a.resolved = -1;
        Transform* t = a.target.Get();
        const int i = Resolve(a.particle);
        if (t == nullptr || i < 0) {
            // Forgets the old pin, so a target that comes back later starts with no speed instead
            // of a leap.
            a.hasPrevious = false;
            continue;
        }
        a.resolved = i;
        a.pin = PinPoint(a);
        // A pin that moved 0.1 in a dt of 0.02 gives a speed of 5. The division needs dt above
        // zero, which RopeSystem::Step ensures.
        a.motion = a.hasPrevious ? (a.pin - a.previousPin) / dt : Vec3(0.0f);
        // The search up the parents runs again only when the physics topology has changed.
        if (a.bodyGeneration != physicsGeneration) {
            a.bodyGeneration = physicsGeneration;
            a.body.Reset(t->gameObject()->GetComponentInParent<Rigidbody>());
        }
        // Insertion keeps equal particles in the order they were added.
        const int idx = static_cast<int>(k);
        order_.push_back(idx);
        // Sorts by particle while adding: after 0 and 15, a 7 swaps past the 15 and stops at the
        // 0. SolveCoupling relies on this order to pair neighbours and to get spans that are not
        // negative.
        for (std::size_t j = order_.size() - 1;
             j > 0 && attachments_[static_cast<std::size_t>(order_[j - 1])].resolved > i; --j) {
            std::swap(order_[j - 1], order_[j]);
        }
    }
}

// Treats each pair of neighbouring attachments as a one-sided distance limit, correcting both
// position and speed. One call is one pass: a later span can stretch an earlier one again, which
// is why the caller repeats it.
void RopeActor::SolveCoupling(bool measure) {
    const float seg = segmentLength();
    for (std::size_t k = 1; k < order_.size(); ++k) {
        const Attachment& a = attachments_[static_cast<std::size_t>(order_[k - 1])];
        const Attachment& b = attachments_[static_cast<std::size_t>(order_[k])];
        // Two pins on one particle have no rope between them, and a target cannot be pulled
        // towards itself.
        if (a.resolved == b.resolved || a.target == b.target) {
            continue;
        }
        Rigidbody* ba = a.body.Get();
        Rigidbody* bb = b.body.Get();
        // Read again: an earlier pull may have moved either body.
        const Vec3 pa = PinPoint(a);
        const Vec3 pb = PinPoint(b);
        const Vec3 delta = pa - pb;
        const float d = glm::length(delta);
        // A rope of 16 particles and rest length 4 pinned at both ends spans 4, so pins 4.3 apart
        // give an excess of 0.3. Since the span is never negative, a positive excess also means d
        // is above zero and can be divided by.
        const float excess = d - static_cast<float>(b.resolved - a.resolved) * seg;
        // Measured in the first pass only, as later ones see gaps that the pulls have already
        // narrowed. It comes before the skips below, so a span between two immovable ends still
        // counts.
        if (measure) {
            stretch_ = std::max(stretch_, excess);
        }
        if (excess <= 0.0f || ba == bb) {
            continue;
        }
        const float wa = ba != nullptr ? ba->inverseMass() : 0.0f;
        const float wb = bb != nullptr ? bb->inverseMass() : 0.0f;
        // Neither end can give way; going on would divide by a zero denom.
        if (wa == 0.0f && wb == 0.0f) {
            continue;
        }
        // n points from b towards a. A body frozen on some axes answers the pull
        // only along its free axes, as if heavier: w |free(n)|^2. When little of n
        // is free that estimate overshoots wildly, so the share is floored and the
        // passes converge instead.
        const Vec3 n = delta / d;
        const Vec3 freeA = ba != nullptr ? PullAxes(*ba, -n) : Vec3(0.0f);
        const Vec3 freeB = bb != nullptr ? PullAxes(*bb, n) : Vec3(0.0f);
        // Take a standing body of inverse mass 1 pulled along (0.6, 0.8, 0) from a fixed end. Its
        // free share is 0.36, raised to 0.5, so an excess of 0.2 gives a lambda of 0.4 and a slide
        // of 0.24 in x. That closes about 0.144 of the gap and leaves the rest to later passes.
        const float denom = wa * std::max(kMinReach, glm::dot(n * freeA, n)) +
                            wb * std::max(kMinReach, glm::dot(n * freeB, n));
        const float lambda = excess / denom;
        // An inelastic rope: take away only the speed at which the ends separate.
        const Vec3 va = wa > 0.0f ? ba->velocity() : a.motion;
        // An end without a movable body uses the speed of its pin point, so a target moved by code
        // tows at the speed it really has.
        const Vec3 vb = wb > 0.0f ? bb->velocity() : b.motion;
        // Ends that are closing in give a negative value, cut to zero so that the rope never
        // brakes their approach.
        const float separating = std::max(0.0f, glm::dot(va - vb, n));
        const float lambdaV = separating / denom;
        // b moves along n towards a, and a moves the other way, each by its inverse mass. Free
        // bodies of mass 1 and 3 with an excess of 0.4 give a lambda of 0.3 and moves of 0.3 and
        // 0.1.
        if (wb > 0.0f) {
            bb->ApplyCorrection(n * freeB * (wb * lambda), n * freeB * (wb * lambdaV));
        }
        if (wa > 0.0f) {
            ba->ApplyCorrection(-n * freeA * (wa * lambda), -n * freeA * (wa * lambdaV));
        }
    }
}

void RopeActor::Simulate(float dt, const RopeSettings& s) {
    const std::size_t n = positions_.size();
    if (n == 0) {
        return;
    }
    // Every particle is released before the current pins are applied, so one whose attachment has
    // gone hangs free again.
    std::fill(inverseMass_.begin(), inverseMass_.end(), 1.0f);
    for (int k : order_) {
        Attachment& a = attachments_[static_cast<std::size_t>(k)];
        // Read again because SolveCoupling may have moved the targets since BeginStep.
        a.pin = PinPoint(a);
        const auto i = static_cast<std::size_t>(a.resolved);
        positions_[i] = a.pin;
        // Both arrays get the pin point, so a particle released later starts from rest.
        previous_[i] = a.pin;
        inverseMass_[i] = 0.0f;
    }

    const Vec3 fall = s.gravity * (dt * dt);
    const float keep = 1.0f - std::clamp(s.damping, 0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        if (inverseMass_[i] == 0.0f) {
            continue;
        }
        // Speed is not stored but is the move since the last step, so it must be read before
        // previous_ is overwritten.
        const Vec3 v = (positions_[i] - previous_[i]) * keep;
        previous_[i] = positions_[i];
        positions_[i] += v + fall;
    }

    const float seg = segmentLength();
    const float stiffness = std::clamp(shape_->stiffness, 0.0f, 1.0f);
    const int iterations = std::max(1, s.iterations);
    auto solve = [&](std::size_t i) {
        const float wi = inverseMass_[i];
        const float wj = inverseMass_[i + 1];
        const float w = wi + wj;
        // Two pinned ends cannot be corrected, and dividing by their summed weight of zero must be
        // avoided.
        if (w == 0.0f) {
            return;
        }
        const Vec3 d = positions_[i + 1] - positions_[i];
        const float len = glm::length(d);
        // Particles in the same spot give no direction to push along.
        if (len < 1e-9f) {
            return;
        }
        // With a rest length of 0.25, a length of 0.35 and full stiffness, two free particles move
        // 0.05 each; if one is pinned the other moves 0.1. A segment that is too short is pushed
        // apart in the same way.
        const Vec3 corr = d * ((len - seg) / (len * w) * stiffness);
        positions_[i] += corr * wi;
        positions_[i + 1] -= corr * wj;
    };
    for (int it = 0; it < iterations; ++it) {
        // Even segments, then odd ones: no two in a sweep share a particle, so they
        // need not wait on each other, and neither end of the rope is favoured.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            solve(i);
        }
        for (std::size_t i = 1; i + 1 < n; i += 2) {
            solve(i);
        }
    }

    // Runs after the distance sweeps, so the ground has the last word even if a segment ends
    // slightly off its length. Pinned particles stay at their targets, even below the floor.
    if (s.groundContact) {
        const float floor = shape_->thickness * 0.5f;
        const float grip = std::clamp(s.groundFriction, 0.0f, 1.0f);
        for (std::size_t i = 0; i < n; ++i) {
            Vec3& p = positions_[i];
            if (inverseMass_[i] == 0.0f || p.y >= floor) {
                continue;
            }
            Vec3& q = previous_[i];
            p.y = floor;
            // Without this, the lift out of the ground would count as upward speed in the next
            // step.
            q.y = floor;
            // Bringing the old position closer to the new one cuts the sideways speed: a grip of
            // 0.3 leaves 70 percent of it.
            q.x += (p.x - q.x) * grip;
            q.z += (p.z - q.z) * grip;
        }
    }
}

void RopeActor::EndStep() {
    for (int k : order_) {
        Attachment& a = attachments_[static_cast<std::size_t>(k)];
        // Simulate refreshed this pin after the pulls, so the next motion is measured from where
        // the target ended up.
        a.previousPin = a.pin;
        a.hasPrevious = true;
    }
}

void RopeActor::OnEnable() {
    for (Attachment& a : attachments_) {
        // Pins from before a pause are stale: the whole distance moved meanwhile would be divided
        // by a single dt.
        a.hasPrevious = false;
    }
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<RopeSystem>().AddRope(this);
    }
}

void RopeActor::OnDisable() {
    if (system_ != nullptr) {
        system_->RemoveRope(this);
    }
}

}  // namespace engine

namespace engine {

void RopeActor::LateUpdate() {
    if (auto* line = gameObject()->GetComponent<LineRenderer>()) {
        // Particles are already in world space, so the object's own transform must not be applied
        // to them again.
        line->SetUseWorldSpace(true);
        line->SetPositions(Particles());
    }
}

}  // namespace engine

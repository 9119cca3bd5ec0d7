#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/rope/RopeShape.h"

namespace engine {

class Rigidbody;
class RopeSystem;
struct RopeSettings;

// A simulated rope: a chain of particles built from a RopeShape, stepped by the
// runtime's RopeSystem while the component is live. Particles live in world space.
//
// Attachments pin one particle each to a target's world point every step. Two
// attachments next to each other in particle order hold the stretch of rope between
// them: (index difference) x segment length. When the targets are farther apart
// than that, the rope is taut and drags the rigid body carrying either target
// (the target's own or its nearest ancestor's) towards the other, within the body's
// freeze flags; a slack rope drags nothing. A target that dies stops pinning and
// its particle hangs free.
class RopeActor : public Component {
public:
    // Sets up the particles; they are laid out on the straight line between the
    // first and last attachment (again at the first step, so attachments added
    // right after still count). Without attachments the rope runs forward from
    // its own object.
    void SetShape(std::shared_ptr<const RopeShape> shape);
    const std::shared_ptr<const RopeShape>& shape() const { return shape_; }
    int particleCount() const { return static_cast<int>(positions_.size()); }
    float segmentLength() const { return shape_ ? shape_->SegmentLength() : 0.0f; }

    // Pins particle `particleIndex` (negative counts from the far end: -1 is the
    // last) to `target`, at `localOffset` in the target's own space. A missing
    // target may be set later. Returns the attachment's number, or -1 (with an
    // error) when the index lies outside the current shape.
    int AddAttachment(int particleIndex, Transform* target, const Vec3& localOffset = Vec3(0.0f));
    int attachmentCount() const { return static_cast<int>(attachments_.size()); }
    // The particle an attachment holds under the current shape, or -1.
    int AttachmentParticle(int attachment) const;
    Transform* AttachmentTarget(int attachment) const;
    void SetAttachmentTarget(int attachment, Transform* target);
    void ClearAttachments() { attachments_.clear(); }

    const std::vector<Vec3>& Particles() const { return positions_; }
    // Metres by which the targets stood beyond the rope's rest spans when the last
    // step began (the largest over the spans); zero while slack.
    float Stretch() const { return stretch_; }
    bool IsTaut() const { return stretch_ > 0.0f; }
    // Lays the particles out afresh at the next step.
    void ResetParticles() { needsLayout_ = true; }

    void OnEnable() override;
    void OnDisable() override;
    // Hands the particles to a line renderer on the same object, for drawing.
    void LateUpdate() override;

private:
    friend class RopeSystem;

    struct Attachment {
        int particle = 0;
        Ref<Transform> target;
        Vec3 localOffset{0.0f};
        // Per step: the particle under the current shape (-1 when not pinning) and
        // the pin point; the body is cached against the physics topology.
        int resolved = -1;
        Vec3 pin{0.0f};
        Vec3 previousPin{0.0f};
        bool hasPrevious = false;
        Vec3 motion{0.0f};
        Ref<Rigidbody> body;
        std::uint64_t bodyGeneration = 0;
    };

    int Resolve(int particleIndex) const;
    Vec3 PinPoint(const Attachment& a) const;
    void Layout();
    // The steps RopeSystem runs for every rope, in this order.
    void BeginStep(float dt, std::uint64_t physicsGeneration);
    void SolveCoupling(bool measure);
    void Simulate(float dt, const RopeSettings& settings);
    void EndStep();

    RopeSystem* system_ = nullptr;
    std::shared_ptr<const RopeShape> shape_;
    std::vector<Vec3> positions_;
    std::vector<Vec3> previous_;
    std::vector<float> inverseMass_;
    std::vector<Attachment> attachments_;
    // Live attachments sorted by particle.
    std::vector<int> order_;
    float stretch_ = 0.0f;
    bool needsLayout_ = false;
};

}  // namespace engine

#pragma once
#include <vector>

namespace engine {

enum class HapticKind { Light, Medium, Heavy, Vibrate };

const char* HapticKindName(HapticKind kind);

// Haptic feedback: three strengths of impact and a plain vibration.
class Haptics {
public:
    virtual ~Haptics() = default;
    void Light() { Play(HapticKind::Light); }
    void Medium() { Play(HapticKind::Medium); }
    void Heavy() { Play(HapticKind::Heavy); }
    void Vibrate() { Play(HapticKind::Vibrate); }

protected:
    virtual void Play(HapticKind kind) = 0;
};

// A desktop has no motor: does nothing, or says what it would do when asked to.
class DesktopHaptics : public Haptics {
public:
    explicit DesktopHaptics(bool announce = false) : announce_(announce) {}
    void SetAnnounce(bool announce) { announce_ = announce; }

protected:
    void Play(HapticKind kind) override;

private:
    bool announce_;
};

// Records every call, in order.
class FakeHaptics : public Haptics {
public:
    const std::vector<HapticKind>& calls() const { return calls_; }
    void Clear() { calls_.clear(); }

protected:
    void Play(HapticKind kind) override { calls_.push_back(kind); }

private:
    std::vector<HapticKind> calls_;
};

}  // namespace engine

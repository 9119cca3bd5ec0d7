#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

class Text;

// Shows frames per second, averaged over the last second of unscaled time. It
// writes "<n> FPS" into its text (the Text on its own object unless told
// otherwise) whenever the whole number changes.
class FrameRateCounter : public Component {
public:
    FrameRateCounter();

    // Activate or deactivate the counter's object.
    void Show();
    void Hide();
    bool isShown() const { return isActiveAndEnabled(); }

    // 0 until a frame has been measured.
    float fps() const { return fps_; }
    const std::string& text() const { return label_; }
    void SetText(Text* text);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // Enough for a second of frames at a few hundred frames per second; older
    // frames drop out when it is full.
    static constexpr int kCapacity = 512;

    void Reset();

    std::array<float, kCapacity> samples_{};
    int head_ = 0;
    int count_ = 0;
    double total_ = 0.0;
    float fps_ = 0.0f;
    int shown_ = -1;
    std::string label_;
    Ref<Text> text_;
};

}  // namespace engine

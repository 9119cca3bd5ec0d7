#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

// Counts a number up from zero on the text element of its object, easing out so
// the last digits settle visibly, on real time so a slowed game still shows it.
class CountUpText : public engine::Component {
public:
    enum class Format {
        Distance,  // "39.74m", as the distance sign writes it
        Money,     // "$57", as the costs and the floating rewards write it
    };

    Format format = Format::Money;
    float duration = 0.9f;
    // Seconds to wait, on zero, before counting: lets several numbers follow one another.
    float delay = 0.0f;

    void Update() override;

    // Starts again from zero towards `target`.
    void Play(double target);
    // Straight to the target, for a panel updated while it shows.
    void Finish();

    double target() const { return target_; }
    bool counting() const { return elapsed_ < delay + duration; }

    static std::string Write(Format format, double value);

private:
    void Show(double value);

    engine::Text* text_ = nullptr;
    double target_ = 0.0;
    // Past any delay and duration: nothing counts until Play.
    float elapsed_ = 1e9f;
};

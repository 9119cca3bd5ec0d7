#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"

// Coins flying along an arc from one element to another, one after another: the
// money going into a purchase. The coins are the template's, hidden between flights.
class CoinFlight : public engine::Component {
public:
    std::vector<engine::Ref<engine::RectTransform>> coins;
    // Seconds one coin takes, and between one coin's start and the next's.
    float flightTime = 0.45f;
    float stagger = 0.05f;
    // How far the arc rises above the straight line, canvas units.
    float lift = 160.0f;

    // From the centre of `from` to the centre of `to`, both on screen.
    void Fly(const engine::RectTransform& from, const engine::RectTransform& to);
    void Update() override;

    bool flying() const { return elapsed_ >= 0.0f; }

private:
    engine::Vec2 from_{0.0f};
    engine::Vec2 to_{0.0f};
    float elapsed_ = -1.0f;
};

#pragma once
#include "engine/Component.h"

// Sizes the overlay image on its object to cover the whole screen, once, when it
// first becomes active.
class MaskCover : public engine::Component {
public:
    // The overlay's size as a multiple of the screen's.
    float coverRate = 1.1f;

    void Start() override;
};

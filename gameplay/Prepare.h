#pragma once
#include "engine/Component.h"

// The loading scene's start-up step: analytics, then the play scene in the background.
class Prepare : public engine::Component {
public:
    void Start() override;
};

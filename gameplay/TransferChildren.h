#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// A scene-building tool: on request, moves the children whose names begin with
// `childName` under `transferTarget`, once per request.
class TransferChildren : public engine::Component {
public:
    engine::Ref<engine::GameObject> transferTarget;
    std::string childName;
    // The request: set it, and the next frame does the move and clears it.
    bool isStart = false;

    void Transfer();
    void Update() override;
};

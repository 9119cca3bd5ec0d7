#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "gameplay/ObjectsClassify.h"

// Keeps one object of a registered type on show: hides its own object whenever
// another object of `type` is shown, at once when it becomes active and then
// once a second.
class LimitObjectShow : public engine::Component {
public:
    std::string type;
    ObjectsClassify::ObjectListPtr objects = std::make_shared<ObjectsClassify::ObjectList>();

    void OnEnable() override;

private:
    engine::Routine UpdateHide();
    // Deactivates this object at the first other object of the type that is shown;
    // true when it did.
    bool HideIfAnotherShows();
};

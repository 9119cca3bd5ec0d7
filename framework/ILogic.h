#pragma once

// Something the logic-node tree runs on the fixed step, the update and the late update.
class ILogic {
public:
    virtual ~ILogic() = default;
    virtual void OnFixedUpdate() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnLateUpdate() = 0;
};

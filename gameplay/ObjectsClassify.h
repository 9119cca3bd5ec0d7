#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// Registers its object under a type name in a registry shared by every instance,
// so components like LimitObjectShow can see the others of a type.
class ObjectsClassify : public engine::Component {
public:
    using ObjectList = std::vector<engine::Ref<engine::GameObject>>;
    using ObjectListPtr = std::shared_ptr<ObjectList>;

    std::string typeName;

    // False when the object is already listed under the type; otherwise appends it,
    // making the type's list on first use.
    static bool AttachObject(const std::string& type, engine::GameObject* obj);
    // The registry's own list for the type, so later registrations show in it; for
    // an unknown type a new empty list that the registry does not keep.
    static ObjectListPtr GetObjects(const std::string& type);
    static const std::map<std::string, ObjectListPtr>& typeObjectsDic() { return Registry(); }
    // Forgets every type (lists already handed out keep their objects).
    static void ClearRegistry();

    void Awake() override;
    // Clears the whole registry, every type at once, as a scene unload does.
    void OnDestroy() override;

private:
    static std::map<std::string, ObjectListPtr>& Registry();
};

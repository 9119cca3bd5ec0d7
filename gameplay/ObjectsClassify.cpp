/*
 * Keeps one shared list of objects per type name. Objects enter in Awake through AttachObject,
 * GetObjects hands out the list itself, and the destruction of one instance empties the registry.
 */
#include "gameplay/ObjectsClassify.h"

#include <algorithm>

std::map<std::string, ObjectsClassify::ObjectListPtr>& ObjectsClassify::Registry() {
    static std::map<std::string, ObjectListPtr> registry;
    return registry;
}

bool ObjectsClassify::AttachObject(const std::string& type, engine::GameObject* obj) {
    // Indexing a new type leaves a null pointer in the map, which the next lines must fill before
    // the list is searched.
    ObjectListPtr& list = Registry()[type];
    if (!list) {
        list = std::make_shared<ObjectList>();
    }
    const bool listed =
        std::any_of(list->begin(), list->end(),
                    [obj](const engine::Ref<engine::GameObject>& r) { return r.Get() == obj; });
    if (listed) {
        return false;
    }
    list->emplace_back(obj);
    return true;
}

ObjectsClassify::ObjectListPtr ObjectsClassify::GetObjects(const std::string& type) {
    const auto& registry = Registry();
    const auto it = registry.find(type);
    return it != registry.end() ? it->second : std::make_shared<ObjectList>();
}

void ObjectsClassify::Awake() {
    AttachObject(typeName, gameObject());
}

void ObjectsClassify::ClearRegistry() {
    Registry().clear();
}

void ObjectsClassify::OnDestroy() {
    ClearRegistry();
}

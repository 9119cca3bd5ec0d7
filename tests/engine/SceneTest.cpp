/*
 * Checks that a scene's object list keeps creation order while objects are destroyed at its front,
 * middle and end and new ones are added, and that lookup by name and the list of roots agree with
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"

using engine::GameObject;

namespace {

std::vector<std::string> Names(const engine::Scene& scene) {
    std::vector<std::string> out;
    for (const auto& go : scene.Objects()) {
        out.push_back(go->name());
    }
    return out;
}

TEST(SceneTest, DestroyedObjectsLeaveTheOthersInTheOrderTheyWereMade) {
    engine::Runtime rt;
    std::vector<GameObject*> made;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        made.push_back(GameObject::Create(name));
    }
    GameObject::Create("b.child", made[1]->transform());
    // The Ref is taken while "c" is alive, so it can show that destroying the object turns
    // existing references false.
    engine::Ref<GameObject> gone(made[2]);
    rt.DestroyImmediate(made[2]);
    rt.DestroyImmediate(made[1]);  // and its child with it
    EXPECT_FALSE(gone);
    EXPECT_EQ(Names(rt.activeScene()), (std::vector<std::string>{"a", "d", "e"}));
    // Comparing with the pointer from Create shows that "d" is still the same object.
    EXPECT_EQ(rt.activeScene().FindRoot("d"), made[3]);
    EXPECT_EQ(rt.activeScene().FindRoot("b"), nullptr);
    // Objects made after a removal go to the end, and can be removed in turn.
    GameObject* f = GameObject::Create("f");
    rt.DestroyImmediate(made[0]);
    rt.DestroyImmediate(f);
    GameObject::Create("g");
    EXPECT_EQ(Names(rt.activeScene()), (std::vector<std::string>{"d", "e", "g"}));
    std::vector<GameObject*> roots;
    rt.activeScene().RootObjects(roots);
    EXPECT_EQ(roots.size(), 3u);
}

}  // namespace

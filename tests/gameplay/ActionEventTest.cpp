/*
 * Follows a named event from an animation clip through the Animator to the ActionEvent component
 * on the same object, and on to the listeners of ValidEvent. One test plays real clips, while the
 * other calls the component directly to check other event names and the case without listeners.
 */
#include "gameplay/ActionEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/anim/Animator.h"

using engine::AnimatorController;
using engine::GameObject;

namespace {

TEST(ActionEventTest, EachFootstepOfTheMoveClipReachesEveryListenerInOrder) {
    engine::Runtime rt;
    auto controller = std::make_shared<AnimatorController>("Animal");
    controller->AddBool("Move");
    // Breathe fires while idle but is not the name the relay passes on, so the idle phase must
    // leave the list empty.
    controller->AddClip({"Idle", 1.0f, true, {{0.5f, "Breathe"}}});
    controller->AddClip({"Move", 1.0f, true, {{0.25f, "ValidRecord"}, {0.75f, "ValidRecord"}}});
    controller->AddState("Idle", "Idle");
    controller->AddState("Move", "Move");
    controller->AddTransition("Idle", "Move").WhenTrue("Move");
    controller->AddTransition("Move", "Idle").WhenFalse("Move");

    GameObject* model = GameObject::Create("Model");
    auto* animator = model->AddComponent<engine::Animator>();
    animator->SetController(controller);
    auto* relay = model->AddComponent<ActionEvent>();
    std::vector<std::string> heard;
    relay->ValidEvent += CallBack([&] { heard.push_back("record"); });
    relay->ValidEvent += CallBack([&] { heard.push_back("camera"); });

    for (int i = 0; i < 120; ++i) {  // idle: no footsteps
        rt.Tick(1.0f / 60);
    }
    EXPECT_TRUE(heard.empty());
    animator->SetBool("Move", true);
    // 120 frames make 2 s, two passes of the 1 s clip with events at 0.25 and 0.75.
    for (int i = 0; i < 120; ++i) {
        rt.Tick(1.0f / 60);
    }
    // Four footsteps in two passes, each reaching both listeners.
    EXPECT_EQ(heard, (std::vector<std::string>{"record", "camera", "record", "camera", "record",
                                               "camera", "record", "camera"}));
}

TEST(ActionEventTest, RecordWithoutListenersDoesNothing) {
    engine::Runtime rt;
    auto* relay = GameObject::Create("Model")->AddComponent<ActionEvent>();
    // Raising the event with no listeners attached must be harmless, both directly and by name.
    relay->ValidRecord();
    relay->OnAnimationEvent("ValidRecord");
    int calls = 0;
    relay->ValidEvent += CallBack([&] { ++calls; });
    relay->OnAnimationEvent("Fallen");
    EXPECT_EQ(calls, 0);
    relay->OnAnimationEvent("ValidRecord");
    EXPECT_EQ(calls, 1);
}

}  // namespace

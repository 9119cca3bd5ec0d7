/*
 * Checks a typewriter text component and a pooled rising number by ticking a runtime a counted
 * number of frames and comparing what is on display. The typing tests share a rig that moves in
 * 0.02 s ticks and counts finish callbacks. The number test uses a fixture that registers a
 * template, hands it to a named pool and moves in 0.125 s ticks. Expected values follow from speed
 * multiplied by elapsed time, so changing a tick length or a speed means working the step counts
 * out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/device/Audio.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/Text.h"
#include "framework/ObjectPoolManager.h"
#include "support/LongFrames.h"
#include "ui/TrendsText.h"
#include "ui/UINumber.h"

using engine::GameObject;

namespace {

const std::string kW = "\xE3\x80\x80";  // a full-width space

// The finish callback captures this, so a rig has to stay where it was built and must not be
// copied or moved.
struct TypeRig {
    TypeRig() {
        go = GameObject::Create("Tips");
        // Kept inactive until the components and the callback are in place, so that enabling
        // happens with everything set up.
        go->SetActive(false);
        text = go->AddComponent<engine::Text>();
        type = go->AddComponent<TrendsText>();
        type->m_FinishCallBack = [this] { ++finished; };
        go->SetActive(true);
    }
    // One physics step per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(0.02f);
        }
    }
    const std::string& shown() const { return text->text(); }

    // Members are constructed before the constructor body runs, so the runtime already exists when
    // the body creates the object.
    engine::Runtime rt;
    GameObject* go = nullptr;
    engine::Text* text = nullptr;
    TrendsText* type = nullptr;
    // A count rather than a flag, so that a finish firing twice would show up.
    int finished = 0;
};

TEST(TrendsTextTest, IndentsEveryLineWithFullWidthSpaces) {
    // The second case has an empty middle line, which still gets its indent: three lines, three
    // spaces.
    const struct {
        std::uint32_t indent;
        std::string text;
        std::string typed;
    } cases[] = {
        {2, "ab\ncd", kW + kW + "ab\n" + kW + kW + "cd"},
        {1, "x\n\ny", kW + "x\n" + kW + "\n" + kW + "y"},
        {0, "ab\ncd", "ab\ncd"},
    };
    for (const auto& c : cases) {
        TypeRig rig;
        rig.type->m_TextIndent = c.indent;
        // 1000 characters a second is 20 per 0.02 s step, so three steps are ample for the longest
        // case, nine characters with its indents.
        rig.type->SetPlaySpeed(1000.0f);
        rig.type->Play(c.text);
        rig.Steps(3);
        EXPECT_EQ(rig.shown(), c.typed);
    }
    // Multi-byte characters count once each.
    EXPECT_EQ(TrendsText::SplitCharacters("a" + kW + "\xC3\xA9").size(), 3u);
}

TEST(TrendsTextTest, RevealsOnPhysicsStepsWithBlanksTakingNoTime) {
    TypeRig rig;
    // A quarter of a character per 0.02 s step.
    rig.type->SetPlaySpeed(12.5f);
    rig.type->Play("ab c");
    EXPECT_EQ(rig.shown(), "");
    const struct {
        int step;
        std::string shown;
    } expected[] = {
        {1, "a"},
        {3, "a"},
        {4, "ab"},
        // The space is skipped at no cost, shows a step later, and c follows
        // four steps after b rather than eight.
        {5, "ab "},
        {7, "ab "},
        {8, "ab c"},
    };
    int at = 0;
    for (const auto& e : expected) {
        // Steps in the table count from the start of the play, so just the difference is run:
        // going from step 1 to step 3 takes two ticks.
        rig.Steps(e.step - at);
        at = e.step;
        EXPECT_EQ(rig.shown(), e.shown) << "step " << e.step;
    }
    // At step 8 the whole text is showing, yet the finish has not fired; it comes once within the
    // steps that follow.
    EXPECT_EQ(rig.finished, 0);
    rig.Steps(10);
    EXPECT_EQ(rig.finished, 1);
}

TEST(TrendsTextTest, PauseHoldsTheTextRecoveryGoesOnAndStopEndsWithoutFinishing) {
    TypeRig rig;
    rig.type->SetPlaySpeed(12.5f);
    rig.type->Play("ab c");
    rig.Steps(4);
    ASSERT_EQ(rig.shown(), "ab");
    rig.type->Pause();
    // Twenty steps are worth five characters at this speed, more than is left, so a pause that
    // leaked time would show.
    rig.Steps(20);
    EXPECT_EQ(rig.shown(), "ab");
    rig.type->Recovery();
    rig.Steps(1);  // from the same counter: the space is due at once
    EXPECT_EQ(rig.shown(), "ab ");
    rig.type->Stop();
    rig.Steps(30);
    EXPECT_EQ(rig.shown(), "ab ");
    EXPECT_EQ(rig.finished, 0);

    // With the finish event switched off a complete play fires nothing.
    rig.type->CallBackEnable = false;
    // A new play after a stop starts over and replaces the "ab " left on display.
    rig.type->Play("ab");
    rig.Steps(30);
    EXPECT_EQ(rig.shown(), "ab");
    EXPECT_EQ(rig.finished, 0);
}

TEST(TrendsTextTest, ATypingSoundSetsTheSpeedAndTheFinishWaitsForIt) {
    TypeRig rig;
    auto clip = std::make_shared<engine::AudioClip>("Sounds/Typing", 2.0f);
    // The speed comes from the clip: 40 characters over 2 s make 20 a second, or 0.4 per step.
    rig.type->Play(std::string(40, 'x'), clip);
    EXPECT_FLOAT_EQ(rig.type->m_ShowSpeed, 20.0f);
    ASSERT_NE(rig.go->GetComponent<engine::AudioSource>(), nullptr);
    rig.Steps(1);
    EXPECT_TRUE(rig.type->m_AudioSource->isPlaying());
    rig.Steps(95);  // 1.92 s: still typing
    EXPECT_EQ(rig.finished, 0);
    EXPECT_LT(rig.shown().size(), 40u);
    // This brings the total to 126 steps, 2.52 s, past the end of both the typing and the 2 s
    // clip.
    rig.Steps(30);
    EXPECT_EQ(rig.shown(), std::string(40, 'x'));
    EXPECT_EQ(rig.finished, 1);
    // The finish removes the audio source from the object and clears the component's reference to
    // it.
    EXPECT_EQ(rig.go->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_FALSE(rig.type->m_AudioSource);

    // A play without a sound leaves the speed as set.
    rig.type->SetPlaySpeed(3.0f);
    rig.type->Play("abc");
    EXPECT_FLOAT_EQ(rig.type->m_ShowSpeed, 3.0f);
    EXPECT_EQ(rig.go->GetComponent<engine::AudioSource>(), nullptr);
}

TEST(TrendsTextTest, PlaysWhenEnabledOnlyIfAskedTo) {
    for (bool enable : {true, false}) {
        engine::Runtime rt;
        GameObject* go = GameObject::Create("Tips");
        go->SetActive(false);
        auto* text = go->AddComponent<engine::Text>();
        text->SetText("before");
        auto* type = go->AddComponent<TrendsText>();
        // Set while the object is inactive, because enabling is what starts the play; Play is not
        // called here.
        type->m_Enable = enable;
        type->m_Text = "hi";
        type->SetPlaySpeed(1000.0f);
        go->SetActive(true);
        for (int i = 0; i < 3; ++i) {
            rt.Tick(0.02f);
        }
        EXPECT_EQ(text->text(), enable ? "hi" : "before");
    }
}

class UINumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::Current().RegisterTemplate("Items/UINumber", [](GameObject& root) {
            // The mesh sits on a child, and numberText is not assigned here, so UINumber has to
            // find it by itself.
            auto* t =
                GameObject::Create("Number", root.transform())->AddComponent<engine::TextMesh>();
            t->SetColor(kTemplateColour);
            root.AddComponent<UINumber>();
        });
        pool = ObjectPoolManager::instance().CreateObjectPool<ObjectPool>("Fly_Number");
        pool->SetTemplateObject(
            engine::Resources::Current().Load<engine::Template>("Items/UINumber"));
        // Gives the runtime a last frame time of 0.125 s, which the first step of ShowPlay relies
        // on.
        rt.Tick(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(kDt);
        }
    }
    // An exact binary fraction, so eight steps add up to one second without rounding error.
    static constexpr float kDt = 0.125f;
    static constexpr engine::Color kTemplateColour{1.0f, 0.8f, 0.2f, 1.0f};
    LongFrameRuntime rt;
    ObjectPool* pool = nullptr;
};

TEST_F(UINumberTest, RisesForASecondLingersAndGoesBackToItsPool) {
    GameObject* go = ObjectPoolManager::instance().GetSceneObject("Fly_Number", 0.0f);
    ASSERT_NE(go, nullptr);
    auto* number = go->GetComponent<UINumber>();
    go->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // The first step is taken at once with the frame time of the last frame.
    number->ShowPlay("$5", 1.0f, red);
    EXPECT_EQ(number->numberText->text(), "$5");
    EXPECT_EQ(number->numberText->color(), red);
    // With the immediate first step this makes four steps, 0.5 s, and a rise from 2 to 2.5.
    Frames(3);
    EXPECT_NEAR(go->transform()->position().y, 2.5f, 1e-4f);
    // Eight steps in all, one full second, for a rise of exactly one unit.
    Frames(4);
    EXPECT_NEAR(go->transform()->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(go->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_EQ(number->numberText->color(), red);  // no fading on the way
    // Lingering: still out after 0.125 s, back once 0.2 s have passed.
    Frames(2);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(pool->IdleCount(), 0u);
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(pool->IdleCount(), 1u);

    // Taken again: empty, in the template's colour.
    GameObject* again = ObjectPoolManager::instance().GetSceneObject("Fly_Number", 0.0f);
    // The pool hands back the same object, which is why the number pointer fetched earlier can
    // still be used below.
    ASSERT_EQ(again, go);
    EXPECT_EQ(number->numberText->text(), "");
    EXPECT_EQ(number->numberText->color(), kTemplateColour);
    // Without a colour argument the template's colour stays, so the red of the previous use must
    // not carry over.
    number->ShowPlay("7", 2.0f);
    EXPECT_EQ(number->numberText->color(), kTemplateColour);
}

}  // namespace

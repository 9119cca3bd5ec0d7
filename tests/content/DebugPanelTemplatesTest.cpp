/*
 * Exercises the GM panel from three sides: the object behind its button, slider and label fields,
 * the target the event system finds at each control's centre, and the textures its images name.
 * Each test builds its own Rig, so no panel state passes between them. The first two open the
 * panel with Show and then read its fields and screen rects; the third asks the manager for the
 * panels by name and looks only at their images.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/UiTemplates.h"
#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Texture.h"
#include "engine/ui/Ui.h"
#include "support/PanelRig.h"
#include "ui/UIGMPanel.h"
#include "ui/UIManager.h"

using engine::GameObject;
using engine::Vec2;

namespace {

struct Rig : PanelRig {
    // The cast gives null both when the manager returns nothing and when it returns another panel
    // type, so callers assert the pointer first. Frame() runs before the pointer is handed back,
    // so nothing is read from a panel that has not had its first frame.
    UIGMPanel* Show() {
        auto* panel = dynamic_cast<UIGMPanel*>(mgr->ShowUI(UIName::GMPanel, MakeParams()));
        Frame();
        return panel;
    }
};

TEST(DebugPanelTemplatesTest, EveryControlIsWiredAndNamedAfterItsField) {
    Rig rig;
    UIGMPanel* p = rig.Show();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transform()->parent(), rig.canvas->transform());
    // Each row keeps the address of the field, not the button in it. One string serves as the
    // expected object name and as the label of a failure.
    const std::pair<const char*, const engine::Ref<engine::Button>*> buttons[] = {
        {"hideGMBtn", &p->hideGMBtn},
        {"reduceLvBtn", &p->reduceLvBtn},
        {"addLvBtn", &p->addLvBtn},
        {"stipBtn", &p->stipBtn},
        {"hideUIBtn", &p->hideUIBtn},
        {"addMoneyBtn", &p->addMoneyBtn},
        {"resetGameBtn", &p->resetGameBtn},
        {"fpsBtn", &p->fpsBtn},
        {"showLogBtn", &p->showLogBtn},
        {"dataLogBtn", &p->dataLogBtn},
        {"switchBtn", &p->switchBtn},
        {"switchBgBtn", &p->switchBgBtn},
        {"switchCarBtn", &p->switchCarBtn},
        {"speedBuffBtn", &p->speedBuffBtn},
        {"upgradeModelBtn", &p->upgradeModelBtn},
        {"dinosaurButton", &p->dinosaurButton},
        {"digimonButton1", &p->digimonButton1},
        {"digimonButton2", &p->digimonButton2},
    };
    // The console's own close button, and the model viewer's entry, which the
    // template wires itself.
    std::set<std::string> names = {"hideLogBtn", "viewerBtn"};
    for (const auto& [name, ref] : buttons) {
        ASSERT_TRUE(ref->Get() != nullptr) << name;
        EXPECT_EQ(ref->Get()->gameObject()->name(), name);
        names.insert(name);
    }
    std::vector<engine::Button*> all;
    // The true also collects inactive objects; without it the close button inside the hidden
    // console would be missing from the count. With 18 fields and two extra names, 20 buttons are
    // expected.
    p->gameObject()->GetComponentsInChildren(all, true);
    // Size and membership work together: two buttons sharing a name make the list longer than the
    // set, and an unlisted name fails in the loop below.
    EXPECT_EQ(all.size(), names.size());
    for (const engine::Button* b : all) {
        EXPECT_EQ(names.count(b->gameObject()->name()), 1u) << b->gameObject()->name();
    }
    ASSERT_TRUE(p->lvSlider);
    EXPECT_EQ(p->lvSlider->gameObject()->name(), "lvSlider");
    ASSERT_TRUE(p->stipBtnText);
    EXPECT_EQ(p->stipBtnText->gameObject()->name(), "stipBtnText");
    EXPECT_EQ(p->stipBtnText->text(), "Go Level 1");
    ASSERT_TRUE(p->hideUIBtnText);
    EXPECT_EQ(p->hideUIBtnText->gameObject()->name(), "hideUIBtnText");
    EXPECT_EQ(p->hideUIBtnText->text(), "Hide UI");
    // The counter and the console start hidden.
    ASSERT_TRUE(p->fpsCounter);
    ASSERT_TRUE(p->logConsole);
    EXPECT_FALSE(p->fpsCounter->isShown());
    EXPECT_FALSE(p->logConsole->isShown());
}

TEST(DebugPanelTemplatesTest, EveryControlTakesAPressAtItsCentre) {
    Rig rig;
    UIGMPanel* p = rig.Show();
    ASSERT_NE(p, nullptr);
    std::vector<engine::Button*> buttons;
    p->gameObject()->GetComponentsInChildren(buttons);
    // This search leaves inactive objects out, so it finds one button fewer than the 20 of the
    // wiring test: the console starts hidden and takes its close button with it.
    ASSERT_EQ(buttons.size(), 19u);
    engine::EventSystem* events = engine::EventSystem::Current();
    for (engine::Button* b : buttons) {
        const Vec2 centre = b->GetComponent<engine::RectTransform>()->GetScreenRect().center();
        // Nothing lies over a control: its own face (or label) is what the finger finds.
        GameObject* top = events->RaycastTop(centre);
        ASSERT_NE(top, nullptr) << b->gameObject()->name();
        // A hit on the button itself or on a direct child passes. A graphic nested deeper would
        // fail here, unlike on the slider, which is checked with IsChildOf.
        EXPECT_TRUE(top == b->gameObject() || top->transform()->parent() == b->transform())
            << b->gameObject()->name() << " is under " << top->name();
    }

    // The slider takes presses on its track.
    const Vec2 mid = p->lvSlider->GetComponent<engine::RectTransform>()->GetScreenRect().center();
    GameObject* top = events->RaycastTop(mid);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == p->lvSlider->gameObject() ||
                top->transform()->IsChildOf(p->lvSlider->transform()))
        << top->name();
}

TEST(DebugPanelTemplatesTest, EverySpriteDrawsARegisteredTexture) {
    Rig rig;
    auto& res = engine::Resources::Current();
    for (const char* name : {UIName::GMPanel, UIName::LogPanel}) {
        UIBase* ui = rig.mgr->GetUIBase(name);
        ASSERT_NE(ui, nullptr) << name;
        std::vector<engine::Image*> images;
        ui->gameObject()->GetComponentsInChildren(images, true);
        ASSERT_FALSE(images.empty());
        for (const engine::Image* image : images) {
            // An image without a sprite names no texture and is skipped.
            if (const engine::SpritePtr& sprite = image->sprite()) {
                auto texture = res.Load<engine::Texture>(sprite->texture);
                ASSERT_NE(texture, nullptr) << sprite->texture;
                // The sprite has to be as wide as its whole texture, so one cut from a wider sheet
                // would fail.
                EXPECT_EQ(texture->width, static_cast<int>(sprite->rect.width));
            }
        }
    }
}

}  // namespace

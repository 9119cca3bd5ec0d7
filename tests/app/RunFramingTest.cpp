/*
 * Plays the game with the largest team of each animal kind and measures whether team, car and
 * distance sign stay inside the free part of the screen. OnScreen turns the drawn corners under a
 * transform into a viewport rectangle, and the test holds these rectangles against the box from
 * CameraFraming. Each combination of screen, kind and model opens the game afresh and is measured
 * at home, on the run and on a speed-up, so a measurement depends on the input sent before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataMgr.h"
#include "data/GameConfig.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/CameraFraming.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/ScreenSizeFit.h"
#include "support/GameHarness.h"

namespace {

// Where the drawn meshes under `root` land on screen, in viewport units.
struct Extent {
    // Starts inside out, so that the first corner replaces all four sides; without any corner it
    // stays that way, left above right.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

// Call it only while a main camera exists. The test passes the sign as `skip`, so that its meshes
// do not count towards the extent of an animal or the car.
Extent OnScreen(const engine::Transform& root, const engine::Transform* skip = nullptr) {
    std::vector<engine::Vec3> corners;
    CameraFraming::AddDrawnCorners(root, 1.0f, corners, skip);
    const engine::Camera* cam = engine::Camera::Main();
    Extent e;
    for (const engine::Vec3& c : corners) {
        // Viewport units run from 0 to 1 across the screen whatever its size in pixels, so the
        // same limits serve both screens.
        const engine::Vec3 v = cam->WorldToViewportPoint(c);
        e.left = std::min(e.left, v.x);
        e.right = std::max(e.right, v.x);
        e.bottom = std::min(e.bottom, v.y);
        e.top = std::max(e.top, v.y);
    }
    return e;
}

std::string Describe(const Extent& e) {
    return "x " + std::to_string(e.left) + ".." + std::to_string(e.right) + ", y " +
           std::to_string(e.bottom) + ".." + std::to_string(e.top);
}

struct Screen {
    int width;
    int height;
};

// The team of each kind at the largest count the tables allow, in the herd and in
// the growing model, pulling the heaviest car: on a 9:16 screen and on a narrow
// phone, at home once the camera has settled, on a held run and on a speed-up,
// every animal and the car are on screen and below the top panels.
TEST(RunFramingTest, TheLargestTeamOfEveryKindAndTheCarStayOnScreen) {
    GameHarness game;
    game.Open();
    game.Run("wait 2");
    const GameData* gd = DataMgr::Loaded();
    ASSERT_NE(gd, nullptr);
    // A copy, so the loop does not depend on the tables staying in place across the Open calls
    // below.
    std::vector<AnimalConfig> kinds = gd->animals;
    // The number of levels serves as the number of the last one, since levels count from 1.
    std::int32_t lastLevel = static_cast<std::int32_t>(gd->levels.size());

    for (const Screen screen : {Screen{540, 960}, Screen{390, 844}}) {
        for (const AnimalConfig& kind : kinds) {
            for (const int model : {1, 0}) {
                const std::string what = kind.name + " x" + std::to_string(kind.maxCount) +
                                         (model == 1 ? " growing" : " herd") + " on " +
                                         std::to_string(screen.width) + "x" +
                                         std::to_string(screen.height);
                SCOPED_TRACE(what);
                game.Open({{GameConfig::GameLevel, lastLevel},
                           {PlayerCtrl::CUR_ANIMAL, kind.id},
                           {PlayerCtrl::CUR_ANIMAL_COUNT, kind.maxCount},
                           {PlayerCtrl::UPGRADE_COUNT_MODEL, model}});
                // The size changes after the game has opened, so the camera must have reframed for
                // it before the first check.
                game.Run("screen " + std::to_string(screen.width) + " " +
                         std::to_string(screen.height) + "\nwait 3.5");
                const CameraFraming::Box box = CameraFraming::FreeBox(screen.width, screen.height);
                // Looks up player, team and sign anew at each moment, so no pointer is kept across
                // a Run. A failed ASSERT leaves only this lambda; the test goes on to the next
                // moment.
                auto check = [&](const char* moment) {
                    PlayerCtrl* pc = PlayerCtrl::Instance();
                    ASSERT_NE(pc, nullptr);
                    std::vector<const engine::Transform*> shown;
                    for (const auto& a : pc->animalBases) {
                        if (const AnimalBase* animal = a.Get()) {
                            shown.push_back(animal->transform());
                        }
                    }
                    // In the growing model a kind from id 6 up is one object that stands for the
                    // whole count. Otherwise there is one object per animal: kind 4 with a maximum
                    // of 3 shows 3 in both models.
                    ASSERT_EQ(static_cast<int>(shown.size()),
                              model == 1 && kind.id >= 6 ? 1 : kind.maxCount);
                    // The car must stay last: the loop over the heads stops one short to leave it
                    // out.
                    shown.push_back(pc->PullCar());
                    // The distance sign, shown on the run, keeps itself on screen.
                    std::vector<ScreenSizeFit*> signs;
                    engine::FindObjectsOfType(signs, true);
                    ASSERT_EQ(signs.size(), 1u);
                    const engine::Transform* sign = signs[0]->transform();
                    const bool signShown = sign->gameObject()->activeInHierarchy();
                    Extent signAt;
                    if (signShown) {
                        const Extent e = OnScreen(*sign);
                        signAt = e;
                        EXPECT_GE(e.left, 0.0f) << moment << " sign " << Describe(e);
                        EXPECT_LE(e.right, 1.0f) << moment << " sign " << Describe(e);
                        // The slack is half a percent of the screen height, under 5 pixels on the
                        // 960 screen.
                        EXPECT_LE(e.top, box.top + 0.005f) << moment << " sign " << Describe(e);
                    }
                    // Nor does the sign cover a head.
                    for (std::size_t i = 0; signShown && i + 1 < shown.size(); ++i) {
                        const Extent e = OnScreen(*shown[i], sign);
                        EXPECT_LE(e.top, signAt.bottom + 0.005f)
                            << moment << " " << shown[i]->gameObject()->name() << " " << Describe(e)
                            << " under the sign " << Describe(signAt);
                    }
                    for (const engine::Transform* t : shown) {
                        ASSERT_NE(t, nullptr);
                        const Extent e = OnScreen(*t, sign);
                        EXPECT_GE(e.left, 0.0f)
                            << moment << " " << t->gameObject()->name() << " " << Describe(e);
                        EXPECT_LE(e.right, 1.0f)
                            << moment << " " << t->gameObject()->name() << " " << Describe(e);
                        EXPECT_GE(e.bottom, 0.0f)
                            << moment << " " << t->gameObject()->name() << " " << Describe(e);
                        EXPECT_LE(e.top, box.top)
                            << moment << " " << t->gameObject()->name() << " " << Describe(e);
                    }
                };
                check("home");
                // The press stays down through the speed-up check as well; the `up` after it ends
                // the hold before the next game opens.
                game.Run("click gamePlayBtn\nwait 0.3\ndown 270 300\nwait 2.5");
                check("run");
                // Faster on a speed-up, the team walks further ahead of the rig.
                PlayerCtrl::Instance()->SpeedUpBuff();
                game.Run("wait 2");
                check("speed-up");
                game.Run("up");
            }
        }
    }
}

}  // namespace

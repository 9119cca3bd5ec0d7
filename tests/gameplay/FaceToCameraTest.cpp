/*
 * Checks that an object with FaceToCamera ends a frame with the world rotation of the main camera,
 * whatever the tilt of its own parent. Each step changes the camera, ticks the runtime and
 * compares the two rotations.
 */
#include "gameplay/FaceToCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/Runtime.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// A quaternion and its negative are the same rotation, hence the absolute value. The limit 1 -
// 1e-5 allows an angle of about half a degree between the two.
bool SameRotation(const engine::Quat& a, const engine::Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

GameObject* MakeCamera(const char* name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetTag("MainCamera");
    go->AddComponent<engine::Camera>();
    return go;
}

TEST(FaceToCameraTest, TurnsLikeTheMainCameraAfterEveryUpdate) {
    engine::Runtime rt;
    GameObject* rig = GameObject::Create("Rig");
    rig->transform()->SetEulerAngles(Vec3(0.0f, -120.0f, 0.0f));
    GameObject* cam = MakeCamera("Main Camera", rig->transform());
    cam->transform()->SetLocalEulerAngles(Vec3(25.0f, 10.0f, 0.0f));

    GameObject* holder = GameObject::Create("Animal");
    holder->transform()->SetEulerAngles(Vec3(0.0f, 40.0f, 5.0f));
    GameObject* text = GameObject::Create("3D_DistanceText", holder->transform());
    text->AddComponent<FaceToCamera>();

    rt.Tick(1.0f / 60);
    EXPECT_TRUE(SameRotation(text->transform()->rotation(), cam->transform()->rotation()));
    cam->transform()->SetLocalEulerAngles(Vec3(-5.0f, 80.0f, 0.0f));
    rt.Tick(1.0f / 60);
    EXPECT_TRUE(SameRotation(text->transform()->rotation(), cam->transform()->rotation()));

    // A new main camera (the next scene's rig) takes over once the old one is gone.
    engine::Destroy(rig);
    // Destroying the rig takes the camera below it along; this frame lets that finish before a
    // second object with the MainCamera tag appears.
    rt.Tick(1.0f / 60);
    GameObject* next = MakeCamera("Next Camera", nullptr);
    next->transform()->SetEulerAngles(Vec3(30.0f, 0.0f, 0.0f));
    rt.Tick(1.0f / 60);
    EXPECT_TRUE(SameRotation(text->transform()->rotation(), next->transform()->rotation()));
}

}  // namespace

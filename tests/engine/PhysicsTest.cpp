/*
 * Checks the physics queries and the stepping of rigid bodies against results worked out by hand.
 * The fixture holds a runtime; small builders put boxes and balls into its active scene, and the
 * static queries then fill a shared result list, which is turned into names for comparison. Body
 * tests set up a body, tick the runtime in fixed steps and read back position and velocity. The
 * tests that go through a table of cases share one scene, so where a leftover object would change
 * the next case, it is destroyed at the end of the loop.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "support/VecMatchers.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::ForceMode;
using engine::GameObject;
using engine::Physics;
using engine::Quat;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::SphereCollider;
using engine::Vec3;

// Seconds per tick. The expected numbers below depend on it: 10 steps are 0.2 s, 25 are 0.5 s, and
// the force table is worked out for a single step of this length.
constexpr float kDt = 0.02f;

using NameList = std::vector<std::string>;

// Object creation and the queries are not handed a runtime, so the tests count on them working on
// the one this fixture holds. GoogleTest builds a new fixture for each test, which keeps scenes
// from leaking between tests.
class PhysicsTest : public ::testing::Test {
protected:
    // The size is in full edge lengths and the angles in degrees. With the defaults this is an
    // upright unit cube, so its faces lie 0.5 from pos; many expected distances below rest on
    // that.
    BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1.0f),
                     const Vec3& euler = Vec3(0.0f)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    SphereCollider* Ball(const std::string& name, const Vec3& pos, float radius) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* ball = go->AddComponent<SphereCollider>();
        ball->SetRadius(radius);
        return ball;
    }

    // Keeps the order of the results, so comparing the list with a NameList checks order and
    // duplicates as well as membership.
    std::vector<std::string> Names(const std::vector<Collider*>& found) const {
        std::vector<std::string> names;
        for (const Collider* c : found) {
            names.push_back(c->name());
        }
        return names;
    }

    // Overwrites found_, which is not cleared here: the expectations hold only if the query
    // replaces the old contents instead of adding to them.
    std::vector<std::string> SphereNames(const Vec3& c, float r, int mask = engine::kAllLayers) {
        Physics::OverlapSphere(c, r, mask, found_);
        return Names(found_);
    }

    // The roots are gathered into a list of their own first, so destroying them cannot disturb the
    // walk. Children go with their roots. Collider pointers from before this call, those in found_
    // included, must not be used after it.
    void ClearScene() {
        std::vector<GameObject*> roots;
        rt_.activeScene().RootObjects(roots);
        for (GameObject* go : roots) {
            rt_.DestroyImmediate(go);
        }
    }

    // Advances the simulation by n * kDt seconds, one tick at a time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            rt_.Tick(kDt);
        }
    }

    engine::Runtime rt_;
    // Result buffer shared by the queries. It holds plain pointers that are good only while their
    // objects live.
    std::vector<Collider*> found_;
};

// ---- which shapes queries see ----------------------------------------------------

TEST_F(PhysicsTest, QueriesSkipShapesThatAreNotLive) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider*)> hide;
        std::function<void(BoxCollider*)> show;  // empty when there is no way back
    };
    // The last two cases leave no collider to bring back, so they have no show function, and the
    // loop must not touch the near box again after hiding it.
    const std::vector<Case> cases = {
        {"collider disabled", [](BoxCollider* b) { b->SetEnabled(false); },
         [](BoxCollider* b) { b->SetEnabled(true); }},
        {"object inactive", [](BoxCollider* b) { b->gameObject()->SetActive(false); },
         [](BoxCollider* b) { b->gameObject()->SetActive(true); }},
        {"parent inactive",
         [](BoxCollider* b) {
             // The parent becomes a root of its own with the box beneath it, so the clean-up at
             // the end of the case removes both.
             GameObject* parent = GameObject::Create("Parent");
             b->transform()->SetParent(parent->transform());
             parent->SetActive(false);
         },
         [](BoxCollider* b) { b->transform()->parent()->gameObject()->SetActive(true); }},
        {"collider destroyed", [this](BoxCollider* b) { rt_.DestroyImmediate(b); }, nullptr},
        {"object destroyed at the end of the frame",
         [this](BoxCollider* b) {
             // This form of destruction is deferred: the tick that follows is what carries it out.
             engine::Destroy(b->gameObject());
             rt_.Tick(kDt);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider* near = Box("Near", Vec3(0, 0, 3));
        BoxCollider* far = Box("Far", Vec3(0, 0, 6));
        RaycastHit hit;
        c.hide(near);
        // The far box starts at z = 5.5, well outside this sphere, so only the near box could turn
        // up here.
        EXPECT_EQ(NameList{}, SphereNames(Vec3(0, 0, 3), 0.6f));
        Physics::OverlapBox(Vec3(0, 0, 3), Vec3(0.6f), found_);
        EXPECT_EQ(NameList{}, Names(found_));
        // The near box would be met first, at 2.5. Getting the far one shows that a hidden shape
        // neither reports a hit nor blocks the ray.
        ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1), 100.0f, engine::kAllLayers, hit));
        EXPECT_EQ(far, hit.collider);
        if (c.show) {
            c.show(near);
            EXPECT_EQ(NameList{"Near"}, SphereNames(Vec3(0, 0, 3), 0.6f));
            ASSERT_TRUE(Physics::Raycast(engine::Ray{Vec3(0.0f), Vec3(0, 0, 1)}, hit));
            EXPECT_EQ(near, hit.collider);
        }
        ClearScene();
    }
}

TEST_F(PhysicsTest, LayerMasksSelectByLayerBit) {
    // 0 and 31 are the two ends of the mask. The boxes share one spot, so the mask alone decides
    // which of them a query returns.
    for (int layer : {0, 3, 8, 31}) {
        std::string name = "L";
        name += std::to_string(layer);
        Box(name, Vec3(0.0f))->gameObject()->SetLayer(layer);
    }
    struct Case {
        int mask;
        NameList expected;
    };
    // A mask is a set of bits, one a layer. Bit 31 is the sign bit of a 32-bit int, so masks
    // holding it are negative and must still select. In the case of a bare 3, no box is on layer
    // 1, which leaves only L0.
    const std::vector<Case> cases = {
        {engine::kAllLayers, {"L0", "L3", "L8", "L31"}},
        {Physics::LayerBit(3), {"L3"}},
        {Physics::LayerBit(3) | Physics::LayerBit(31), {"L3", "L31"}},
        {~Physics::LayerBit(0), {"L3", "L8", "L31"}},
        // A layer index is not a mask: 3 means layers 0 and 1.
        {3, {"L0"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(c.expected, SphereNames(Vec3(0.0f), 1.0f, c.mask));
        Physics::OverlapBox(Vec3(0.0f), Vec3(1.0f), c.mask, found_);
        EXPECT_EQ(c.expected, Names(found_));
    }

    // The nearest shape outside the mask does not hide the one behind it.
    BoxCollider* near = Box("Near", Vec3(0, 0, 3));
    // The casts below start at z = 1, past the four stacked boxes that end at z = 0.5, so only
    // these two new boxes lie ahead.
    near->gameObject()->SetLayer(5);
    Box("Behind", Vec3(0, 0, 6))->gameObject()->SetLayer(6);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(Vec3(0, 0, 1.0f), Vec3(0, 0, 1), 100.0f, ~Physics::LayerBit(5), hit));
    EXPECT_EQ("Behind", hit.collider->name());
    // Nothing is on layer 2, so the ray passes through both boxes and reports no hit.
    EXPECT_FALSE(
        Physics::Raycast(Vec3(0, 0, 1.0f), Vec3(0, 0, 1), 100.0f, Physics::LayerBit(2), hit));
}

TEST_F(PhysicsTest, ResultsComeInTheOrderShapesBecameLive) {
    // Made far to near: the order is not by distance.
    Box("First", Vec3(0, 0, 1.2f));
    // This box spans z = 0.1 to 1.1 and the first one 0.7 to 1.7, so both reach into the sphere of
    // radius 1 used below.
    BoxCollider* second = Box("Second", Vec3(0, 0, 0.6f));
    Ball("Third", Vec3(0.0f), 0.5f);
    EXPECT_EQ((NameList{"First", "Second", "Third"}), SphereNames(Vec3(0.0f), 1.0f));
    // Asked twice on purpose: a query must not disturb the order.
    EXPECT_EQ((NameList{"First", "Second", "Third"}), SphereNames(Vec3(0.0f), 1.0f));

    // Switching a collider off and on counts as becoming live again, so it moves to the end of the
    // order.
    second->SetEnabled(false);
    second->SetEnabled(true);
    EXPECT_EQ((NameList{"First", "Third", "Second"}), SphereNames(Vec3(0.0f), 1.0f));
}

// ---- shapes ---------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapsFollowTheShapesTrueForm) {
    // A 4 x 1 x 0.5 plank yawed 45 degrees: its long axis runs along (1, 0, -1). The
    // point (1.2, 0, 1.2) lies in its axis-aligned bounds but well off the plank.
    const Vec3 onPlank(1.2f, 0.0f, -1.2f);
    // Both points are 1.2 * sqrt(2) = 1.70 from the centre. Along the plank that is within its
    // half length of 2; across it, the half thickness is only 0.25, so even a cube of half size
    // 0.5, which reaches 0.71 towards the plank, stays clear.
    const Vec3 offPlank(1.2f, 0.0f, 1.2f);
    struct Case {
        const char* what;
        // Run by the loop, not while the table is made, so each case starts with an empty scene.
        std::function<void()> build;
        std::function<int(std::vector<Collider*>&)> query;
        bool found;
    };
    auto plank = [this] { Box("Shape", Vec3(0.0f), Vec3(4, 1, 0.5f), Vec3(0, 45, 0)); };
    // These helpers return a query to be run later, so they capture their arguments by value;
    // references would dangle once the helper returned.
    auto sphereAt = [](Vec3 c, float r) {
        return [c, r](std::vector<Collider*>& out) { return Physics::OverlapSphere(c, r, out); };
    };
    auto boxAt = [](Vec3 c, Vec3 half) {
        return [c, half](std::vector<Collider*>& out) { return Physics::OverlapBox(c, half, out); };
    };
    // OverlapBox takes half extents where Box takes full sizes: (2, 0.5, 0.25) below is the same
    // plank as 4 x 1 x 0.5, this time as the query against a small ball.
    const Quat yaw45 = engine::QuatFromEuler(Vec3(0, 45, 0));
    auto turnedBoxAt = [yaw45](Vec3 c, Vec3 half) {
        return [c, half, yaw45](std::vector<Collider*>& out) {
            return Physics::OverlapBox(c, half, yaw45, engine::kAllLayers, out);
        };
    };
    // Near the corner, the ball's centre is 0.71 from the box, beyond its radius of 0.5, though
    // their bounds touch. Against the face the distance is exactly 0.5, and touching counts as
    // overlap. The scaled ball has radius 0.5 * 3 = 1.5 in each direction, so x = 1.45 is inside
    // and 1.55 outside, even though only y was scaled. A yaw of 90 degrees carries the centre
    // offset (0, 0, 2) to (2, 0, 0).
    const std::vector<Case> cases = {
        {"sphere on the plank", plank, sphereAt(onPlank, 0.1f), true},
        {"sphere beside the plank", plank, sphereAt(offPlank, 0.1f), false},
        {"box on the plank", plank, boxAt(onPlank, Vec3(0.5f)), true},
        {"box beside the plank", plank, boxAt(offPlank, Vec3(0.5f)), false},
        {"turned box over a small sphere", [this, onPlank] { Ball("Shape", onPlank, 0.05f); },
         turnedBoxAt(Vec3(0.0f), Vec3(2, 0.5f, 0.25f)), true},
        {"turned box beside a small sphere", [this, offPlank] { Ball("Shape", offPlank, 0.05f); },
         turnedBoxAt(Vec3(0.0f), Vec3(2, 0.5f, 0.25f)), false},
        {"box corner near a sphere", [this] { Ball("Shape", Vec3(1, 1, 0), 0.5f); },
         boxAt(Vec3(0.0f), Vec3(0.5f)), false},
        {"box face against a sphere", [this] { Ball("Shape", Vec3(1, 0, 0), 0.5f); },
         boxAt(Vec3(0.0f), Vec3(0.5f)), true},
        {"sphere radius scaled by its largest axis",
         [this] { Ball("Shape", Vec3(0.0f), 0.5f)->transform()->SetLocalScale(Vec3(1, 3, 1)); },
         sphereAt(Vec3(1.45f, 0, 0), 0.0f), true},
        {"sphere radius scaled, just outside",
         [this] { Ball("Shape", Vec3(0.0f), 0.5f)->transform()->SetLocalScale(Vec3(1, 3, 1)); },
         sphereAt(Vec3(1.55f, 0, 0), 0.0f), false},
        {"box scaled by its parent",
         [this] {
             // Passing false to SetParent lets the parent's scale act on the box: its half edge
             // becomes 0.5 * 2 = 1, so the point at x = 0.95 is inside, where an unscaled box
             // would end at 0.5.
             GameObject* parent = GameObject::Create("Parent");
             parent->transform()->SetLocalScale(Vec3(2.0f));
             Box("Shape", Vec3(0.0f))->transform()->SetParent(parent->transform(), false);
         },
         sphereAt(Vec3(0.95f, 0, 0), 0.0f), true},
        {"box centre offset turns with the object",
         [this] { Box("Shape", Vec3(0.0f), Vec3(1.0f), Vec3(0, 90, 0))->SetCenter(Vec3(0, 0, 2)); },
         sphereAt(Vec3(2, 0, 0), 0.1f), true},
        {"box centre offset, unturned spot",
         [this] { Box("Shape", Vec3(0.0f), Vec3(1.0f), Vec3(0, 90, 0))->SetCenter(Vec3(0, 0, 2)); },
         sphereAt(Vec3(0, 0, 2), 0.1f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        c.query(found_);
        EXPECT_EQ(c.found ? NameList{"Shape"} : NameList{}, Names(found_));
        ClearScene();
    }
}

// ---- ray casts --------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastReportsTheNearestEntry) {
    // Made out of distance order, so a cast that simply took the first shape it met in the list
    // would fail.
    Box("Five", Vec3(0, 0, 5));
    Box("Three", Vec3(0, 0, 3));
    Box("Eight", Vec3(0, 0, 8));
    RaycastHit hit;
    // The direction has length 10, yet the distance is expected in world units: 3 - 0.5 = 2.5 to
    // the near face. Directions therefore need not be normalised by the caller.
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 10), 100.0f, engine::kAllLayers, hit));
    EXPECT_EQ("Three", hit.collider->name());
    EXPECT_FLOAT_EQ(2.5f, hit.distance);
    ExpectVecNear(Vec3(0, 0, 2.5f), hit.point, 1e-5f);
    ExpectVecNear(Vec3(0, 0, -1), hit.normal, 1e-5f);
    EXPECT_EQ("Three", hit.gameObject()->name());

    // The reach is inclusive.
    EXPECT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1), 2.5f, engine::kAllLayers, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1), 2.4f, engine::kAllLayers, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, -1), 100.0f, engine::kAllLayers, hit));
    // A direction of zero length hits nothing.
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f), 100.0f, engine::kAllLayers, hit));

    // Starting inside a shape, the ray sees the next one.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 3), Vec3(0, 0, 1), 100.0f, engine::kAllLayers, hit));
    EXPECT_EQ("Five", hit.collider->name());
    // From the centre of the box at 3 to the near face of the next one, at 4.5.
    EXPECT_FLOAT_EQ(1.5f, hit.distance);

    std::vector<RaycastHit> all;
    // Returns the number of hits and sorts them from near to far, unlike the overlap queries,
    // which keep the order in which shapes became live.
    ASSERT_EQ(3, Physics::RaycastAll(engine::Ray{Vec3(0.0f), Vec3(0, 0, 1)}, all));
    EXPECT_EQ("Three", all[0].collider->name());
    EXPECT_EQ("Five", all[1].collider->name());
    EXPECT_EQ("Eight", all[2].collider->name());
}

TEST_F(PhysicsTest, RaycastOnTurnedBoxesAndSpheres) {
    // Pitched 30 degrees, the cube's near face looks back along (0, 0.5, -0.866).
    Box("Pitched", Vec3(0, 0, 5), Vec3(1.0f), Vec3(30, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1), 100.0f, engine::kAllLayers, hit));
    // The tilted face is 0.5 from the centre measured at right angles, so along the ray it is 0.5
    // / cos(30) = 0.577 in front of it, which gives a distance of about 4.423.
    EXPECT_NEAR(5.0f - 0.5f / std::cos(glm::radians(30.0f)), hit.distance, 1e-4f);
    ExpectVecNear(Vec3(0, 0.5f, -std::cos(glm::radians(30.0f))), hit.normal, 1e-4f);

    // Yawed 45 degrees, the cube reaches out to x = 0.707 (unturned, only to 0.5).
    Box("Yawed", Vec3(0, 0, 20), Vec3(1.0f), Vec3(0, 45, 0));
    // Starting at z = 10 puts the pitched cube behind the ray. An x of 0.6 would miss an unturned
    // cube, and 0.72 lies just beyond the turned one's edge.
    EXPECT_TRUE(
        Physics::Raycast(Vec3(0.6f, 0, 10), Vec3(0, 0, 1), 100.0f, engine::kAllLayers, hit));
    EXPECT_FALSE(
        Physics::Raycast(Vec3(0.72f, 0, 10), Vec3(0, 0, 1), 100.0f, engine::kAllLayers, hit));

    // The ray passes 0.5 above the ball's centre, so it enters sqrt(1 - 0.25) = 0.866 before the
    // centre, at about 9.134. The normal is the direction from the centre to that point.
    Ball("Ball", Vec3(0, 0, -10), 1.0f);
    ASSERT_TRUE(
        Physics::Raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, -1), 100.0f, engine::kAllLayers, hit));
    EXPECT_EQ("Ball", hit.collider->name());
    EXPECT_NEAR(10.0f - std::sqrt(0.75f), hit.distance, 1e-4f);
    ExpectVecNear(Vec3(0, 0.5f, std::sqrt(0.75f)), hit.normal, 1e-4f);
}

TEST_F(PhysicsTest, RayFromTheMainCameraHitsWhatIsInFront) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition(Vec3(0, 6, -10));
    // Aims the view straight at the pad placed below, so the ray through the middle of the screen
    // must meet it.
    camGo->transform()->LookAt(Vec3(0, 0, 10));
    camGo->AddComponent<engine::Camera>();
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(nullptr, cam);

    BoxCollider* pad = Box("Pad", Vec3(0, 0, 10), Vec3(1, 0.3f, 1));
    pad->gameObject()->SetTag("SpeedUpBuff");
    BoxCollider* side = Box("Side", Vec3(3, 0, 10));
    // Behind the camera, on the line through the screen centre.
    Box("Behind", cam->transform()->position() - cam->transform()->forward() * 5.0f);

    // Screen points are in pixels, so half the width and height is the middle whatever the screen
    // size.
    const Vec3 centre(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(centre), hit));
    EXPECT_EQ(pad, hit.collider);
    EXPECT_TRUE(hit.gameObject()->CompareTag("SpeedUpBuff"));

    // A round trip: the world point goes to the screen and back to a ray, which works only if the
    // two conversions agree with each other.
    ASSERT_TRUE(
        Physics::Raycast(cam->ScreenPointToRay(cam->WorldToScreenPoint(Vec3(3, 0, 10))), hit));
    EXPECT_EQ(side, hit.collider);

    // Off to the side of everything: nothing.
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay(Vec3(10, 10, 0)), hit));
}

// ---- rigid bodies -----------------------------------------------------------------------

TEST_F(PhysicsTest, FreezeFlagsKeepAxesStill) {
    struct Case {
        int flags;
        Vec3 moves;  // 1 where the body should move
    };
    using C = RigidbodyConstraints;
    // The two bare numbers are checked by their effect: 114 holds x still, and 122 holds z as
    // well. Freezing rotation alone must leave movement free on the three axes.
    const std::vector<Case> cases = {
        {0, Vec3(1, 1, 1)},
        {static_cast<int>(C::FreezePositionX | C::FreezePositionY), Vec3(0, 0, 1)},
        {static_cast<int>(C::FreezePosition), Vec3(0, 0, 0)},
        {static_cast<int>(C::FreezeRotation), Vec3(1, 1, 1)},
        {114, Vec3(0, 1, 1)},  // pulled car
        {122, Vec3(0, 1, 0)},  // parked car
        {static_cast<int>(C::FreezeAll), Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        GameObject* go = GameObject::Create("Body");
        // High enough to stay clear of the ground, and different on each axis so that mixed-up
        // axes show.
        const Vec3 start(1, 5, 2);
        go->transform()->SetPosition(start);
        auto* body = go->AddComponent<Rigidbody>();
        // Without gravity, movement in y can come only from the forces below.
        body->SetUseGravity(false);
        body->SetConstraints(c.flags);
        body->AddForce(Vec3(1, 1, 1), ForceMode::VelocityChange);
        // At a mass of 1 this adds 50 * 0.02 = 1 to the speed of 1 given above. A free axis then
        // moves at 2 and covers about 0.4 in 10 steps, well over both limits checked.
        body->AddForce(Vec3(50, 50, 50), ForceMode::Force);
        Steps(10);
        const Vec3 moved = go->transform()->position() - start;
        const Vec3 v = body->velocity();
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(axis);
            if (c.moves[axis] > 0.0f) {
                EXPECT_GT(moved[axis], 0.1f);
                EXPECT_GT(v[axis], 1.0f);
            } else {
                // Compared exactly: a frozen axis must not drift at all, and its velocity must not
                // build up unseen, ready to act once the axis is freed.
                EXPECT_EQ(0.0f, moved[axis]);
                EXPECT_EQ(0.0f, v[axis]);
            }
        }
        rt_.DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, FrozenRotationAxesDoNotTurn) {
    GameObject* go = GameObject::Create("Body");
    go->transform()->SetPosition(Vec3(0, 5, 0));
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
    body->SetAngularVelocity(Vec3(2, 1, 2));
    Steps(10);  // 0.2 s at 1 rad/s about y
    // No tolerance: the spin about x and z is removed outright, and the spin about y is left as it
    // was.
    ExpectVecNear(Vec3(0, 1, 0), body->angularVelocity(), 0.0f);
    const Vec3 f = go->transform()->forward();
    EXPECT_NEAR(0.0f, f.y, 1e-5f);
    // A turn of 0.2 radians about y swings forward to (sin 0.2, 0, cos 0.2), so x is about 0.199.
    EXPECT_NEAR(std::sin(0.2f), f.x, 1e-4f);

    // The body is still turning at 1 rad/s about y here, so this also shows that freezing stops a
    // spin already under way.
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    const Quat before = go->transform()->rotation();
    Steps(5);
    EXPECT_EQ(before, go->transform()->rotation());
}

TEST_F(PhysicsTest, ForceModesChangeVelocityOnce) {
    struct Case {
        ForceMode mode;
        float dv;  // for (10, 0, 0) on 2 kg over one 0.02 s step
    };
    // Force is divided by mass and multiplied by time: 10 / 2 * 0.02 = 0.1. Acceleration leaves
    // out the mass: 10 * 0.02 = 0.2. Impulse leaves out the time: 10 / 2 = 5. VelocityChange uses
    // neither.
    const std::vector<Case> cases = {
        {ForceMode::Force, 0.1f},
        {ForceMode::Acceleration, 0.2f},
        {ForceMode::Impulse, 5.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* go = GameObject::Create("Body");
        go->transform()->SetPosition(Vec3(0, 5, 0));
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(2.0f);
        body->AddForce(Vec3(10, 0, 0), c.mode);
        EXPECT_EQ(0.0f, body->velocity().x);  // acts at the next step
        Steps(1);
        EXPECT_NEAR(c.dv, body->velocity().x, 1e-5f);
        // Further steps must not apply the force again, and nothing else slows the body in the
        // air.
        Steps(3);
        EXPECT_NEAR(c.dv, body->velocity().x, 1e-5f);
        rt_.DestroyImmediate(go);
    }

    // Has to be in place before the bad call so that it catches the error. The mass of zero is
    // refused and the old value kept.
    engine::LogCapture log;
    auto* body = GameObject::Create("Body")->AddComponent<Rigidbody>();
    body->SetMass(0.0f);
    EXPECT_EQ(1.0f, body->mass());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Rigidbody::SetMass: mass must be above zero"));
}

TEST_F(PhysicsTest, GravityPullsBodiesDownToTheGround) {
    GameObject* go = GameObject::Create("Falling");
    go->transform()->SetPosition(Vec3(0, 10, 0));
    auto* body = go->AddComponent<Rigidbody>();
    // Half a second of falling: the speed reaches 9.81 * 0.5 = 4.905 and the drop is about 1.226.
    // Moving in steps strays from the exact curve by about 9.81 * 0.02 * 0.5 / 2 = 0.049, hence
    // the wide tolerance on height.
    Steps(25);
    EXPECT_NEAR(-9.81f * 0.5f, body->velocity().y, 1e-3f);
    EXPECT_NEAR(10.0f - 0.5f * 9.81f * 0.25f, go->transform()->position().y, 0.06f);
    EXPECT_FALSE(body->isGrounded());

    auto* kinematic = GameObject::Create("Kinematic")->AddComponent<Rigidbody>();
    kinematic->transform()->SetPosition(Vec3(0, 3, 0));
    kinematic->SetIsKinematic(true);
    // A kinematic body ignores gravity and forces alike, so its position must match exactly.
    kinematic->AddForce(Vec3(0, 0, 100), ForceMode::VelocityChange);
    Steps(10);
    ExpectVecNear(Vec3(0, 3, 0), kinematic->transform()->position(), 0.0f);
}

TEST_F(PhysicsTest, BodiesRestOnTheGroundByTheirLowestPoint) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> shape;
        float restY;  // of the pivot
    };
    // The ground is the plane y = 0 and needs no object in the scene. The pivot comes to rest as
    // far above it as the lowest solid point lies below the pivot. A box centred at y = 1 has its
    // underside 0.5 above the pivot, so the pivot ends at -0.5; a cube rolled 45 degrees stands on
    // an edge, sqrt(0.5) = 0.707 down. A trigger carries no weight, so the body sinks to its
    // pivot.
    const std::vector<Case> cases = {
        {"no shape: the pivot", [](GameObject*) {}, 0.0f},
        {"box", [](GameObject* go) { go->AddComponent<BoxCollider>()->SetSize(Vec3(2, 1, 3)); },
         0.5f},
        {"box raised above its pivot",
         [](GameObject* go) { go->AddComponent<BoxCollider>()->SetCenter(Vec3(0, 1, 0)); }, -0.5f},
        {"box rolled 45 degrees",
         [](GameObject* go) {
             go->transform()->SetEulerAngles(Vec3(0, 0, 45));
             go->AddComponent<BoxCollider>();
         },
         std::sqrt(0.5f)},
        {"sphere scaled up",
         [](GameObject* go) {
             // The largest axis scales the radius: 0.5 * 2 = 1.
             go->transform()->SetLocalScale(Vec3(1, 2, 1));
             go->AddComponent<SphereCollider>();
         },
         1.0f},
        {"box on a child",
         [](GameObject* go) {
             // Shapes on children count for the body above them: 1 down to the child plus half its
             // box gives 1.5.
             GameObject* child = GameObject::Create("Child", go->transform());
             child->transform()->SetLocalPosition(Vec3(0, -1, 0));
             child->AddComponent<BoxCollider>();
         },
         1.5f},
        {"trigger box: the pivot",
         [](GameObject* go) { go->AddComponent<BoxCollider>()->SetIsTrigger(true); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = GameObject::Create("Body");
        go->transform()->SetPosition(Vec3(0, 3, 0));
        c.shape(go);
        auto* body = go->AddComponent<Rigidbody>();
        // Two seconds, while falling 3 units takes about 0.78 s, so the body has time to land and
        // settle.
        Steps(100);
        EXPECT_NEAR(c.restY, go->transform()->position().y, 1e-3f);
        // Exactly zero, so gravity must not leave a small downward speed on a resting body.
        EXPECT_EQ(0.0f, body->velocity().y);
        EXPECT_TRUE(body->isGrounded());
        rt_.DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, GroundFrictionStopsSlidingBodies) {
    // Created at the origin without a shape, so its pivot is on the ground from the start and
    // friction acts at once.
    auto* ground = GameObject::Create("OnGround")->AddComponent<Rigidbody>();
    ground->SetVelocity(Vec3(3, 0, 0));
    auto* air = GameObject::Create("InAir")->AddComponent<Rigidbody>();
    air->transform()->SetPosition(Vec3(0, 100, 0));
    air->SetVelocity(Vec3(3, 0, 0));
    // One second. The sliding body stops after 3 / (0.6 * 9.81) = 0.51 s, having gone about 0.76,
    // while the other falls only about 5 of its 100 units and never touches the ground.
    Steps(50);
    // Friction 0.6 takes 0.6 g off the speed each second: it stops after v^2 / (2 mu g).
    EXPECT_EQ(0.0f, ground->velocity().x);
    EXPECT_NEAR(9.0f / (2.0f * 0.6f * 9.81f), ground->transform()->position().x, 0.07f);
    EXPECT_FLOAT_EQ(3.0f, air->velocity().x);

    auto* slick = GameObject::Create("Slick")->AddComponent<Rigidbody>();
    // Also on the ground, so the kept speed shows that contact alone does not slow a body; its
    // friction value does.
    slick->SetFriction(0.0f);
    slick->SetVelocity(Vec3(0, 0, 2));
    Steps(50);
    EXPECT_FLOAT_EQ(2.0f, slick->velocity().z);
}

}  // namespace

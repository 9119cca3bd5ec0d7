/*
 * Puts together a scene for looking at models and fills it from a list of captions paired with
 * build functions. BuildModelViewerScene creates the light, turntable, camera and buttons and
 * hands their references to a ModelViewer. When that component starts it makes the list and calls
 * Show, the one place where a model is replaced, whether the request came from a key or a button.
 * Show leaves its result in shown_ and index_, which ToggleWalk and Frame then read, so neither
 * does anything before a model has been built.
 */
#include "content/ModelViewer.h"

#include <algorithm>
#include <cmath>

#include "content/AnimalModels.h"
#include "content/CarModels.h"
#include "content/ContentNames.h"
#include "content/Decoration.h"
#include "content/ModelKit.h"
#include "content/SceneryModels.h"
#include "content/UiTemplates.h"
#include "data/GameConfig.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/decor/DepthTextureSwitch.h"
#include "engine/decor/OrbitCamera.h"
#include "engine/decor/PreviewRotation.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace content {

using engine::GameObject;
using engine::KeyCode;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

std::vector<ViewerItem> ViewerItems() {
    std::vector<ViewerItem> out;
    for (std::string_view kind : names::kAnimalKinds) {
        // The build function runs long after this loop has ended, so it captures its own
        // std::string instead of the view.
        const std::string name(kind);
        out.push_back({name,
                       [name](GameObject& root) {
                           const AnimalModelInfo info = BuildAnimalModel(root, name);
                           // No car to pull here: the rope stays away.
                           if (info.rope != nullptr) {
                               // The rope is switched off, not removed, and a model built without
                               // one is left as it is.
                               info.rope->SetActive(false);
                           }
                           if (const AnimalLook* look = FindAnimalLook(name)) {
                               AddFootDust(info, root, *look);
                           }
                           AddHeadSway(info);
                       },
                       true});
    }
    for (std::string_view car : names::kCars) {
        const std::string name(car);
        // With the animal flag false, Show hides the walk button and ToggleWalk returns early, so
        // the space key does nothing for a car.
        out.push_back({name, [name](GameObject& root) { BuildCarModel(root, name); }, false});
    }
    out.push_back({"SpeedUpPad",
                   [](GameObject& root) {
                       BuildSpeedUpPad(root);
                       AddPadArrows(root);
                   },
                   false});
    for (const SceneryProp& p : SceneryProps()) {
        // Both names are needed: the pair selects the prop to build, and the block in brackets
        // tells apart captions of props that share a name.
        const std::string block(p.mapBlock), prop(p.prop);
        out.push_back({prop + " (" + block + ")",
                       [block, prop](GameObject& root) { BuildSceneryProp(root, block, prop); },
                       false});
    }
    return out;
}

void ModelViewer::Show(int i) {
    // The empty check must come before the wrap below, which would otherwise divide by zero.
    if (items.empty() || !stage) {
        return;
    }
    const int n = static_cast<int>(items.size());
    // C++ keeps the sign of the left operand in %, hence the second step. With n = 5, i = -1 gives
    // -1, then 4, then 4, the last item; i = 5 gives 0, the first.
    index_ = ((i % n) + n) % n;
    if (GameObject* old = shown_.Get()) {
        engine::Destroy(old);
    }
    GameObject* root = GameObject::Create("Shown", stage.Get());
    items[static_cast<std::size_t>(index_)].build(*root);
    shown_ = engine::Ref<GameObject>(root);
    // A newly built model has not been told to move, so the flag starts over and the next
    // ToggleWalk sets it walking.
    walking_ = false;
    if (GameObject* walk = walkButton.Get()) {
        walk->SetActive(items[static_cast<std::size_t>(index_)].animal);
    }
    if (caption) {
        // People count from one: index 0 of 12 reads "1/12", then the name.
        caption->SetText(std::to_string(index_ + 1) + "/" + std::to_string(n) + "  " +
                         items[static_cast<std::size_t>(index_)].caption);
    }
    Frame();
}

void ModelViewer::ToggleWalk() {
    GameObject* root = shown_.Get();
    // The root is tested first because Show sets it only after bringing index_ into range; with no
    // model shown, the list, which may be empty, is not indexed.
    if (root == nullptr || !items[static_cast<std::size_t>(index_)].animal) {
        return;
    }
    std::vector<engine::Animator*> animators;
    root->GetComponentsInChildren<engine::Animator>(animators, true);
    walking_ = !walking_;
    for (engine::Animator* a : animators) {
        // Every animator found gets the same value, so a model with several of them stays in step
        // with walking_.
        a->SetBool("Move", walking_);
    }
}

// Stands what is shown in the middle of the turntable and looks at it from far
// enough to see all of it on either side of a narrow screen.
void ModelViewer::Frame() {
    engine::OrbitCamera* cam = orbit.Get();
    GameObject* root = shown_.Get();
    if (cam == nullptr || root == nullptr) {
        return;
    }
    std::vector<engine::MeshRenderer*> meshes;
    root->GetComponentsInChildren<engine::MeshRenderer>(meshes, false);
    // The box starts inside out, so the first corner replaces both ends. If no mesh adds a corner,
    // lo.x stays above hi.x, which is how the check after the loop detects an empty model.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const engine::MeshRenderer* m : meshes) {
        if (!m->mesh()) {
            continue;
        }
        const engine::Mat4& w = m->transform()->localToWorldMatrix();
        const engine::Bounds& b = m->mesh()->bounds;
        // The three low bits of k choose the side on each axis: k = 5 is binary 101, so +x, -y,
        // +z. All eight corners are needed because a rotated box can have its world extremes at
        // any of them.
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner =
                b.center +
                b.extents * Vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
            const Vec3 p = Vec3(w * engine::Vec4(corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (lo.x > hi.x) {
        // With nothing to measure, a unit cube around the origin stands in, which keeps the radius
        // and camera distance finite.
        lo = Vec3(-0.5f);
        hi = Vec3(0.5f);
    }
    // Centred over the turntable's axis, so turning keeps it in view.
    const Vec3 mid = 0.5f * (lo + hi);
    const Vec3 axis = stage ? stage->position() : Vec3(0.0f);
    // Only x and z move, so the model keeps its height and mid.y is still right for the camera
    // target below. lo and hi are not updated, but from here on only their difference is used, and
    // a shift doesn't change that.
    root->transform()->SetPosition(root->transform()->position() -
                                   Vec3(mid.x - axis.x, 0.0f, mid.z - axis.z));
    // Half the diagonal is the radius of a sphere around the box, which holds the model however it
    // is turned. A unit cube gives about 0.87; the floor of 0.3 keeps the camera from closing in
    // on tiny models.
    const float radius = std::max(0.3f, 0.5f * glm::length(hi - lo));
    constexpr float kFov = 45.0f;
    float halfAngle = glm::radians(0.5f * kFov);
    if (auto* camera = cam->GetComponent<engine::Camera>()) {
        camera->SetFieldOfView(kFov);
        // The narrower of the two directions decides.
        halfAngle = std::min(halfAngle, std::atan(std::tan(halfAngle) * camera->aspect()));
    }
    // Sine, not tangent, because the view's edge must touch the sphere's side and not cut through
    // it. Radius 1 at 22.5 degrees gives 2.61, or 2.74 with the 5% margin. The half angle is never
    // wider than that, so the fit always lies beyond minDistance.
    const float fit = radius / std::sin(halfAngle) * 1.05f;
    cam->minDistance = radius * 1.2f;
    cam->maxDistance = fit * 3.0f;
    // The current yaw and pitch are passed back in, so stepping to another model keeps the angle
    // the user has chosen and only target and distance change.
    cam->Frame(Vec3(axis.x, mid.y, axis.z), cam->yaw, cam->pitch, fit);
}

void ModelViewer::Start() {
    // A list supplied before the start is kept; only an empty one gets the full set.
    if (items.empty()) {
        items = ViewerItems();
    }
    Show(index_);
}

void ModelViewer::Update() {
    const engine::Input& in = engine::Input::Current();
    // One chain handles both directions, so a frame steps at most once and forward wins if both
    // are pressed. The walk keys are tested separately and afterwards, so they act on the model
    // just shown.
    if (in.GetKeyDown(KeyCode::RightArrow) || in.GetKeyDown(KeyCode::D) ||
        in.GetKeyDown(KeyCode::N)) {
        Next();
    } else if (in.GetKeyDown(KeyCode::LeftArrow) || in.GetKeyDown(KeyCode::A) ||
               in.GetKeyDown(KeyCode::P)) {
        Previous();
    }
    if (in.GetKeyDown(KeyCode::Space) || in.GetKeyDown(KeyCode::W)) {
        ToggleWalk();
    }
}

void BuildModelViewerScene(engine::Runtime& runtime) {
    using namespace uikit;
    engine::RenderWorld& world = runtime.GetService<engine::RenderWorld>();
    world.fog = false;

    GameObject* light = GameObject::Create("Directional Light");
    light->transform()->SetEulerAngles({45.0f, -35.0f, 0.0f});
    light->AddComponent<engine::Light>();

    // A round stage on a wide floor.
    GameObject* floor = GameObject::Create("Floor");
    kit::Part(floor->transform(), "Ground", engine::PrimitiveType::Cylinder, {0.0f, -0.06f, 0.0f},
              {60.0f, 0.05f, 60.0f}, kit::MaterialOf(names::kStandardShader, kit::Rgb(0x9fc7a0)));
    kit::Part(floor->transform(), "Stage", engine::PrimitiveType::Cylinder, {0.0f, -0.02f, 0.0f},
              {7.0f, 0.02f, 7.0f}, kit::MaterialOf(names::kStandardShader, kit::Rgb(0x7b8794)));

    // Shown models are created as children of this object, so turning it turns them while the
    // floor and the stage disc stay still.
    GameObject* stage = GameObject::Create("Turntable");
    auto* turn = stage->AddComponent<engine::PreviewRotation>();
    turn->degreesPerSecond = 18.0f;
    turn->idleDelay = 1.5f;

    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<engine::DepthTextureSwitch>();
    auto* orbit = camera->AddComponent<engine::OrbitCamera>();
    // A three-quarter view of the front: the models face +z.
    orbit->yaw = -145.0f;
    orbit->pitch = 18.0f;
    orbit->minPitch = -5.0f;
    orbit->maxPitch = 85.0f;
    // The stage stops turning while a finger or the wheel moves the camera.
    turn->busy = [] {
        const engine::Input& in = engine::Input::Current();
        return in.touchCount() > 0 || in.scrollDelta() != 0.0f;
    };

    GameObject* viewerGo = GameObject::Create("ModelViewer");
    auto* viewer = viewerGo->AddComponent<ModelViewer>();
    // Both must be set before the viewer starts: Show returns without a stage, and Frame returns
    // without an orbit camera.
    viewer->stage = engine::Ref<Transform>(stage->transform());
    viewer->orbit = engine::Ref<engine::OrbitCamera>(orbit);

    GameObject* canvas = BuildMainCanvas(nullptr);
    Transform* c = canvas->transform();
    viewer->caption = AddCaption(c, "viewerCaption", "", 46, Hex(0xFFFFFF), kBottom,
                                 {1000.0f, 90.0f}, {0.0f, 250.0f});
    AddCaption(c, "viewerHint", "DRAG TO TURN  -  WHEEL OR PINCH TO ZOOM  -  SPACE TO WALK", 28,
               Hex(0xFFFFFF, 0.85f), kBottom, {1040.0f, 60.0f}, {0.0f, 190.0f});
    // Listeners hold this reference instead of the raw pointer and look it up on each click, so a
    // click after the viewer has gone does nothing.
    const engine::Ref<ModelViewer> ref(viewer);
    auto button = [&](const char* name, Skin skin, const char* label, Vec2 anchor, Vec2 size,
                      Vec2 pos, auto action) {
        engine::Button* b =
            AddButton(c, name, MakeSprite(skin), label, 56, anchor, size, pos).button;
        // The listener outlives this function, so it captures by value; the enclosing helper can
        // capture by reference because it is called only here.
        b->onClick.AddListener([ref, action] {
            if (ModelViewer* v = ref.Get()) {
                action(*v);
            }
        });
        return b;
    };
    button("viewerPrevBtn", Skin::ButtonBlue, "<", kBottomLeft, {170.0f, 150.0f}, {40.0f, 30.0f},
           [](ModelViewer& v) { v.Previous(); });
    viewer->walkButton = engine::Ref<GameObject>(button("viewerWalkBtn", Skin::ButtonGreen, "WALK",
                                                        kBottom, {300.0f, 150.0f}, {0.0f, 30.0f},
                                                        [](ModelViewer& v) { v.ToggleWalk(); })
                                                     ->gameObject());
    button("viewerNextBtn", Skin::ButtonBlue, ">", {1.0f, 0.0f}, {170.0f, 150.0f}, {-40.0f, 30.0f},
           [](ModelViewer& v) { v.Next(); });
    button("viewerBackBtn", Skin::ButtonOrange, "GAME", kTopLeft, {240.0f, 130.0f}, {40.0f, -60.0f},
           [](ModelViewer&) {
               // The runtime is looked up at the time of the click, and without one the button
               // does nothing.
               if (engine::Runtime* rt = engine::Runtime::Current()) {
                   rt->LoadSceneAsync(Scenes::Loading);
               }
           });
}

}  // namespace content

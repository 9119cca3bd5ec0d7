#pragma once
// The model viewer: one animal kind, car or scenery prop at a time on a stage,
// turned with an orbit camera and slowly on its own while left alone. Arrow keys
// (or A and D) and the buttons step through them; space walks an animal; the
// back button goes to the game.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class OrbitCamera;
class Runtime;
class Text;
class Transform;
}  // namespace engine

namespace content {

inline constexpr std::string_view kModelViewerScene = "ModelViewer";

// What the viewer can show: a caption and how to build it under a root.
struct ViewerItem {
    std::string caption;
    std::function<void(engine::GameObject& root)> build;
    bool animal = false;
};
// Every animal kind, then every car, the speed-up pad, then every scenery prop.
std::vector<ViewerItem> ViewerItems();

class ModelViewer : public engine::Component {
public:
    std::vector<ViewerItem> items;
    engine::Ref<engine::Transform> stage;
    engine::Ref<engine::OrbitCamera> orbit;
    engine::Ref<engine::Text> caption;
    // Shown for animals only.
    engine::Ref<engine::GameObject> walkButton;

    int index() const { return index_; }
    // The shown item's root, or none.
    engine::GameObject* shown() const { return shown_.Get(); }
    // Shows item i (wrapping round either way) framed by the camera.
    void Show(int i);
    void Next() { Show(index_ + 1); }
    void Previous() { Show(index_ - 1); }
    // An animal walks (and raises its dust) or stands again.
    void ToggleWalk();
    bool walking() const { return walking_; }

    void Start() override;
    void Update() override;

private:
    void Frame();

    int index_ = 0;
    bool walking_ = false;
    engine::Ref<engine::GameObject> shown_;
};

// The viewer scene's builder (registered under kModelViewerScene).
void BuildModelViewerScene(engine::Runtime& runtime);

}  // namespace content

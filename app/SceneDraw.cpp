/*
 * Picks the sky, ground and sun for the level in play and hands them to the renderer, and before a
 * frame lets the scale policy choose the scene's quality.
 */
#include "app/SceneDraw.h"

#include "content/SceneryModels.h"
#include "engine/Runtime.h"
#include "gameplay/GameScene.h"
#include "render/Renderer.h"

namespace {

// Without a game scene, a level or a look for its map block, the FrameLook keeps its defaults.
render::FrameLook LookNow() {
    render::FrameLook look;
    if (const auto* scene = engine::FindObjectOfType<GameScene>()) {
        if (scene->level != nullptr) {
            if (const content::SceneryLook* l = content::FindSceneryLook(scene->level->mapBlock)) {
                look.sky = l->sky;
                look.ground = l->ground;
                look.sun = l->sun;
            }
        }
    }
    return look;
}

}  // namespace

void DrawScene(render::Renderer& renderer, engine::Runtime& runtime, int width, int height) {
    renderer.Render(runtime, width, height, LookNow());
}

void SceneQualityControl::Start() {
    policy_.SetMultisampleAvailable(render::Renderer::CanMultisample());
}

// The order matters: the floor for this height is set before the policy takes the frame's time,
// and the quality is read last, so it reflects both.
void SceneQualityControl::BeforeDraw(render::Renderer& renderer, double nowSeconds, int height) {
    policy_.SetFloor(render::RenderScalePolicy::FloorFor(height));
    policy_.Frame(nowSeconds);
    renderer.SetSceneQuality(policy_.quality());
}

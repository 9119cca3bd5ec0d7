/*
 * Checks that a code-built animal survives export to GLB bytes and loading back, and that the same
 * bytes, placed in a resource folder, take over the build of that animal. The built model and its
 * controller go through the exporter into one byte string, which is loaded and instantiated beside
 * the original. The two are then compared by vertex count, world bounds and joint rotations at
 * sampled clip times. The last part writes the same bytes to disk and moves the resource root
 * there before building again, so it depends on the export having succeeded.
 */
#include "render/ModelExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "content/AnimalModels.h"
#include "content/ModelFiles.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/anim/AnimatorController.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SwingJoint.h"
#include "engine/model/Glb.h"
#include "engine/model/ModelScene.h"
#include "render/Pose.h"
#include "support/TablesFolder.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Starts as an inverted box, so the first vertex sets both corners. A model that draws nothing
// keeps lo above hi and a count of 0.
struct Drawn {
    std::size_t vertices = 0;
    Vec3 lo{std::numeric_limits<float>::max()};
    Vec3 hi{std::numeric_limits<float>::lowest()};
};

// Every vertex drawn under `model`, in world space.
Drawn Measure(const GameObject& model) {
    Drawn d;
    std::vector<engine::MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers);
    for (const engine::MeshRenderer* r : renderers) {
        // Only what is drawn counts. The mesh test also guards the dereferences below.
        if (!r->enabled() || !r->mesh()) {
            continue;
        }
        d.vertices += r->mesh()->vertexCount();
        for (const Vec3& p : r->mesh()->positions) {
            // With w = 1 the matrix's translation applies too. Transforming each vertex, not the
            // corners of a local box, keeps the bounds tight for rotated parts.
            const Vec3 w = Vec3(r->transform()->localToWorldMatrix() * engine::Vec4(p, 1.0f));
            d.lo = glm::min(d.lo, w);
            d.hi = glm::max(d.hi, w);
        }
    }
    return d;
}

TEST(ModelExportTest, AnAnimalRoundTripsThroughAFileWithItsVerticesBoundsAndClips) {
    engine::Runtime rt;
    TablesFolder folder;
    engine::Resources::Current().SetRoot(folder.path());
    GameObject* rex = GameObject::Create("Rex");
    const content::AnimalModelInfo info = content::BuildAnimalModel(*rex, "Animal_Rex");
    ASSERT_NE(info.model, nullptr);
    const auto controller = content::AnimalController();

    std::string bytes, error;
    ASSERT_TRUE(engine::SaveGlb(render::ExportModel(*info.model->transform(), controller.get()),
                                bytes, error))
        << error;
    auto loaded = std::make_shared<engine::ModelAsset>();
    ASSERT_TRUE(engine::LoadGlb(bytes, *loaded, error)) << error;

    // Built where the original stands, it draws the same vertices in the same box.
    GameObject* copy = GameObject::Create("Model");
    engine::InstantiateModel(loaded, copy->transform());
    const Drawn before = Measure(*info.model);
    const Drawn after = Measure(*copy);
    EXPECT_EQ(loaded->VertexCount(), before.vertices);
    EXPECT_EQ(after.vertices, before.vertices);
    EXPECT_LT(glm::length(after.lo - before.lo), 1e-4f);
    EXPECT_LT(glm::length(after.hi - before.hi), 1e-4f);

    // A clip per state, as long as the state's clip, turning the joints as the
    // renderer swings them.
    ASSERT_EQ(loaded->clips.size(), controller->states.size());
    auto* anim = copy->GetComponent<engine::ModelAnimation>();
    ASSERT_NE(anim, nullptr);
    for (const engine::AnimatorState& state : controller->states) {
        SCOPED_TRACE(state.name);
        // Clips are looked up by the state's name, while the controller's own clip is reached
        // through the state's index.
        const engine::ModelClip* clip = loaded->FindClip(state.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->length,
                        controller->clips[static_cast<std::size_t>(state.clip)].length);
        // Phases are fractions of the clip. In a clip of 1 s, 0.13 falls between the keys at 0.1
        // and 0.133 s, so interpolation is tested as well as the keys.
        for (const float phase : {0.13f, 0.5f, 0.81f}) {
            anim->Pose(*clip, phase * clip->length);
            int joints = 0;
            for (int i = 0; i < info.model->transform()->childCount(); ++i) {
                const engine::Transform* mine = info.model->transform()->GetChild(i);
                const engine::JointKind kind = engine::ClassifyJoint(mine->gameObject()->name());
                if (kind == engine::JointKind::None) {
                    continue;
                }
                ++joints;
                // Joints are paired by child index, so the export must keep the order of the
                // direct children; the name check stops a comparison of different joints.
                const engine::Transform* theirs = copy->transform()->GetChild(i);
                ASSERT_EQ(theirs->gameObject()->name(), mine->gameObject()->name());
                // The original is never posed here, so its local rotation is still the rest
                // rotation that the swing is applied on top of.
                const engine::Quat want =
                    mine->localRotation() * render::JointSwing(kind, state.name, phase);
                // Keys every 1/30 s: within a degree of the swing between them.
                EXPECT_GT(std::abs(glm::dot(theirs->localRotation(), want)),
                          std::cos(glm::radians(0.5f)))
                    << mine->gameObject()->name() << " at " << phase;
            }
            // Without this, a model whose child names matched no joint kind would pass with
            // nothing compared.
            EXPECT_GT(joints, 0);
        }
    }

    // Dropped in a resource folder, the file builds the animal, its clips in
    // place of the renderer's swing.
    TablesFolder withFile;
    std::filesystem::create_directories(std::filesystem::path(withFile.path()) / "Animals");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the build below reads it. Binary mode keeps the bytes free of newline translation.
    std::ofstream(std::filesystem::path(withFile.path()) / "Animals" / "Animal_Rex.glb",
                  std::ios::binary)
        << bytes;
    engine::Resources::Current().SetRoot(withFile.path());
    GameObject* fromFile = GameObject::Create("FromFile");
    const content::AnimalModelInfo replaced = content::BuildAnimalModel(*fromFile, "Animal_Rex");
    EXPECT_EQ(Measure(*replaced.model).vertices, before.vertices);
    EXPECT_NE(replaced.model->GetComponent<engine::ModelAnimation>(), nullptr);
    std::vector<engine::SwingJoint*> swings;
    replaced.model->GetComponentsInChildren(swings, true);
    EXPECT_TRUE(swings.empty());
}

}  // namespace

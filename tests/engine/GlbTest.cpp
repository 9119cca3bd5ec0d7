/*
 * Checks the glTF binary loader and writer against one small rigged fixture. The tests load it
 * into the engine's mirrored space, play its clip on an instantiated copy, feed the loader damaged
 * variants and send a loaded model through SaveGlb and back. Damaged files come from splitting the
 * good bytes into a JSON and a binary chunk, changing one thing and joining them again with fresh
 * lengths, so the loader gets as far as the fault under test. Expected positions are worked out
 * from the asset's rest pose rather than stored.
 */
#include "engine/model/Glb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/model/ModelScene.h"

using engine::ModelAsset;
using engine::Quat;
using engine::Vec3;

namespace {

// tests/fixtures/rigged_strip.glb, written by make_rigged_glb.py beside it: a
// strip on two joints (Root, and Tip 1 m up), one clip turning Tip a quarter
// turn about the file's +z, an orange material with a 2 x 2 texture.
std::string Fixture() {
    // Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
    // can't be opened gives an empty string, which then shows up as a failed load in the tests.
    std::ifstream in(std::string(PULLRUN_FIXTURES_DIR) + "/rigged_strip.glb", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture's two chunks, to be changed and put back together.
struct Chunks {
    nlohmann::json json;
    std::string bin;

    // The offsets follow the container's layout: a 12-byte header, then for each chunk a 4-byte
    // length and a 4-byte type. The JSON text therefore starts at 20, the second length sits right
    // after the text, and the binary data starts 8 bytes past that. Nothing is bounds-checked, so
    // pass only a whole, well-formed file.
    static Chunks Of(const std::string& glb) {
        std::uint32_t jsonLength = 0, binLength = 0;
        std::memcpy(&jsonLength, glb.data() + 12, 4);
        std::memcpy(&binLength, glb.data() + 20 + jsonLength, 4);
        return {nlohmann::json::parse(glb.substr(20, jsonLength)),
                glb.substr(28 + jsonLength, binLength)};
    }
    // Both chunk lengths and the total are computed afresh, so the JSON may grow or shrink freely
    // between Of and here.
    std::string Glb() const {
        std::string text = json.dump();
        // Chunks must end on a 4-byte boundary, and JSON is padded with spaces. A text of 13 bytes
        // gets 3; the outer % 4 turns the 4 that a text of 16 would get into 0.
        text.append((4 - text.size() % 4) % 4, ' ');
        const auto u32 = [](std::uint32_t v) {
            return std::string(reinterpret_cast<char*>(&v), 4);
        };
        // The explicit length of 4 keeps the zero byte that ends the chunk type; built from the
        // literal alone the string would stop after three characters. The binary data gets no
        // padding here, as Poke overwrites bytes without changing its size.
        std::string body = u32(static_cast<std::uint32_t>(text.size())) + "JSON" + text +
                           u32(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) +
                           bin;
        return "glTF" + u32(2) + u32(static_cast<std::uint32_t>(12 + body.size())) + body;
    }
    // Writes a little-endian number into the data of an accessor's element.
    template <class T>
    void Poke(int accessor, std::size_t byte, T value) {
        // The byte offset counts from the start of the accessor's buffer view, as the accessor's
        // own byteOffset is not added. The write is unchecked and must stay inside bin.
        const int view = json["accessors"][accessor]["bufferView"];
        const std::size_t at = json["bufferViews"][view]["byteOffset"].get<std::size_t>() + byte;
        std::memcpy(bin.data() + at, &value, sizeof(T));
    }
};

// Accessors of the fixture.
constexpr int kPositions = 0, kJoints = 3, kIndices = 5;

// An absolute distance, fit for models a few units across. A NaN in either vector makes the
// comparison false, so it fails the test instead of slipping through.
bool Near(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) < 1e-5f;
}

TEST(GlbTest, TheRiggedStripLoadsIntoTheEnginesSpace) {
    ModelAsset model;
    std::string error;
    ASSERT_TRUE(engine::LoadGlb(Fixture(), model, error)) << error;

    // Parents before children, by name.
    ASSERT_EQ(model.nodes.size(), 3u);
    EXPECT_EQ(model.nodes[0].name, "Strip");
    EXPECT_EQ(model.nodes[1].name, "Root");
    EXPECT_EQ(model.nodes[2].name, "Tip");
    EXPECT_EQ(model.nodes[2].parent, 1);
    EXPECT_EQ(model.nodes[0].mesh, 0);
    EXPECT_EQ(model.nodes[0].skin, 0);

    ASSERT_EQ(model.meshes.size(), 1u);
    const engine::Mesh& mesh = *model.meshes[0].mesh;
    EXPECT_EQ(model.VertexCount(), 6u);
    // Three rows of two vertices make two quads, so four triangles.
    EXPECT_EQ(mesh.triangleCount(), 4u);
    // Mirrored in x: the file's right-hand corner is on the engine's left.
    EXPECT_TRUE(Near(mesh.positions[1], Vec3(-0.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(mesh.bounds.center, Vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(mesh.bounds.extents, Vec3(0.5f, 1.0f, 0.0f)));
    // Each triangle winds the engine's way: its cross product points out of the
    // face, towards +z as the file's front does.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        // Mirroring one axis turns a triangle's winding round, so indices kept in the file's order
        // would give a negative z here.
        const Vec3 a = mesh.positions[mesh.indices[t]];
        const Vec3 b = mesh.positions[mesh.indices[t + 1]];
        const Vec3 c = mesh.positions[mesh.indices[t + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).z, 0.0f) << "triangle " << t / 3;
    }
    // The middle row hangs half on each joint.
    EXPECT_EQ(model.meshes[0].joints[2], (std::array<std::uint16_t, 4>{0, 1, 0, 0}));
    // Joint numbers index the skin's joint list, not the nodes: 0 and 1 stand for nodes 1 and 2 by
    // way of skins[0].joints, checked below.
    EXPECT_FLOAT_EQ(model.meshes[0].weights[2].y, 0.5f);

    ASSERT_EQ(model.materials.size(), 1u);
    const engine::ModelMaterial& orange = model.materials[0];
    EXPECT_EQ(orange.name, "Orange");
    EXPECT_FLOAT_EQ(orange.baseColor.g, 0.5f);
    ASSERT_TRUE(orange.baseColorTexture);
    EXPECT_EQ(orange.baseColorTexture->width, 2);
    // Rows from the top: red, green over blue, white.
    EXPECT_EQ(orange.baseColorTexture->GetPixel(0, 0), 0xff0000ffu);
    // Pixels are packed with red in the top byte and alpha in the lowest, so 0x00ff00ff is opaque
    // green.
    EXPECT_EQ(orange.baseColorTexture->GetPixel(1, 0), 0x00ff00ffu);
    EXPECT_EQ(orange.baseColorTexture->GetPixel(0, 1), 0x0000ffffu);

    ASSERT_EQ(model.skins.size(), 1u);
    EXPECT_EQ(model.skins[0].joints, (std::vector<int>{1, 2}));
    // Tip's inverse bind matrix must take its rest pivot, 1 m up, to the origin of the joint's own
    // space.
    EXPECT_TRUE(Near(Vec3(model.skins[0].inverseBind[1] * engine::Vec4(0, 1, 0, 1)), Vec3(0.0f)));

    ASSERT_EQ(model.clips.size(), 1u);
    const engine::ModelClip& bend = model.clips[0];
    EXPECT_EQ(bend.name, "Bend");
    EXPECT_FLOAT_EQ(bend.length, 1.0f);
    ASSERT_EQ(bend.channels.size(), 1u);
    EXPECT_EQ(bend.channels[0].node, 2);
    // A quarter turn about +z in the file is one the other way in the mirror.
    const engine::Vec4 end = engine::SampleChannel(bend.channels[0], 1.0f);
    // The sample comes as x, y, z, w, while the quaternion's constructor takes w first.
    const Quat turned(end.w, end.x, end.y, end.z);
    EXPECT_TRUE(Near(turned * Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)));
}

TEST(GlbTest, APlayedClipBendsTheSkinnedStripRoundItsJoint) {
    engine::Runtime rt;
    ModelAsset model;
    std::string error;
    ASSERT_TRUE(engine::LoadGlb(Fixture(), model, error)) << error;
    // The model is moved from here on, so the checks below read the asset. It is shared as const,
    // which lets them compare against its untouched rest pose.
    auto asset = std::make_shared<const ModelAsset>(std::move(model));
    engine::GameObject* holder = engine::GameObject::Create("Model");
    // Off the origin on purpose: the skinned vertices are compared in the model's own space, so a
    // holder position leaking into them would show as 3 units in x.
    holder->transform()->SetPosition(Vec3(3.0f, 0.0f, 0.0f));
    const std::vector<engine::GameObject*> made =
        engine::InstantiateModel(asset, holder->transform());
    // One object per node in node order, which is why made[i] can be matched with asset->nodes[i].
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[2]->transform()->parent(), made[1]->transform());
    auto* anim = holder->GetComponent<engine::ModelAnimation>();
    ASSERT_NE(anim, nullptr);
    auto* renderer = made[0]->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FLOAT_EQ(renderer->sharedMaterial()->color().g, 0.5f);

    // At rest the skinned strip stands as modelled.
    EXPECT_TRUE(Near(renderer->mesh()->positions[5], asset->meshes[0].mesh->positions[5]));
    const std::uint32_t before = renderer->mesh()->version;

    // Half way and at the end: the top row turns round Tip's pivot (1 m up), the
    // middle row halfway between its two joints, the bottom row stays.
    for (const float t : {0.5f, 1.0f}) {
        // Posed and skinned by direct calls in this order, with no tick: the vertices have to be
        // worked out from joints already set to time t.
        anim->Pose(asset->clips[0], t);
        anim->Skin();
        const engine::Vec4 q = engine::SampleChannel(asset->clips[0].channels[0], t);
        const Quat turn(q.w, q.x, q.y, q.z);
        const Vec3 pivot(0.0f, 1.0f, 0.0f);
        for (std::size_t v = 0; v < 6; ++v) {
            const Vec3 rest = asset->meshes[0].mesh->positions[v];
            const Vec3 bent = pivot + turn * (rest - pivot);
            // Vertices 0 and 1 stay, 2 and 3 take the mean of both places, 4 and 5 turn fully. At
            // t = 1 vertex 5 rests at (-0.5, 2, 0), which is (-0.5, 1, 0) from the pivot; the turn
            // makes that (1, 0.5, 0), so it ends at (1, 1.5, 0).
            const Vec3 want = v < 2 ? rest : v < 4 ? (rest + bent) * 0.5f : bent;
            EXPECT_TRUE(Near(renderer->mesh()->positions[v], want))
                << "vertex " << v << " at " << t << " s";
        }
    }
    EXPECT_GT(renderer->mesh()->version, before);
    // The asset's own mesh is never bent.
    EXPECT_TRUE(Near(asset->meshes[0].mesh->positions[5], Vec3(-0.5f, 2.0f, 0.0f)));
}

TEST(GlbTest, BrokenFilesAreRefusedSayingWhatIsWrong) {
    const std::string good = Fixture();
    // Each row holds a label for failure output, a function that builds the damaged file and a
    // piece of the expected message. The functions capture `good` by reference, which is fine as
    // they run within this scope.
    const struct {
        const char* what;
        std::function<std::string()> file;
        const char* says;
    } cases[] = {
        {"truncated", [&] { return good.substr(0, good.size() / 2); }, "cut short"},
        {"a few bytes", [&] { return good.substr(0, 7); }, "does not start with 'glTF'"},
        {"wrong magic", [&] { return "glTX" + good.substr(4); }, "does not start with 'glTF'"},
        {"version 1",
         [&] {
             std::string f = good;
             // Byte 4 is the low byte of the little-endian version number that follows the magic.
             f[4] = 1;
             return f;
         },
         "glTF version 1"},
        {"indices accessor out of range",
         [&] {
             Chunks c = Chunks::Of(good);
             c.json["meshes"][0]["primitives"][0]["indices"] = 99;
             return c.Glb();
         },
         "indices accessor out of bounds"},
        {"vertex index past the vertices",
         [&] {
             Chunks c = Chunks::Of(good);
             // Byte 16 holds the fifth 32-bit index; only 0 to 5 are valid.
             c.Poke<std::uint32_t>(kIndices, 4 * 4, 50);
             return c.Glb();
         },
         "index 50 is past its 6 vertices"},
        {"joint past the skin",
         [&] {
             Chunks c = Chunks::Of(good);
             // Four 16-bit joints take 8 bytes per vertex, so this is the second joint of vertex
             // 4.
             c.Poke<std::uint16_t>(kJoints, 8 * 4 + 2, 7);
             return c.Glb();
         },
         "joint 7 is past the 2 joints of skin 0"},
        {"elements past the data",
         [&] {
             Chunks c = Chunks::Of(good);
             c.json["accessors"][kPositions]["count"] = 600;
             return c.Glb();
         },
         "run past the end of the data"},
        {"more elements than memory holds",
         [&] {
             Chunks c = Chunks::Of(good);
             // Enough to wrap round a 32-bit size (the web's) when multiplied out.
             c.json["accessors"][kPositions]["count"] = 1ull << 31;
             // At 12 bytes per position, 2^31 elements come to 6 x 2^32 bytes, which is exactly 0
             // in 32 bits and would pass a careless size check.
             return c.Glb();
         },
         "run past the end of the data"},
        {"a rotation of no length",
         [&] {
             Chunks c = Chunks::Of(good);
             // A zero quaternion can't be normalised: dividing by its length would spread NaN.
             c.json["nodes"][2]["rotation"] = {0, 0, 0, 0};
             return c.Glb();
         },
         "node 2: its rotation is not one"},
        {"an image past the data",
         [&] {
             Chunks c = Chunks::Of(good);
             const int view = c.json["images"][0]["bufferView"];
             c.json["bufferViews"][view]["byteLength"] = 100000;
             return c.Glb();
         },
         "image 0: its bytes run past the end of the data"},
        {"child node out of range",
         [&] {
             Chunks c = Chunks::Of(good);
             c.json["nodes"][1]["children"] = {9};
             return c.Glb();
         },
         "node 9 does not exist"},
        {"a node in the tree twice",
         [&] {
             Chunks c = Chunks::Of(good);
             // A glTF node may have at most one parent, and node 1 already has its place in the
             // tree.
             c.json["nodes"][2]["children"] = {1};
             return c.Glb();
         },
         "appears twice"},
        {"clip on a missing sampler",
         [&] {
             Chunks c = Chunks::Of(good);
             c.json["animations"][0]["channels"][0]["sampler"] = 4;
             return c.Glb();
         },
         "sampler 4 does not exist"},
    };
    for (const auto& c : cases) {
        ModelAsset model;
        std::string error;
        // Expectations, not assertions, so one failing case doesn't hide the rest. The message is
        // searched for a fragment, leaving the words around it free to change.
        EXPECT_FALSE(engine::LoadGlb(c.file(), model, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        // The model starts empty for each case, so this shows that a refused file leaves no
        // half-loaded nodes or meshes behind.
        EXPECT_TRUE(model.nodes.empty() && model.meshes.empty()) << c.what;
    }
}

// Loading mirrors the model, so saving has to mirror it back; otherwise the second load would
// return x with its sign flipped.
TEST(GlbTest, WhatIsWrittenReadsBackTheSame) {
    ModelAsset model;
    std::string error;
    ASSERT_TRUE(engine::LoadGlb(Fixture(), model, error)) << error;
    std::string bytes;
    ASSERT_TRUE(engine::SaveGlb(model, bytes, error)) << error;
    ModelAsset again;
    ASSERT_TRUE(engine::LoadGlb(bytes, again, error)) << error;
    ASSERT_EQ(again.nodes.size(), model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        EXPECT_EQ(again.nodes[i].name, model.nodes[i].name);
        EXPECT_EQ(again.nodes[i].parent, model.nodes[i].parent);
        EXPECT_TRUE(Near(again.nodes[i].position, model.nodes[i].position));
    }
    const engine::Mesh& a = *model.meshes[0].mesh;
    const engine::Mesh& b = *again.meshes[0].mesh;
    // Compared exactly and in order, so a winding turned round on only one of the two ways is
    // caught.
    EXPECT_EQ(b.indices, a.indices);
    for (std::size_t v = 0; v < a.positions.size(); ++v) {
        EXPECT_TRUE(Near(b.positions[v], a.positions[v]));
        EXPECT_TRUE(Near(b.normals[v], a.normals[v]));
        EXPECT_NEAR(b.uvs[v].y, a.uvs[v].y, 1e-6f);
    }
    EXPECT_EQ(again.meshes[0].joints, model.meshes[0].joints);
    EXPECT_EQ(again.skins[0].joints, model.skins[0].joints);
    ASSERT_EQ(again.clips.size(), 1u);
    // Exact equality is fair here: mirroring a rotation only flips signs, which loses no bits of a
    // float.
    EXPECT_EQ(again.clips[0].channels[0].values, model.clips[0].channels[0].values);
    EXPECT_FLOAT_EQ(again.materials[0].baseColor.r, 1.0f);
}

}  // namespace

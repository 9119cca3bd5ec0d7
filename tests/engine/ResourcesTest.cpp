/*
 * Checks how the resource store turns a path into an object, whether built by a registered
 * template or factory or read from a file under the root folder. The fixture gives each test a
 * runtime, a temporary folder with one JSON file, and a template whose builder makes a root with
 * one child. The tests load by path and type, then look at what comes back, what is kept for later
 * loads and what is refused. The picture test first writes its own PNG files to that folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "engine/Runtime.h"

using engine::GameObject;
using engine::Resources;
using engine::Template;
using engine::TextAsset;

namespace {

// Looks for a child in Awake: only works if the whole copy is built first.
struct NeedsChild : engine::Component {
    bool sawChild = false;
    void Awake() override { sawChild = transform()->Find("Point") != nullptr; }
};

struct Shape {
    int sides = 0;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus fixture address keep test processes that run side by side out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("pullrun-res-" + std::to_string(getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir / "Data");
        std::ofstream(dir / "Data" / "Table.json") << "{\"a\": 1}";
        res().SetRoot(dir.string());
        res().RegisterTemplate("Items/Marker", [](GameObject& root) {
            // The component goes on before the child exists, so an Awake run during building would
            // leave sawChild false.
            root.AddComponent<NeedsChild>();
            GameObject* point = GameObject::Create("Point", root.transform());
            point->transform()->SetLocalPosition({0, 2, 0});
        });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    Resources& res() { return Resources::Current(); }

    engine::Runtime rt;
    std::filesystem::path dir;
};

TEST_F(ResourcesTest, TemplateCopiesWakeWithTheirWholeHierarchy) {
    auto tmpl = res().Load<Template>("Items/Marker");
    ASSERT_NE(tmpl, nullptr);
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* a = tmpl->Instantiate(parent->transform());
    GameObject* b = tmpl->Instantiate({0, 0, 5}, engine::QuatIdentity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Marker");
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(a->GetComponent<NeedsChild>()->sawChild);
    EXPECT_NE(a, b);
    // The child's local offset is (0, 2, 0), so its world x of 10 has to come from the parent, and
    // the other copy's world z of 5 from the position passed in.
    EXPECT_FLOAT_EQ(a->transform()->Find("Point")->position().x, 10.0f);
    EXPECT_FLOAT_EQ(b->transform()->Find("Point")->position().z, 5.0f);
    EXPECT_EQ(res().Load<Template>("Items/Marker"), tmpl);
}

TEST_F(ResourcesTest, PrototypeIsBuiltOnceNeverWokenAndSurvivesSceneLoads) {
    auto tmpl = res().Load<Template>("Items/Marker");
    GameObject* proto = tmpl->Prototype();
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(tmpl->Prototype(), proto);
    EXPECT_FALSE(proto->activeSelf());
    // The prototype does have a Point child, so false here means that Awake has not run on it.
    EXPECT_FALSE(proto->GetComponent<NeedsChild>()->sawChild);
    EXPECT_EQ(engine::FindObjectOfType<NeedsChild>(true), nullptr);
    rt.RegisterScene("S", [](engine::Scene&) {});
    rt.LoadSceneNow("S");
    EXPECT_TRUE(proto->IsAlive());
}

TEST_F(ResourcesTest, TextFilesAssetsAndMisses) {
    auto text = res().Load<TextAsset>("Data/Table");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "{\"a\": 1}");
    EXPECT_EQ(res().Load<TextAsset>("Data/Missing"), nullptr);
    EXPECT_EQ(res().Load<Template>("Items/Missing"), nullptr);
    // The wrong type for a path gives none.
    EXPECT_EQ(res().Load<TextAsset>("Items/Marker"), nullptr);
    // Paths never leave the folder.
    std::ofstream(dir.parent_path() / "outside.json") << "secret";
    // The file does exist one level up, so a null result cannot be put down to a missing file.
    EXPECT_EQ(res().Load<TextAsset>("../outside"), nullptr);
    // It lies beside the fixture's folder, where TearDown's remove_all does not reach.
    std::filesystem::remove(dir.parent_path() / "outside.json");

    int made = 0;
    // The factory holds made by reference, so it must not run after this test body ends. Three
    // loads follow and made stays 1, as the first result is kept and shared.
    res().RegisterAsset<Shape>("Rope/Thing", [&made] {
        ++made;
        return std::make_shared<Shape>(Shape{5});
    });
    EXPECT_EQ(res().Load<Shape>("Rope/Thing")->sides, 5);
    EXPECT_EQ(res().Load<Shape>("Rope/Thing"), res().Load<Shape>("Rope/Thing"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(res().List("Rope"), std::vector<std::string>{"Rope/Thing"});
}

}  // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace {

TEST_F(ResourcesTest, PngFilesLoadAsTexturesAndBadOnesAreReported) {
    auto src = engine::Texture::Make("src", 3, 2);
    src->SetPixel(0, 0, 0xff0000ffu);
    src->SetPixel(2, 1, 0x00ff0080u);
    std::string png;
    // Encodes into memory, appending whatever bytes the callback is handed. The last argument is
    // the row stride in bytes: 3 pixels of 4 bytes make 12.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &png, src->width, src->height, 4, src->rgba.data(), src->width * 4);
    std::filesystem::create_directories(dir / "Sprites");
    std::ofstream(dir / "Sprites" / "Car1.png", std::ios::binary) << png;
    std::ofstream(dir / "Sprites" / "Broken.png", std::ios::binary) << "not an image";

    if (!PULLRUN_IMAGE_FILES) {
        // Built without the decoder, picture files are not read at all.
        EXPECT_EQ(res().Load<engine::Texture>("Sprites/Car1"), nullptr);
        return;
    }
    auto tex = res().Load<engine::Texture>("Sprites/Car1");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 3);
    EXPECT_EQ(tex->height, 2);
    // The marked pixels are opposite corners of a 3 x 2 picture and differ in value, so a flipped
    // or turned result would fail.
    EXPECT_EQ(tex->GetPixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(tex->GetPixel(2, 1), 0x00ff0080u);

    engine::LogCapture log;
    EXPECT_EQ(res().Load<engine::Texture>("Sprites/Broken"), nullptr);
    EXPECT_EQ(log.Problems().size(), 1u);
}

}  // namespace

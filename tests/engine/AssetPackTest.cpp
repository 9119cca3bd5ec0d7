/*
 * Writes asset packs to a temporary folder and reads them back to check the file format, loading
 * at once or over several frames, unloading, and the error texts. The fixture gives each test its
 * own folder, a registered template and WriteSample, whose pack some tests load and one damages
 * byte by byte. The manifest tests need no files: they build a dependency graph from pairs or text
 * and check the order it expands to. The last tests check which pack names are accepted and where
 * the streaming folder lies.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/pack/AssetPack.h"
#include "engine/pack/AssetPackManifest.h"
#include "engine/pack/AssetPackWriter.h"

using engine::AssetPack;
using engine::AssetPackManifest;
using engine::AssetPackWriter;
using engine::RawAsset;
using engine::Template;
using engine::TextAsset;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are on disk; a test below changes them at fixed
    // positions.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed when this statement ends, before the
    // file is opened as a pack.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The clock value keeps runs of the same test apart, so files left by an earlier run are
        // not read by mistake.
        dir = std::filesystem::temp_directory_path() /
              ("pullrun-pack-" + std::string(info->name()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        // A template asset in a pack holds only a path, so loading one works only once that path
        // is registered.
        engine::Resources::Current().RegisterTemplate("Items/Fx_Upgrade",
                                                      [](engine::GameObject&) {});
    }
    void TearDown() override {
        AssetPack::SetStreamingAssetsPath("");
        std::filesystem::remove_all(dir);
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    // A pack with one asset of every kind the engine decodes, and a custom one.
    std::string WriteSample(const std::string& name = "sample") {
        // The order of these calls matters: the name lists follow it, the broken-file test patches
        // Note as entry 0, and the template Fx_Upgrade must come before the text of that name to
        // win an untyped load.
        AssetPackWriter w;
        w.AddText("Note", "hello pack");
        w.AddTemplate("Fx_Upgrade", "Items/Fx_Upgrade");
        // The length is given because the first byte is zero and would otherwise end the string at
        // once.
        w.AddRaw("Icon", "sprite", std::string("\x00\x01\xff", 3));
        w.AddText("Empty", "");
        w.AddText("Fx_Upgrade", "same name, other type");
        std::string error;
        EXPECT_TRUE(w.Write(PathOf(name), &error)) << error;
        return PathOf(name);
    }

    engine::Runtime rt;
    std::filesystem::path dir;
};

TEST_F(AssetPackTest, WrittenAssetsListAndLoadByNameAndType) {
    std::string error;
    auto pack = AssetPack::Open(WriteSample(), &error);
    ASSERT_NE(pack, nullptr) << error;

    EXPECT_EQ(pack->AssetNames(),
              (std::vector<std::string>{"Note", "Fx_Upgrade", "Icon", "Empty", "Fx_Upgrade"}));
    EXPECT_EQ(pack->AssetNames("text"), (std::vector<std::string>{"Note", "Empty", "Fx_Upgrade"}));
    EXPECT_EQ(pack->AssetNames("sprite"), (std::vector<std::string>{"Icon"}));

    EXPECT_EQ(pack->Load<TextAsset>("Note")->text, "hello pack");
    EXPECT_EQ(pack->Load<TextAsset>("Empty")->text, "");
    auto icon = pack->Load<RawAsset>("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->type, "sprite");
    EXPECT_EQ(icon->bytes, std::string("\x00\x01\xff", 3));

    // A template asset is the template registered under the path it names.
    auto tmpl = pack->Load<Template>("Fx_Upgrade");
    EXPECT_EQ(tmpl, engine::Resources::Current().Load<Template>("Items/Fx_Upgrade"));
    EXPECT_EQ(pack->Load<TextAsset>("Fx_Upgrade")->text, "same name, other type");
    // Untyped, the first asset of the name wins.
    EXPECT_EQ(pack->Load("Fx_Upgrade").type, "template");

    // Loaded once, shared after.
    EXPECT_EQ(pack->Load<TextAsset>("Note"), pack->Load<TextAsset>("Note"));
}

TEST_F(AssetPackTest, LoadsThatFindNothingSayWhy) {
    auto pack = AssetPack::Open(WriteSample());
    ASSERT_NE(pack, nullptr);
    const std::string where = "Asset pack '" + PathOf("sample") + "'";
    struct Case {
        std::string name;
        std::string type;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"Missing", "", where + " has no asset 'Missing'"},
        {"Note", "template", where + " has no asset 'Note' of type 'template'"},
        {"Icon", "text", where + " has no asset 'Icon' of type 'text'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(pack->Load(c.name, c.type, &error)) << c.name;
        EXPECT_EQ(error, c.message);
    }

    AssetPackWriter w;
    // Writing does not check that the template exists; only loading looks the path up.
    w.AddTemplate("Ghost", "Items/Ghost");
    ASSERT_TRUE(w.Write(PathOf("ghost")));
    auto ghost = AssetPack::Open(PathOf("ghost"));
    std::string error;
    EXPECT_EQ(ghost->Load<Template>("Ghost", &error), nullptr);
    EXPECT_EQ(error, "Asset pack '" + PathOf("ghost") +
                         "': asset 'Ghost' names template 'Items/Ghost', which is not registered");
    // Registered later, it is found: a miss is not remembered.
    engine::Resources::Current().RegisterTemplate("Items/Ghost", [](engine::GameObject&) {});
    EXPECT_NE(ghost->Load<Template>("Ghost"), nullptr);
}

TEST_F(AssetPackTest, BrokenFilesAreRefusedWithTheirPath) {
    const std::string good = ReadAll(WriteSample("good"));
    // The positions patched below go up to byte 36 and must lie inside the file.
    ASSERT_GT(good.size(), 40u);
    std::string badVersion = good;
    // The version starts at byte 4 and the asset count at byte 8, both with the lowest byte first:
    // 9 reads as version 9, and 0x7f as 127 assets.
    badVersion[4] = 9;
    std::string hugeCount = good;
    hugeCount[8] = '\x7f';
    // The first entry's blob offset (after two 2-byte lengths, "Note" and "text").
    AssetPackWriter longWriter;
    // The name starts at 12 + 2 = 14 and runs to 54, so a cut after 40 bytes falls inside it and
    // entry 0 cannot be read whole.
    longWriter.AddText(std::string(40, 'n'), "x");
    ASSERT_TRUE(longWriter.Write(PathOf("long")));
    const std::string longName = ReadAll(dir / "long");
    std::string pastEnd = good;
    // The 8-byte offset starts at 24 and its last byte is the highest, so a 1 there makes the
    // offset at least 2^56.
    pastEnd[12 + 2 + 4 + 2 + 4 + 7] = '\x01';
    std::string tooLong = good;
    // The size follows the offset at byte 32; a 1 in its fifth byte makes it at least 2^32, far
    // more than the file holds.
    tooLong[12 + 2 + 4 + 2 + 4 + 8 + 4] = '\x01';

    struct Case {
        std::string file;
        std::string bytes;
        bool write;
        std::string why;
    };
    // In the 112-byte cut, entry 0 can still be read, but its blob lies beyond the cut. The text
    // row is longer than the 12 bytes before the table, so being short is not what gets it
    // refused.
    const std::vector<Case> cases = {
        {"missing", "", false, "could not be opened"},
        {"empty", "", true, "is not an asset pack"},
        {"text", "just some text that is long enough", true, "is not an asset pack"},
        {"version", badVersion, true, "has format version 9; this build reads 1"},
        {"count", hugeCount, true,
         "is corrupt: its table of 127 assets runs past the end of the file"},
        {"cut-in-blobs", good.substr(0, 112), true,
         "is corrupt: table entry 0 ('Note') points past the end of the file"},
        {"cut-in-table", longName.substr(0, 40), true,
         "is corrupt: table entry 0 runs past the end of the file"},
        {"offset", pastEnd, true,
         "is corrupt: table entry 0 ('Note') points past the end of the file"},
        {"size", tooLong, true,
         "is corrupt: table entry 0 ('Note') points past the end of the file"},
    };
    for (const Case& c : cases) {
        // The missing row writes no file, which sets a failure to open apart from a file that is
        // empty.
        if (c.write) {
            WriteAll(dir / c.file, c.bytes);
        }
        std::string error;
        EXPECT_EQ(AssetPack::Open(PathOf(c.file), &error), nullptr) << c.file;
        EXPECT_EQ(error, "Asset pack '" + PathOf(c.file) + "' " + c.why);
    }
}

TEST_F(AssetPackTest, WriterRefusesAmbiguousOrNamelessAssets) {
    struct Case {
        void (*add)(AssetPackWriter&);
        std::string why;
    };
    const std::vector<Case> cases = {
        {[](AssetPackWriter& w) { w.AddText("", "x"); }, "asset name '' is empty or too long"},
        {[](AssetPackWriter& w) { w.AddRaw("A", "", "x"); },
         "asset 'A' has an empty or too long type"},
        {[](AssetPackWriter& w) {
             w.AddText("A", "x");
             w.AddText("A", "y");
         },
         "asset 'A' of type 'text' is added twice"},
    };
    for (const Case& c : cases) {
        // A bad asset is not reported when it is added; the reason comes from Write, which returns
        // false.
        AssetPackWriter w;
        c.add(w);
        std::string error;
        EXPECT_FALSE(w.Write(PathOf("out"), &error));
        EXPECT_EQ(error, "Asset pack '" + PathOf("out") + "': " + c.why);
    }
    std::string error;
    AssetPackWriter w;
    EXPECT_FALSE(w.Write((dir / "no-such-folder" / "out").string(), &error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

TEST_F(AssetPackTest, SteppedLoadAdvancesOneChunkPerFrame) {
    // The asset is 2.5 chunks long, so it takes three frames: 0.4 after the first, 0.8 after the
    // second, and the last half chunk in the third.
    const std::string big(AssetPack::kChunkBytes * 5 / 2, 'z');
    AssetPackWriter w;
    w.AddRaw("Big", "blob", big);
    w.AddText("Small", "tiny");
    ASSERT_TRUE(w.Write(PathOf("big")));
    auto pack = AssetPack::Open(PathOf("big"));

    auto small = pack->LoadAsync("Small", "text");
    auto request = pack->LoadAsync("Big");
    // LoadAsync finishes nothing by itself, not even four bytes; requests move on when the runtime
    // ticks.
    EXPECT_FALSE(small->isDone());
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.0f);

    rt.Tick(1.0f / 60);
    // Small ends in the same frame in which Big reads its first chunk, so one request does not
    // wait for the other.
    ASSERT_TRUE(small->isDone());
    EXPECT_EQ(small->asset().As<TextAsset>()->text, "tiny");
    EXPECT_FALSE(request->isDone());
    EXPECT_FLOAT_EQ(request->progress(), 0.4f);
    rt.Tick(1.0f / 60);
    EXPECT_FALSE(request->isDone());
    rt.Tick(1.0f / 60);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset().As<RawAsset>()->bytes, big);
    EXPECT_EQ(request->error(), "");

    // Already loaded, it still answers on the next frame, with the same object.
    auto again = pack->LoadAsync("Big");
    EXPECT_FALSE(again->isDone());
    rt.Tick(1.0f / 60);
    ASSERT_TRUE(again->isDone());
    EXPECT_EQ(again->asset().object, request->asset().object);

    // A name that does not exist still gives a request; the error arrives through it on the next
    // frame.
    auto missing = pack->LoadAsync("Nope");
    rt.Tick(1.0f / 60);
    ASSERT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset());
    EXPECT_EQ(missing->error(), "Asset pack '" + PathOf("big") + "' has no asset 'Nope'");
}

TEST_F(AssetPackTest, UnloadKeepsLoadedAssetsAndFailsLaterReads) {
    // Two chunks, so that one frame leaves the load half done when the pack is unloaded.
    const std::string big(AssetPack::kChunkBytes * 2, 'q');
    AssetPackWriter w;
    w.AddText("Note", "kept");
    w.AddRaw("Big", "blob", big);
    ASSERT_TRUE(w.Write(PathOf("p")));
    auto pack = AssetPack::Open(PathOf("p"));
    auto note = pack->Load<TextAsset>("Note");
    auto pending = pack->LoadAsync("Big");
    rt.Tick(1.0f / 60);
    ASSERT_FALSE(pending->isDone());

    pack->Unload();
    EXPECT_FALSE(pack->isLoaded());
    // An asset read earlier outlives the pack for whoever holds it, but the pack does not hand it
    // out again, though it was loaded before.
    EXPECT_EQ(note->text, "kept");
    std::string error;
    EXPECT_FALSE(pack->Load("Note", "", &error));
    EXPECT_EQ(error, "Asset pack '" + PathOf("p") + "' is unloaded; asset 'Note' cannot be read");
    rt.Tick(1.0f / 60);
    // The interrupted request still completes, with an error and no asset, so code waiting on
    // isDone does not hang.
    ASSERT_TRUE(pending->isDone());
    EXPECT_FALSE(pending->asset());
    EXPECT_EQ(pending->error(),
              "Asset pack '" + PathOf("p") + "' is unloaded; asset 'Big' cannot be read");
}

TEST(AssetPackManifestTest, DirectDependenciesExpandInLoadOrder) {
    // ui -> fx, items; fx -> common; items -> common, fx; common -> base
    AssetPackManifest m;
    std::string error;
    ASSERT_TRUE(AssetPackManifest::FromDirect({{"ui", {"items", "fx"}},
                                               {"items", {"common", "fx"}},
                                               {"fx", {"common"}},
                                               {"common", {"base"}}},
                                              m, &error))
        << error;
    using V = std::vector<std::string>;
    // A pack comes after everything it needs: ui names items before fx, yet fx comes first because
    // items depends on it. common is reached by two ways and appears once.
    EXPECT_EQ(m.GetAllDependencies("ui"), (V{"base", "common", "fx", "items"}));
    EXPECT_EQ(m.GetAllDependencies("items"), (V{"base", "common", "fx"}));
    EXPECT_EQ(m.GetAllDependencies("fx"), (V{"base", "common"}));
    EXPECT_EQ(m.GetAllDependencies("base"), V{});
    EXPECT_EQ(m.GetAllDependencies("unknown"), V{});
    // base has no entry of its own and is known only as a dependency, so it follows the listed
    // packs.
    EXPECT_EQ(m.GetAllPacks(), (V{"ui", "items", "fx", "common", "base"}));

    // The text form reads back the same.
    AssetPackManifest back;
    ASSERT_TRUE(AssetPackManifest::Parse(m.ToText(), back, &error)) << error;
    EXPECT_EQ(back.GetAllPacks(), m.GetAllPacks());
    for (const std::string& pack : m.GetAllPacks()) {
        EXPECT_EQ(back.GetAllDependencies(pack), m.GetAllDependencies(pack)) << pack;
    }

    EXPECT_FALSE(
        AssetPackManifest::FromDirect({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}, m, &error));
    // The message spells out the whole loop, ending with the pack it began at.
    EXPECT_EQ(error, "dependency cycle: a -> b -> c -> a");
    EXPECT_FALSE(AssetPackManifest::FromDirect({{"a", {"../etc"}}}, m, &error));
    EXPECT_EQ(error, "pack 'a': bad dependency name '../etc'");
}

TEST(AssetPackManifestTest, ParseSkipsCommentsAndRejectsBadLines) {
    AssetPackManifest m;
    std::string error;
    // The text mixes a comment, a blank line, a CRLF ending, spaces around a name, a pack without
    // dependencies and a last line with no newline.
    ASSERT_TRUE(
        AssetPackManifest::Parse("# packs\n\nitems: common fx\r\n  fx :common\ncommon:", m, &error))
        << error;
    EXPECT_EQ(m.GetAllDependencies("items"), (std::vector<std::string>{"common", "fx"}));
    EXPECT_EQ(m.GetAllDependencies("fx"), (std::vector<std::string>{"common"}));
    EXPECT_TRUE(m.Contains("common"));

    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"items common", "manifest line 1: expected \"pack: dependencies\""},
        {"a:\n../up: a", "manifest line 2: bad pack name '../up'"},
        {"a b: c", "manifest line 1: bad pack name 'a b'"},
        {"a: /etc/passwd", "manifest line 1: bad dependency name '/etc/passwd'"},
        {"a:\n\na: b", "manifest line 3: pack 'a' is listed twice"},
    };
    for (const Case& c : cases) {
        // The copy starts with the packs parsed above: a failed parse must leave its target as it
        // was, not half replaced.
        AssetPackManifest untouched = m;
        EXPECT_FALSE(AssetPackManifest::Parse(c.text, untouched, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(untouched.GetAllPacks(), m.GetAllPacks());
    }
}

TEST(AssetPackNamesTest, OnlyPlainFileNamesAreSafe) {
    for (const char* ok : {"items", "Android", "fx_2", "ui-main", "a.b"}) {
        EXPECT_TRUE(AssetPack::IsSafePackName(ok)) << ok;
    }
    // Names with a slash or backslash are refused, and so are a leading dot, two dots in a row, a
    // colon and white space; a single dot inside a name is accepted.
    for (const char* bad : {"", ".", "..", "../items", "items/..", "a/b", "a\\b", "/abs", ".hidden",
                            "a..b", "c:", "a b", "tab\t"}) {
        EXPECT_FALSE(AssetPack::IsSafePackName(bad)) << bad;
    }
}

TEST(AssetPackFolderTest, StreamingFolderSitsBesideTheResourceRoot) {
    engine::Runtime rt;
    struct Case {
        std::string root;
        std::string streaming;
    };
    // The last part of the root is replaced by streaming, and a slash at the end makes no
    // difference. A root of . has no folder name to replace, so the path goes up from it instead.
    const std::vector<Case> cases = {
        {"content/resources", "content/streaming"},
        {"/opt/game/resources/", "/opt/game/streaming"},
        {"resources", "streaming"},
        {".", "./../streaming"},
    };
    for (const Case& c : cases) {
        engine::Resources::Current().SetRoot(c.root);
        EXPECT_EQ(AssetPack::StreamingAssetsPath(), c.streaming) << c.root;
    }
    AssetPack::SetStreamingAssetsPath("/data/packs");
    EXPECT_EQ(AssetPack::StreamingAssetsPath(), "/data/packs");
    AssetPack::SetStreamingAssetsPath("");
    // A folder set by hand wins over the root; now the path is again the one worked out from the
    // last root of the loop.
    EXPECT_EQ(AssetPack::StreamingAssetsPath(), "./../streaming");
}

}  // namespace

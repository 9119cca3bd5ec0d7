/*
 * Writes small real packs into a temporary folder and loads from them through ResourceMgr and
 * PakMgr, comparing results, open packs, file-open counts and logged errors. A load goes from a
 * folder or pack name to the main pack's manifest, then to the pack's dependencies, the pack
 * itself and finally the named asset. Template entries in a pack hold just a path, so they also
 * need a template registered with the engine's resources. The stepped loads take the same route
 * but answer through a callback while the runtime ticks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/pack/AssetPack.h"
#include "engine/pack/AssetPackManifest.h"
#include "engine/pack/AssetPackWriter.h"
#include "framework/PakMgr.h"
#include "framework/ResourceMgr.h"

using engine::AssetPack;
using engine::AssetPackWriter;
using engine::GameObject;
using engine::LogEntry;
using engine::LogLevel;
using engine::Template;
using engine::TextAsset;

namespace {

// Marks copies of the upgrade effect so tests can count them in the scene.
struct UpgradeFx : engine::Component {};

// The runtime is declared first, so it exists before SetUp uses the resources and outlives both
// the log capture and TearDown. Tests start with the packs on disk but none opened, which the
// file-open counts depend on.
class AssetLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name plus a clock reading gives each run its own folder, so a leftover or
        // parallel run does not supply its packs.
        dir = std::filesystem::temp_directory_path() /
              ("pullrun-pak-" + std::string(info->name()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        AssetPack::SetStreamingAssetsPath(dir.string());

        // The factory adds one marker to each object built from the template, which is what makes
        // copies countable later.
        res().RegisterTemplate("Items/Fx_Upgrade",
                               [](GameObject& root) { root.AddComponent<UpgradeFx>(); });
        res().RegisterTemplate("Items/OnlyInFolder", [](GameObject&) {});

        WriteManifest();
        // Two entries share the name Fx_Upgrade but differ in type, so lookups by type can be told
        // apart from lookups by name. Ghost points at a template path that is deliberately left
        // unregistered.
        WritePack("items", [](AssetPackWriter& w) {
            w.AddTemplate("Fx_Upgrade", "Items/Fx_Upgrade");
            w.AddText("Fx_Upgrade", "upgrade tooltip");
            w.AddText("Note", "from items");
            w.AddTemplate("Ghost", "Items/Ghost");
            // Two and a half chunks, so a chunked read needs three steps, the last one half full.
            w.AddRaw("Big", "blob", std::string(AssetPack::kChunkBytes * 5 / 2, 'b'));
        });
        WritePack("fx", [](AssetPackWriter& w) { w.AddText("FxNote", "from fx"); });
        WritePack("common", [](AssetPackWriter& w) { w.AddText("Shared", "from common"); });
        WritePack("ui", [](AssetPackWriter& w) { w.AddText("Title", "from ui"); });
        // This file exists and can be opened, but its content is not a pack, which separates that
        // failure from a missing file.
        std::ofstream(dir / "broken", std::ios::binary) << "this is not a pack at all";
    }
    void TearDown() override {
        // The flag is static and would otherwise carry over into the next test, making its folder
        // loads go to packs.
        ResourceMgr::LoadByPak = false;
        AssetPack::SetStreamingAssetsPath("");
        std::filesystem::remove_all(dir);
    }

    engine::Resources& res() { return engine::Resources::Current(); }
    PakMgr& mgr() { return *PakMgr::Instance(); }
    std::string PathOf(const std::string& pack) const { return (dir / pack).string(); }

    // Writing under a name already in use has to replace the old file, because the retry test
    // rewrites the main pack in place. The fatal assertion requires a void function and reports
    // the writer's own error text.
    void WritePack(const std::string& name, const std::function<void(AssetPackWriter&)>& fill) {
        AssetPackWriter w;
        fill(w);
        std::string error;
        ASSERT_TRUE(w.Write(PathOf(name), &error)) << error;
    }
    // items and fx share common; ui needs a pack that was never shipped.
    void WriteManifest() {
        engine::AssetPackManifest m;
        std::string error;
        ASSERT_TRUE(engine::AssetPackManifest::FromDirect(
            {{"items", {"common"}}, {"fx", {"common"}}, {"ui", {"absent"}}}, m, &error))
            << error;
        ASSERT_TRUE(AssetPackWriter::WriteManifestPack(PathOf("Android"), m, &error)) << error;
    }

    // Callers compare with alphabetically ordered lists, so this relies on pakDic iterating in
    // name order. The main pack does not appear, as it is held separately in mainPak.
    std::vector<std::string> OpenPacks() {
        std::vector<std::string> names;
        for (const auto& [name, pack] : mgr().pakDic) {
            names.push_back(name);
        }
        return names;
    }
    int CopiesInScene() {
        std::vector<UpgradeFx*> found;
        engine::FindObjectsOfType<UpgradeFx>(found, true);
        return static_cast<int>(found.size());
    }
    std::vector<LogEntry> OneError(const std::string& text) { return {{LogLevel::Error, text}}; }

    engine::Runtime rt;
    engine::LogCapture log;
    std::filesystem::path dir;
};

TEST_F(AssetLoadingTest, ResourceFolderServesLoadsUnlessLoadingByPak) {
    // The count is read as a baseline and compared by difference or equality, so files opened
    // earlier in the process do not matter.
    const auto opened = AssetPack::FilesOpened();
    auto tmpl = ResourceMgr::Load<Template>("Items", "Fx_Upgrade");
    ASSERT_NE(tmpl, nullptr);
    // Pointer equality shows that both routes hand out the one shared template, and the zero
    // copies show that loading it puts nothing in the scene.
    EXPECT_EQ(tmpl, res().Load<Template>("Items/Fx_Upgrade"));
    EXPECT_EQ(tmpl->path(), "Items/Fx_Upgrade");
    EXPECT_EQ(CopiesInScene(), 0);
    EXPECT_EQ(ResourceMgr::Load<Template>("Items", "Missing"), nullptr);
    // The items pack holds a Note; the folder does not, and the folder is asked.
    EXPECT_EQ(ResourceMgr::Load<TextAsset>("Items", "Note"), nullptr);
    EXPECT_EQ(AssetPack::FilesOpened(), opened);
    // Folder loading must not even bring the pack manager into being.
    EXPECT_EQ(engine::FindObjectOfType<PakMgr>(true), nullptr);
}

TEST_F(AssetLoadingTest, LoadByPakLooksInThePackNamedByTheLowerCaseFolder) {
    ResourceMgr::LoadByPak = true;
    auto tmpl = ResourceMgr::Load<Template>("Items", "Fx_Upgrade");
    EXPECT_EQ(tmpl, res().Load<Template>("Items/Fx_Upgrade"));
    EXPECT_EQ(CopiesInScene(), 0);
    // ITEMS and Items both resolve to the file items, which matters on file systems that
    // distinguish case.
    auto note = ResourceMgr::Load<TextAsset>("ITEMS", "Note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "from items");
    // Only items was asked for; common is open because the manifest lists it as a dependency.
    EXPECT_EQ(OpenPacks(), (std::vector<std::string>{"common", "items"}));
    ASSERT_NE(mgr().mainPak, nullptr);
    EXPECT_EQ(mgr().mainPak->path(), PathOf("Android"));
    EXPECT_EQ(mgr().PathUrl(), dir.string() + "/");
    EXPECT_TRUE(log.Problems().empty());

    // Registered in the folder but not shipped in the pack: none.
    EXPECT_EQ(ResourceMgr::Load<Template>("Items", "OnlyInFolder"), nullptr);
    EXPECT_EQ(log.Problems(), OneError("Asset pack '" + PathOf("items") +
                                       "' has no asset 'OnlyInFolder' of type 'template'"));
}

TEST_F(AssetLoadingTest, EachPackFileIsOpenedOnceIncludingSharedDependencies) {
    const auto opened = AssetPack::FilesOpened();
    EXPECT_EQ(mgr().LoadRes<TextAsset>("items", "Note")->text, "from items");
    EXPECT_EQ(mgr().LoadRes<TextAsset>("items", "Note")->text, "from items");
    EXPECT_EQ(AssetPack::FilesOpened() - opened, 3u);  // Android, common, items

    // Opening fx adds one file, 3 to 4, since its dependency common is reused. Asking for common
    // by name then adds none.
    EXPECT_EQ(mgr().LoadRes<TextAsset>("fx", "FxNote")->text, "from fx");
    EXPECT_EQ(mgr().LoadRes<TextAsset>("common", "Shared")->text, "from common");
    EXPECT_EQ(AssetPack::FilesOpened() - opened, 4u);  // common was already open for items
    EXPECT_EQ(OpenPacks(), (std::vector<std::string>{"common", "fx", "items"}));

    // The main pack asked for by name is the one already open.
    EXPECT_EQ(mgr().LoadRes<engine::AssetPackManifest>("Android", "AssetPackManifest"),
              mgr().manifest);
    EXPECT_EQ(AssetPack::FilesOpened() - opened, 4u);
    EXPECT_EQ(mgr().pakDic.count("Android"), 0u);
}

TEST_F(AssetLoadingTest, NonGenericLoadMakesACopyEachTimeGenericGivesTheTemplate) {
    // The untyped load of a template creates a live object in the scene and also keeps the
    // template, so gameObject() differs between calls while As<Template>() gives the same shared
    // one.
    const PakAsset a = mgr().LoadRes("items", "Fx_Upgrade");
    const PakAsset b = mgr().LoadRes("items", "Fx_Upgrade");
    ASSERT_NE(a.gameObject(), nullptr);
    ASSERT_NE(b.gameObject(), nullptr);
    EXPECT_NE(a.gameObject(), b.gameObject());
    EXPECT_EQ(a.gameObject()->name(), "Fx_Upgrade");
    EXPECT_TRUE(a.gameObject()->activeInHierarchy());
    EXPECT_NE(a.gameObject()->GetComponent<UpgradeFx>(), nullptr);
    EXPECT_EQ(a.As<Template>(), res().Load<Template>("Items/Fx_Upgrade"));
    EXPECT_EQ(CopiesInScene(), 2);

    // Asking for the Template type returns the shared template without building an object, so the
    // copy count stays at 2.
    EXPECT_EQ(mgr().LoadRes<Template>("items", "Fx_Upgrade"),
              res().Load<Template>("Items/Fx_Upgrade"));
    EXPECT_EQ(CopiesInScene(), 2);

    // Anything but a template comes back as the asset; a type picks among equal names.
    const PakAsset note = mgr().LoadRes("items", "Note");
    EXPECT_EQ(note.gameObject(), nullptr);
    EXPECT_EQ(note.As<TextAsset>()->text, "from items");
    // Without a type this name gave the template above; passing "text" selects the tooltip entry,
    // which has no object to create.
    const PakAsset tip = mgr().LoadRes("items", "Fx_Upgrade", "text");
    EXPECT_EQ(tip.gameObject(), nullptr);
    EXPECT_EQ(tip.As<TextAsset>()->text, "upgrade tooltip");
    EXPECT_EQ(CopiesInScene(), 2);
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(AssetLoadingTest, UnloadingForgetsPacksButKeepsTheirAssets) {
    auto note = mgr().LoadRes<TextAsset>("items", "Note");
    // The manifest is available at this point because the load above opened the main pack. Keeping
    // it allows the final check to tell a reloaded manifest from the first one.
    const auto manifest = mgr().manifest;
    const auto before = OpenPacks();

    // Unloading a pack that is not open, or the main pack by name, changes nothing and logs
    // nothing.
    mgr().UnLoadPak("levels");
    mgr().UnLoadPak("Android");
    EXPECT_EQ(OpenPacks(), before);
    EXPECT_NE(mgr().mainPak, nullptr);
    EXPECT_TRUE(log.Entries().empty());

    auto opened = AssetPack::FilesOpened();
    // Unloading removes just the named pack. Its dependency common stays open, so the reload below
    // opens one file rather than two.
    mgr().UnLoadPak("items");
    EXPECT_EQ(OpenPacks(), (std::vector<std::string>{"common"}));
    EXPECT_EQ(note->text, "from items");
    EXPECT_NE(mgr().LoadRes<TextAsset>("items", "Note"), nullptr);
    EXPECT_EQ(AssetPack::FilesOpened() - opened, 1u);

    opened = AssetPack::FilesOpened();
    // Clearing also drops the main pack and manifest, so the next load opens three files again:
    // Android, common and items. The text obtained earlier remains usable because its holder still
    // owns it.
    mgr().ClearPak();
    EXPECT_TRUE(mgr().pakDic.empty());
    EXPECT_EQ(mgr().mainPak, nullptr);
    EXPECT_EQ(mgr().manifest, nullptr);
    EXPECT_EQ(note->text, "from items");
    EXPECT_EQ(mgr().LoadRes<TextAsset>("items", "Note")->text, "from items");
    EXPECT_EQ(AssetPack::FilesOpened() - opened, 3u);
    ASSERT_NE(mgr().manifest, nullptr);
    EXPECT_NE(mgr().manifest, manifest);
}

TEST_F(AssetLoadingTest, SteppedLoadsAnswerOnceOnALaterFrame) {
    std::vector<PakAsset> plain;
    std::vector<PakAsset> typed;
    std::vector<std::shared_ptr<TextAsset>> texts;
    std::vector<GameObject*> copies;
    std::vector<std::shared_ptr<Template>> templates;
    std::vector<PakAsset> missing;

    // The six requests are queued in one frame and cover the untyped, typed and generic forms,
    // plus a missing asset. No callback may run inside the call itself, which the zero total below
    // checks.
    mgr().LoadResAsync("items", "Fx_Upgrade", [&](PakAsset a) { plain.push_back(a); });
    mgr().LoadResAsync("items", "Fx_Upgrade", "text", [&](PakAsset a) { typed.push_back(a); });
    mgr().LoadResAsync<TextAsset>("items", "Note",
                                  [&](std::shared_ptr<TextAsset> t) { texts.push_back(t); });
    mgr().LoadResAsync<GameObject>("items", "Fx_Upgrade",
                                   [&](GameObject* go) { copies.push_back(go); });
    mgr().LoadResAsync<Template>("items", "Fx_Upgrade",
                                 [&](std::shared_ptr<Template> t) { templates.push_back(t); });
    mgr().LoadResAsync("items", "Nope", [&](PakAsset a) { missing.push_back(a); });

    auto total = [&] {
        return plain.size() + typed.size() + texts.size() + copies.size() + templates.size() +
               missing.size();
    };
    EXPECT_EQ(total(), 0u);
    EXPECT_EQ(CopiesInScene(), 0);

    // Each list must hold exactly one answer after three frames, so a callback repeated on a later
    // tick would fail as surely as one that never came.
    rt.Tick(1.0f / 60);
    rt.Tick(1.0f / 60);
    rt.Tick(1.0f / 60);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(typed.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(templates.size(), 1u);
    ASSERT_EQ(missing.size(), 1u);

    ASSERT_NE(plain[0].gameObject(), nullptr);
    EXPECT_NE(plain[0].gameObject()->GetComponent<UpgradeFx>(), nullptr);
    EXPECT_EQ(typed[0].gameObject(), nullptr);
    EXPECT_EQ(typed[0].As<TextAsset>()->text, "upgrade tooltip");
    EXPECT_EQ(texts[0]->text, "from items");
    ASSERT_NE(copies[0], nullptr);
    EXPECT_NE(copies[0], plain[0].gameObject());
    EXPECT_EQ(templates[0], res().Load<Template>("Items/Fx_Upgrade"));
    // The untyped and GameObject requests each create a copy; the text and Template requests
    // create none, giving 2.
    EXPECT_EQ(CopiesInScene(), 2);
    // A missing asset still gets its callback, with an empty result, so a caller waiting on the
    // answer is not left hanging.
    EXPECT_FALSE(missing[0]);
    EXPECT_EQ(log.Problems(), OneError("Asset pack '" + PathOf("items") + "' has no asset 'Nope'"));
}

TEST_F(AssetLoadingTest, SteppedLoadAnswersAfterTheAskingFrameWithTheWholeAsset) {
    std::vector<std::shared_ptr<TextAsset>> shared;
    mgr().LoadResAsync<TextAsset>("common", "Shared",
                                  [&](std::shared_ptr<TextAsset> t) { shared.push_back(t); });
    EXPECT_TRUE(shared.empty());
    // A small asset answers on the first tick after the request; the second tick checks that the
    // callback is not called again.
    rt.Tick(1.0f / 60);
    ASSERT_EQ(shared.size(), 1u);
    ASSERT_NE(shared[0], nullptr);
    EXPECT_EQ(shared[0]->text, "from common");
    rt.Tick(1.0f / 60);
    EXPECT_EQ(shared.size(), 1u);

    // An asset read over three frames answers on the third, whole.
    std::vector<std::shared_ptr<engine::RawAsset>> big;
    mgr().LoadResAsync<engine::RawAsset>(
        "items", "Big", [&](std::shared_ptr<engine::RawAsset> raw) { big.push_back(raw); });
    // At one chunk a frame, two ticks have read 2 of the 2.5 chunks. Nothing is delivered yet,
    // since a partial asset must not reach the callback.
    rt.Tick(1.0f / 60);
    rt.Tick(1.0f / 60);
    EXPECT_TRUE(big.empty());
    rt.Tick(1.0f / 60);
    ASSERT_EQ(big.size(), 1u);
    ASSERT_NE(big[0], nullptr);
    EXPECT_EQ(big[0]->bytes.size(), AssetPack::kChunkBytes * 5 / 2);
}

TEST_F(AssetLoadingTest, FailuresLogOneClearMessageAndGiveNone) {
    struct Case {
        std::string pak;
        std::string res;
        std::string message;
    };
    // Each row fails at a different stage, and the message names the pack at fault: asking for ui
    // reports absent, the dependency that could not be opened. Names containing a path are refused
    // by PakMgr before any pack is looked up, hence their different prefix.
    const std::vector<Case> cases = {
        {"levels", "Block", "Asset pack '" + PathOf("levels") + "' could not be opened"},
        {"broken", "Block", "Asset pack '" + PathOf("broken") + "' is not an asset pack"},
        {"ui", "Title", "Asset pack '" + PathOf("absent") + "' could not be opened"},
        {"items", "Nope", "Asset pack '" + PathOf("items") + "' has no asset 'Nope'"},
        {"items", "Ghost",
         "Asset pack '" + PathOf("items") +
             "': asset 'Ghost' names template 'Items/Ghost', which is not registered"},
        {"../items", "Note", "PakMgr: pack name '../items' is not a plain file name"},
        {"/etc", "passwd", "PakMgr: pack name '/etc' is not a plain file name"},
        {"items/../x", "Note", "PakMgr: pack name 'items/../x' is not a plain file name"},
    };
    for (const Case& c : cases) {
        // Clearing per row makes the comparison cover this load alone, so a second message for one
        // failure would also fail the test.
        log.Clear();
        const PakAsset got = mgr().LoadRes(c.pak, c.res);
        EXPECT_FALSE(got) << c.pak << "/" << c.res;
        EXPECT_EQ(got.gameObject(), nullptr);
        EXPECT_EQ(log.Problems(), OneError(c.message)) << c.pak << "/" << c.res;
    }
    // Only packs that opened are recorded; ui waits on its missing dependency.
    EXPECT_EQ(OpenPacks(), (std::vector<std::string>{"common", "items"}));
    EXPECT_EQ(CopiesInScene(), 0);

    log.Clear();
    // The entry is found by name, but its stored type does not match the requested class, so the
    // result is null instead of a wrongly cast pointer.
    EXPECT_EQ(mgr().LoadRes<engine::RawAsset>("items", "Note"), nullptr);
    EXPECT_EQ(log.Problems(),
              OneError("PakMgr: asset 'Note' of pack 'items' is a 'text' asset, not a RawAsset"));
}

TEST_F(AssetLoadingTest, APackThatFailedToOpenIsTriedAgain) {
    // Removed before the manager's first load, because an already open main pack would be reused
    // and its file not looked for again.
    std::filesystem::remove(dir / "Android");
    EXPECT_FALSE(mgr().LoadRes("items", "Note"));
    EXPECT_EQ(log.Problems(),
              OneError("Asset pack '" + PathOf("Android") + "' could not be opened"));
    EXPECT_EQ(mgr().mainPak, nullptr);

    // A main pack without its manifest is refused too.
    log.Clear();
    // This pack opens correctly but has no manifest. It must not be kept as mainPak, or the later
    // attempt with a proper one would not reopen the file.
    WritePack("Android", [](AssetPackWriter& w) { w.AddText("Readme", "no manifest here"); });
    EXPECT_FALSE(mgr().LoadRes("items", "Note"));
    EXPECT_EQ(log.Problems(), OneError("Asset pack '" + PathOf("Android") +
                                       "' has no asset 'AssetPackManifest' of type 'manifest'"));
    EXPECT_EQ(mgr().mainPak, nullptr);

    log.Clear();
    // Replacing the file is enough to recover; the manager needs no reset after the two failures.
    WriteManifest();
    // The main pack now works and the missing levels pack is what fails. It leaves no entry in
    // pakDic, so once the file is written the same request succeeds, and the log holds just the
    // first failure.
    EXPECT_FALSE(mgr().LoadRes("levels", "Block"));
    EXPECT_TRUE(mgr().pakDic.find("levels") == mgr().pakDic.end());
    WritePack("levels", [](AssetPackWriter& w) { w.AddText("Block", "runway"); });
    EXPECT_EQ(mgr().LoadRes<TextAsset>("levels", "Block")->text, "runway");
    EXPECT_EQ(mgr().LoadRes<TextAsset>("items", "Note")->text, "from items");
    EXPECT_EQ(log.Problems(),
              OneError("Asset pack '" + PathOf("levels") + "' could not be opened"));
}

}  // namespace

/*
 * Puts a rigged model file into a resource folder under the deer's name and checks that the team's
 * body is built from its nodes and still walks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Transform.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/PlayerCtrl.h"
#include "support/GameHarness.h"
#include "support/TablesFolder.h"

namespace fs = std::filesystem;
using engine::Transform;

namespace {

TEST(ModelFileGameTest, TheTeamInTheGameIsBuiltFromTheFile) {
    TablesFolder folder;
    // The folder must exist first, as copy_file does not create missing directories.
    fs::create_directories(fs::path(folder.path()) / "Animals");
    fs::copy_file(fs::path(PULLRUN_FIXTURES_DIR) / "rigged_strip.glb",
                  fs::path(folder.path()) / "Animals" / "Animal_Deer.glb");
    GameHarness game;
    game.Open({}, folder.path());
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.2\nhold 1");
    PlayerCtrl* pc = PlayerCtrl::Instance();
    ASSERT_NE(pc, nullptr);
    ASSERT_FALSE(pc->animalBases.empty());
    const Transform* model = pc->animalBases[0]->transform()->Find("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->Find("Strip"), nullptr);
    // Tip is looked up beneath Root, so the file's hierarchy has to survive loading, not just its
    // names.
    EXPECT_NE(model->Find("Root/Tip"), nullptr);
    // It still walks: footsteps come from the animator, whatever the body.
    EXPECT_GT(pc->GetMoveDistance(), 0.5f);
    EXPECT_TRUE(game.Dump()["log"].empty()) << game.Dump()["log"].dump();
}

}  // namespace

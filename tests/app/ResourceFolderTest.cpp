/*
 * Checks in which order the places for a resource folder are tried, on a made-up install tree, and
 * that the running program can find its own folder. The fixture gives a test a scratch prefix, and
 * the lookup test grows the tree step by step, so its expectations depend on the order of the
 * calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ResourceFolder.h"

namespace {

namespace fs = std::filesystem;

// An installed layout in a scratch folder: prefix/bin holds the executable.
class ResourceFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix =
            fs::temp_directory_path() /
            ("pullrun-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The path can come back in a later run, so leftovers of a run that stopped before
        // TearDown must go, or an old share folder would answer too early.
        fs::remove_all(prefix);
        fs::create_directories(prefix / "bin");
    }
    void TearDown() override { fs::remove_all(prefix); }
    // A resource folder only counts when it holds the tables.
    void Make(const fs::path& folder, bool withTables) {
        fs::create_directories(folder / "Data");
        if (withTables) {
            std::ofstream(folder / "Data" / "GameData.json") << "{}";
        }
    }
    fs::path prefix;
};

TEST_F(ResourceFolderTest, NextToTheExecutableComesFirstThenShareThenTheBuiltInFolder) {
    const std::string bin = (prefix / "bin").string();
    const std::string share = (prefix / "share" / "pullrun" / "resources").string();
    const std::string beside = (prefix / "bin" / "resources").string();

    EXPECT_EQ(FindResourceFolder(bin, "/src/content/resources"), "/src/content/resources");
    Make(share, false);
    EXPECT_EQ(FindResourceFolder(bin, "/src/content/resources"), "/src/content/resources");
    Make(share, true);
    EXPECT_EQ(FindResourceFolder(bin, "/src/content/resources"), share);
    Make(beside, true);
    EXPECT_EQ(FindResourceFolder(bin, "/src/content/resources"), beside);
    // Without an executable folder the two good folders in the tree are out of reach.
    EXPECT_EQ(FindResourceFolder("", "/src/content/resources"), "/src/content/resources");
}

TEST(ExecutableFolderTest, IsTheFolderOfTheRunningTestProgram) {
    const fs::path folder = ExecutableFolder(nullptr);
    ASSERT_FALSE(folder.empty());
    // Looks for the test binary itself, so renaming pullrun_tests breaks this check.
    EXPECT_TRUE(fs::exists(folder / "pullrun_tests")) << folder;
}

}  // namespace

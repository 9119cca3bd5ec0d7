/*
 * Puts model files into a temporary resource folder, builds an animal and a car from it, and
 * compares the names of the model's direct children with what should be there. A usable file
 * replaces the built-in parts except those listed as kept; an unusable one leaves them all and
 * logs one message. The order inside each case matters: the file is written, the resource root is
 * pointed at the folder, the log capture starts, and only then is the model built.
 */
#include "content/ModelFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content/AnimalModels.h"
#include "content/CarModels.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/graphics/SwingJoint.h"
#include "engine/model/ModelScene.h"
#include "support/TablesFolder.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Transform;

namespace {

// Reads the whole file in binary mode, so no byte is changed on the way. A file that cannot be
// opened gives an empty string, not an error.
std::string Fixture() {
    std::ifstream in(std::string(PULLRUN_FIXTURES_DIR) + "/rigged_strip.glb", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parent folders are made first because an output stream does not create them. The stream is a
// temporary, closed at the end of its statement, so the bytes are written out before a build looks
// for them.
void Put(const TablesFolder& folder, const std::string& file, const std::string& bytes) {
    const fs::path path = fs::path(folder.path()) / file;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists direct children only, in child order. The replacement test sorts the result because order
// does not matter there; the unusable-file test compares it as it comes.
std::vector<std::string> ChildNames(const Transform* t) {
    std::vector<std::string> out;
    for (int i = 0; i < t->childCount(); ++i) {
        out.push_back(t->GetChild(i)->gameObject()->name());
    }
    return out;
}

// What a model file replaces, and what of the built-in model stays beside it.
struct Kind {
    // Used twice: as the path below the resource folder and as the name expected in the log
    // message.
    const char* file;
    // Builds the template's model and gives the object whose parts a file replaces.
    std::function<Transform*(GameObject&)> build;
    // Names of built-in children that must still be there beside the file's own parts.
    std::vector<std::string> kept;
};
// One kind that keeps nothing and one that keeps a part. The animal's parts hang on its "Model"
// child, the car's on the object BuildCarModel returns, which is why each row brings its own build
// function.
const Kind kKinds[] = {
    {"Animals/Animal_Deer.glb",
     [](GameObject& root) {
         return content::BuildAnimalModel(root, "Animal_Deer").model->transform();
     },
     {}},
    {"Cars/Car_Cart.glb",
     [](GameObject& root) { return content::BuildCarModel(root, "Car_Cart")->transform(); },
     {"Hook"}},
};

TEST(ModelFilesTest, AFileInTheResourceFolderReplacesTheBuiltInModel) {
    if (!PULLRUN_MODEL_FILES) {
        GTEST_SKIP() << "built without model files (PULLRUN_MODEL_FILES)";
    }
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.file);
        engine::Runtime rt;
        TablesFolder folder;
        Put(folder, kind.file, Fixture());
        engine::Resources::Current().SetRoot(folder.path());
        // Starts after the root is set, so the messages checked below come from the build alone.
        engine::LogCapture log;
        GameObject* root = GameObject::Create("Root");
        Transform* model = kind.build(*root);
        std::vector<std::string> want = kind.kept;
        // Both names come from nodes in the file. This "Root" is a child of the model, not the
        // object of the same name created above it.
        want.insert(want.end(), {"Strip", "Root"});
        std::vector<std::string> have = ChildNames(model);
        std::sort(have.begin(), have.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(have, want);
        EXPECT_TRUE(log.Problems().empty());
        // The file's clips play on the model; the built-in swing is not added on top.
        EXPECT_NE(model->gameObject()->GetComponent<engine::ModelAnimation>(), nullptr);
        std::vector<engine::SwingJoint*> swings;
        model->gameObject()->GetComponentsInChildren(swings, true);
        EXPECT_TRUE(swings.empty());
    }
}

TEST(ModelFilesTest, AFileThatCannotBeUsedIsNamedOnceAndTheBuiltInModelStays) {
    if (!PULLRUN_MODEL_FILES) {
        GTEST_SKIP() << "built without model files (PULLRUN_MODEL_FILES)";
    }
    const std::string good = Fixture();
    // The first 1000 bytes keep the header whole, so the loader can read the stated length of 2692
    // and report both numbers. The second entry fails at the first bytes already.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } files[] = {
        {"cut short", good.substr(0, 1000),
         "cut short: the header says 2692 bytes, the file has 1000"},
        {"not a model", "a text file", "not a glTF binary file (it does not start with 'glTF')"},
    };
    for (const Kind& kind : kKinds) {
        std::vector<std::string> builtIn;
        {
            // The block ends this runtime and its empty folder before the cases start. What it
            // leaves is the list of built-in child names to compare with.
            engine::Runtime rt;
            TablesFolder empty;
            engine::Resources::Current().SetRoot(empty.path());
            builtIn = ChildNames(kind.build(*GameObject::Create("Root")));
        }
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(kind.file) + ", " + f.what);
            engine::Runtime rt;
            TablesFolder folder;
            Put(folder, kind.file, f.bytes);
            engine::Resources::Current().SetRoot(folder.path());
            // One capture spans both builds, so a message repeated by the second build would make
            // the count two.
            engine::LogCapture log;
            // A team builds the same model again: still one message.
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(ChildNames(kind.build(*GameObject::Create("Root"))), builtIn);
            }
            // Stops the test on a wrong count, so the index below is valid.
            ASSERT_EQ(log.Problems().size(), 1u);
            EXPECT_EQ(log.Problems()[0].text, std::string("Model file ") + kind.file +
                                                  " cannot be used (" + f.reason +
                                                  "); the built-in model stays");
        }
    }
}

}  // namespace

// pullrun itself, offscreen under a display (an Xvfb when there is none): the
// pictures a script's shots write. Built where pullrun has its window.
#ifdef PULLRUN_EXE

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

class OffscreenShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr &&
            std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no display and no Xvfb: install xvfb to take pictures";
        }
        dir = fs::temp_directory_path() /
              ("pullrun-shot-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script offscreen at 540 x 960; the exit code, stderr in `err`.
    int Run(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        // Under the sanitizers the GL driver's own allocations outlive its unload and
        // cannot be told from ours, so only the leak check is off for this process.
        std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + PULLRUN_EXE +
                          "' --offscreen --size 540x960 --data '' --resources '" +
                          PULLRUN_RESOURCES_DIR + "' --script '" + (dir / "script.txt").string() +
                          "' >/dev/null 2>'" + (dir / "err.txt").string() + "'";
        if (std::getenv("DISPLAY") == nullptr) {
            // A server of its own on a display number it picks itself: tests that
            // run side by side never race for one (as xvfb-run -a can).
            std::ofstream(dir / "xvfb.sh")
                << "d=$(mktemp)\n"
                   "Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>\"$d\" 2>/dev/null &\n"
                   "x=$!\n"
                   "for i in $(seq 200); do [ -s \"$d\" ] && break; sleep 0.05; done\n"
                   "DISPLAY=:$(cat \"$d\") sh -c \"$1\"; rc=$?\n"
                   "kill $x; wait $x 2>/dev/null; rm -f \"$d\"; exit $rc\n";
            cmd = "sh '" + (dir / "xvfb.sh").string() + "' \"" + cmd + "\"";
        }
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir / "err.txt");
        std::stringstream text;
        text << in.rdbuf();
        err = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string err;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int yFromTop) const {
        return &rgb[(static_cast<std::size_t>(yFromTop) * width + x) * 3];
    }
};

Picture Load(const fs::path& file) {
    Picture p;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int channels = 0;
    unsigned char* data =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 3);
    if (data != nullptr) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

TEST_F(OffscreenShotTest, EachShotWritesTheFrameAtTheScreensSize) {
    const fs::path home = dir / "home.png";
    const fs::path small = dir / "small.png";
    ASSERT_EQ(Run("wait 2.5\nshot " + home.string() + "\nscreen 300 500\nframes 2\nshot " +
                  small.string() + "\n"),
              0)
        << err;

    const Picture a = Load(home);
    ASSERT_EQ(a.width, 540) << home;
    ASSERT_EQ(a.height, 960);
    // The scene is drawn, not a cleared screen: the sky in the top corner is blue, and
    // the picture has the many colours of lit models, panels and text.
    const unsigned char* sky = a.At(520, 8);
    EXPECT_GT(sky[2], sky[0] + 40) << int(sky[0]) << "," << int(sky[1]) << "," << int(sky[2]);
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        colours.insert(a.rgb[i] << 16 | a.rgb[i + 1] << 8 | a.rgb[i + 2]);
    }
    EXPECT_GT(colours.size(), 500u);

    const Picture b = Load(small);
    EXPECT_EQ(b.width, 300);
    EXPECT_EQ(b.height, 500);
}

TEST_F(OffscreenShotTest, AShotThatCannotBeWrittenStopsTheScriptNamingTheLine) {
    EXPECT_EQ(Run("frames 2\nshot " + (dir / "missing" / "x.png").string() + "\nframes 1\n"), 2);
    EXPECT_NE(err.find("script line 2: cannot write " + (dir / "missing" / "x.png").string()),
              std::string::npos)
        << err;
}

}  // namespace

#endif

/*
 * Checks the command-line parser: which lines it accepts, the fields it fills in and the exact
 * error text for those it refuses. The tests go through Parse, which turns a word list into the
 * argc and argv form that ParseAppArgs takes. The refusals are kept in a table, so a new one needs
 * just another row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppArgs.h"

namespace {

// The words are taken by value because argv needs writable characters; the pointers are good only
// until this call returns.
bool Parse(std::vector<std::string> words, AppArgs& args, std::string& error) {
    // The program name goes in before any pointer is taken, since inserting moves the strings.
    words.insert(words.begin(), "pullrun");
    std::vector<char*> argv;
    // A reference is needed here: pointers into a loop copy would dangle. No null entry ends the
    // list, so the parser has to go by argc.
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    return ParseAppArgs(static_cast<int>(argv.size()), argv.data(), args, error);
}

TEST(AppArgsTest, RefusesMalformedValuesAndFlagsThatDoNotGoTogether) {
    struct Case {
        std::vector<std::string> words;
        const char* error;
    };
    // A missing value is reported in two ways: --script gets the general message, while --player
    // gets its own list of choices. The --record clash with --offscreen is also tried with
    // --offscreen first.
    const Case cases[] = {
        {{"--seed", "x"}, "--seed takes a whole number"},
        {{"--seed", "-3"}, "--seed takes a whole number"},
        {{"--autoplay", "2x"}, "--autoplay takes a number of levels"},
        {{"--size", "540"}, "--size takes WxH, for example 540x960"},
        {{"--size", "540x960x2"}, "--size takes WxH, for example 540x960"},
        {{"--size", "0x960"}, "--size takes WxH, for example 540x960"},
        {{"--script"}, "unknown or incomplete argument '--script'"},
        {{"--fast"}, "unknown or incomplete argument '--fast'"},
        {{"--autoplay", "3", "--player", "holder"},
         "--player takes rest-at-warning, buy-cheapest or never-buy"},
        {{"--autoplay", "3", "--player"},
         "--player takes rest-at-warning, buy-cheapest or never-buy"},
        {{"--headless", "--player", "never-buy"},
         "--player picks the autoplay's player; it goes with --autoplay N"},
        {{"--record", "a.txt", "--script", "b.txt"},
         "--record goes with the window only, without --script or --offscreen"},
        {{"--record", "a.txt", "--headless"},
         "--record goes with the window only, without --script or --offscreen"},
        {{"--offscreen", "--record", "a.txt"},
         "--record goes with the window only, without --script or --offscreen"},
        {{"--offscreen", "--headless"},
         "--offscreen plays a script in the window; it does not go with --headless, --demo or "
         "--screenshot"},
        {{"--offscreen", "--screenshot", "a.png"},
         "--offscreen plays a script in the window; it does not go with --headless, --demo or "
         "--screenshot"},
        {{"--viewer", "--headless"},
         "--viewer shows the models in the window; it goes with --offscreen and --script only"},
        {{"--viewer", "--record", "a.txt"},
         "--viewer shows the models in the window; it goes with --offscreen and --script only"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy a later one.
        AppArgs args;
        std::string error;
        EXPECT_FALSE(Parse(c.words, args, error)) << c.words[0];
        EXPECT_EQ(error, c.error) << c.words[0];
    }
}

TEST(AppArgsTest, ReadsTheWindowedScriptAndRecordingFlags) {
    AppArgs args;
    std::string error;
    ASSERT_TRUE(Parse(
        {"--offscreen", "--script", "s.txt", "--size", "1080x1920", "--seed", "42", "--data", ""},
        args, error))
        << error;
    EXPECT_TRUE(args.offscreen);
    EXPECT_FALSE(args.headless);
    EXPECT_EQ(args.script, "s.txt");
    EXPECT_EQ(args.width, 1080);
    EXPECT_EQ(args.height, 1920);
    EXPECT_EQ(args.seed, 42u);
    // An empty folder name is a valid value, so a separate flag tells it apart from --data not
    // being given.
    EXPECT_TRUE(args.dataGiven);
    EXPECT_EQ(args.data, "");

    AppArgs viewer;
    ASSERT_TRUE(Parse({"--viewer", "--offscreen", "--script", "v.txt"}, viewer, error)) << error;
    EXPECT_TRUE(viewer.viewer);
    EXPECT_FALSE(args.viewer);

    AppArgs rec;
    ASSERT_TRUE(Parse({"--record", "r.txt"}, rec, error)) << error;
    EXPECT_EQ(rec.record, "r.txt");
    // Without --size the width stays 0.
    EXPECT_EQ(rec.width, 0);
}

TEST(AppArgsTest, HelpWinsOverEverythingElseOnTheLine) {
    // Asking for the usage next to a bad or clashing flag still gets the usage.
    const std::vector<std::vector<std::string>> lines = {
        {"--help"},
        {"-h"},
        {"--seed", "x", "--help"},
        {"--help", "--fast"},
        {"--headless", "--record", "r.txt", "--help"}};
    // The bad flag stands before --help in some rows and after it in another, so the parser may
    // neither give up at the first error nor report one once help is asked for.
    for (const auto& words : lines) {
        AppArgs args;
        std::string error;
        EXPECT_TRUE(Parse(words, args, error)) << words.back() << ": " << error;
        EXPECT_TRUE(args.help) << words.back();
    }
    // Makes sure the help flag is not simply set on every successful parse.
    AppArgs plain;
    std::string error;
    ASSERT_TRUE(Parse({"--headless"}, plain, error));
    EXPECT_FALSE(plain.help);
}

TEST(AppArgsTest, ReadsTheTuningFlags) {
    AppArgs args;
    std::string error;
    // --player is accepted here because --autoplay is on the line too; the table of refusals holds
    // the case without it.
    ASSERT_TRUE(Parse({"--headless", "--autoplay", "12", "--player", "buy-cheapest", "--watch"},
                      args, error))
        << error;
    EXPECT_EQ(args.autoplay, 12);
    EXPECT_EQ(args.player, "buy-cheapest");
    EXPECT_TRUE(args.watch);
}

}  // namespace

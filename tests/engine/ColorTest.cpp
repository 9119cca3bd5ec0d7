/*
 * Checks that ParseHtmlColor reads hex forms and colour names, and that text it refuses leaves the
 * output untouched. The tests preset the output or compare it exactly, so a channel that was
 * missed or written by mistake shows up.
 */
#include "engine/Color.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::ParseHtmlColor;

TEST(ColorTest, ParsesHexForms) {
    struct Case {
        const char* text;
        Color expected;
    };
    // In the short forms each digit is doubled, so 8 becomes 0x88. Without alpha digits the alpha
    // is 1.
    const Case cases[] = {
        {"#FF8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"#ff8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"#F80", {1.0f, 0x88 / 255.0f, 0.0f, 1.0f}},
        {"#F808", {1.0f, 0x88 / 255.0f, 0.0f, 0x88 / 255.0f}},
        {"#11223344", {0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f}},
        {"#000000", {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        // No valid channel is 9, so one left unwritten fails the comparison.
        Color out{9, 9, 9, 9};
        EXPECT_TRUE(ParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(ColorTest, ParsesNames) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Green is this half value; full green is lime.
    const float half = 128 / 255.0f;
    const Case cases[] = {
        {"red", {1, 0, 0, 1}},           {"Lime", {0, 1, 0, 1}},
        {"green", {0, half, 0, 1}},      {"grey", {half, half, half, 1}},
        {"gray", {half, half, half, 1}}, {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},       {"orange", {1, 165 / 255.0f, 0, 1}},
        {"navy", {0, 0, half, 1}},
    };
    for (const Case& c : cases) {
        Color out;
        EXPECT_TRUE(ParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(ColorTest, RejectsOtherTextAndLeavesTheColour) {
    for (const char* text :
         {"", "#", "#12", "#12345", "#1234567", "#GG0000", "FF0000", "reddish", " red"}) {
        // A parse that fails midway, as in "#GG0000", must not have written any channel.
        Color out{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_FALSE(ParseHtmlColor(text, out)) << text;
        EXPECT_EQ(out, (Color{0.1f, 0.2f, 0.3f, 0.4f})) << text;
    }
}

}  // namespace

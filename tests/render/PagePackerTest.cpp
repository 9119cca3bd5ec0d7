#include "render/PagePacker.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using render::PagePacker;
using render::PagePlace;

struct Box {
    int x0, y0, x1, y1;
};

// The texels an image takes with its border.
Box Taken(const PagePacker& p, PagePlace at, int w, int h) {
    return {at.x - p.padding(), at.y - p.padding(), at.x + w + p.padding(), at.y + h + p.padding()};
}

TEST(PagePacker, PlacesInShelvesWithTheBorderRoundEachImage) {
    struct Step {
        int w, h;
        int x, y;
    };
    // A 64 x 64 page with borders of 2: each image takes 4 texels more each way.
    const Step steps[] = {
        {10, 10, 2, 2},   // the first shelf, 14 high
        {20, 8, 16, 2},   // shorter: beside it on that shelf
        {30, 14, 2, 16},  // taller than the shelf: a new one below
        {22, 10, 40, 2},  // fills the first shelf to the page edge (14 + 24 + 26)
        {8, 6, 36, 16},   // the first shelf is full: the next one with room
    };
    PagePacker packer(64, 64, 2);
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
        const auto at = packer.Place(s.w, s.h);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(s.x, at->x);
        EXPECT_EQ(s.y, at->y);
    }
}

TEST(PagePacker, AShortImageJoinsAShelfWithRoomBeforeOpeningAnother) {
    PagePacker packer(64, 64, 1);
    ASSERT_TRUE(packer.Place(60, 30).has_value());  // a tall shelf, full
    ASSERT_TRUE(packer.Place(10, 10).has_value());  // a short one below it
    const auto small = packer.Place(10, 8);
    ASSERT_TRUE(small.has_value());
    // On the short shelf, not a new one: the tall shelf has no room left.
    EXPECT_EQ(33, small->y);
    EXPECT_EQ(13, small->x);
}

TEST(PagePacker, AWholePageImageFitsOnceAndNothingAfterIt) {
    PagePacker packer(32, 32, 2);
    EXPECT_FALSE(packer.Place(29, 10).has_value()) << "wider than the page with its border";
    EXPECT_FALSE(packer.Place(10, 29).has_value()) << "taller than the page with its border";
    EXPECT_FALSE(packer.Place(0, 5).has_value());
    const auto at = packer.Place(28, 28);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(2, at->x);
    EXPECT_EQ(2, at->y);
    EXPECT_FALSE(packer.Place(1, 1).has_value());
}

TEST(PagePacker, ImagesUntilThePageIsFullNeverShareATexelAndStayOnThePage) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 40);
    PagePacker packer(128, 128, 2);
    std::vector<Box> taken;
    int refused = 0;
    // Refusals only once the page is nearly full; keep trying smaller ones after.
    while (refused < 50) {
        const int w = side(random), h = side(random);
        const auto at = packer.Place(w, h);
        if (!at) {
            ++refused;
            continue;
        }
        const Box b = Taken(packer, *at, w, h);
        ASSERT_GE(b.x0, 0);
        ASSERT_GE(b.y0, 0);
        ASSERT_LE(b.x1, 128);
        ASSERT_LE(b.y1, 128);
        for (const Box& o : taken) {
            const bool apart = b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0;
            ASSERT_TRUE(apart) << "overlap at " << b.x0 << "," << b.y0;
        }
        taken.push_back(b);
    }
    int area = 0;
    for (const Box& b : taken) {
        area += (b.x1 - b.x0) * (b.y1 - b.y0);
    }
    // Shelves waste some height, but most of the page is used before it refuses.
    EXPECT_GT(area, 128 * 128 / 2);
}

}  // namespace

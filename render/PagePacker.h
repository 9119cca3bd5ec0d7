#pragma once
#include <optional>
#include <vector>

namespace render {

// Where an image went on a page: its own texels start at (x, y), rows from the top;
// `padding` texels round it are the image's edge texels repeated.
struct PagePlace {
    int x = 0, y = 0;
};

// Places images on a fixed page in shelves (rows as tall as their tallest image),
// each with a border of its own, so no two ever share a texel. Never moves or
// frees a place: what a page holds lives as long as the page.
class PagePacker {
public:
    PagePacker(int width, int height, int padding);

    // None when an image of that size (plus its border) no longer fits.
    std::optional<PagePlace> Place(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int padding() const { return padding_; }

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    int width_, height_, padding_;
    int top_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace render

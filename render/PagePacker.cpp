/*
 * Packs by best fit: an image goes on the least tall shelf with room for it, or else opens a new
 * shelf below the last.
 */
#include "render/PagePacker.h"

namespace render {

PagePacker::PagePacker(int width, int height, int padding)
    : width_(width), height_(height), padding_(padding) {}

std::optional<PagePlace> PagePacker::Place(int width, int height) {
    const int w = width + 2 * padding_, h = height + 2 * padding_;
    if (width <= 0 || height <= 0 || w > width_ || h > height_) {
        return std::nullopt;
    }
    // The shelf that wastes the least height; images of one size share shelves.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height >= h && width_ - s.used >= w && (best == nullptr || s.height < best->height)) {
            best = &s;
        }
    }
    if (best == nullptr) {
        if (height_ - top_ < h) {
            return std::nullopt;
        }
        best = &shelves_.emplace_back(Shelf{top_, h, 0});
        top_ += h;
    }
    // With padding 1, a 10 by 6 image takes 12 by 8 texels: the first on an empty page lands at
    // (1, 1), the next at (13, 1).
    const PagePlace place{best->used + padding_, best->y + padding_};
    best->used += w;
    return place;
}

}  // namespace render

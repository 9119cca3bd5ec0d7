/*
 * Holds the surface size in two shared integers that start at the portrait default and never drop
 * below 1.
 */
#include "engine/Screen.h"

#include <algorithm>

namespace engine {
namespace {

int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;

}  // namespace

int Screen::Width() {
    return gWidth;
}
int Screen::Height() {
    return gHeight;
}

void Screen::SetSize(int width, int height) {
    gWidth = std::max(width, 1);
    gHeight = std::max(height, 1);
}

}  // namespace engine

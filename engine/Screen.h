#pragma once

namespace engine {

// The size of the drawing surface in pixels. The app sets it when the window or
// the browser canvas changes; headless runs keep the portrait reference size.
class Screen {
public:
    static int Width();
    static int Height();
    // Sizes below one pixel are taken as one: a minimised window reports zero and
    // the camera divides by the height.
    static void SetSize(int width, int height);

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Pixels of an image, 8-bit RGBA, rows from the top. Made in code (generated
// icons) or read from a PNG in the resource folder.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Bumped whenever the pixels change, so the renderer uploads again.
    int version = 0;

    static std::shared_ptr<Texture> Make(std::string name, int width, int height);
    // None (and one error in the log) when the bytes are not an image.
    static std::shared_ptr<Texture> FromEncoded(const std::string& name, const std::string& bytes);

    void SetPixel(int x, int y, std::uint32_t rgbaPacked);
    std::uint32_t GetPixel(int x, int y) const;
};

}  // namespace engine

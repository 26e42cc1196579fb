#pragma once
// A saved frame read back for the window tests: a PNG decoded into RGB rows, top row first, with
// the pixel access, colour count and light-text ink count the checks share.
#include <stb_image.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace testsupport {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Load(const std::filesystem::path& file) {
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(file.c_str(), &width, &height, &channels, 3), stbi_image_free);
    if (!data) return false;
    rgb.assign(data.get(), data.get() + std::size_t(width) * std::size_t(height) * 3);
    return true;
  }
  const unsigned char* At(int x, int y) const {
    return rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
  }
  // How many colours the picture holds: a lit scene has hundreds, a flat or black window a few.
  std::size_t DistinctColours() const {
    std::set<unsigned> colours;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      colours.insert(unsigned(rgb[i]) << 16 | unsigned(rgb[i + 1]) << 8 | rgb[i + 2]);
    return colours.size();
  }
  // Pixels of the light text colours (white captions, gold titles) inside a rectangle, clipped to the
  // picture: no panel, button or switch of the interface is that light.
  int LightInkIn(int left, int top, int w, int h) const {
    int ink = 0;
    for (int y = std::max(0, top); y < std::min(height, top + h); ++y)
      for (int x = std::max(0, left); x < std::min(width, left + w); ++x)
        ink += At(x, y)[0] > 190 && At(x, y)[1] > 170;
    return ink;
  }
};

}  // namespace testsupport

// Draws the game's icon, a bone-white skull in a red sight ring on a dark rounded square, and writes
// it as a PNG of the size asked for. The build runs it for every size the desktop's icon theme takes.
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

struct Colour {
  float r, g, b, a;
};

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kBackground{0.11f, 0.10f, 0.13f, 1};
constexpr Colour kRing{0.78f, 0.12f, 0.10f, 1};
constexpr Colour kBone{0.93f, 0.90f, 0.80f, 1};
constexpr int kSamplesPerSide = 4;  // 16 samples a pixel smooth the edges at every size
constexpr int kSmallest = 16;
constexpr int kLargest = 1024;

// Signed distances in icon units: the icon spans -1..1 on both axes, y pointing down; negative inside.
float Circle(float x, float y, float cx, float cy, float radius) {
  return std::hypot(x - cx, y - cy) - radius;
}

float RoundedBox(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float corner) {
  float qx = std::abs(x - cx) - halfWidth + corner;
  float qy = std::abs(y - cy) - halfHeight + corner;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - corner;
}

float Skull(float x, float y) {
  float head = std::min(Circle(x, y, 0, -0.14f, 0.5f), RoundedBox(x, y, 0, 0.36f, 0.28f, 0.2f, 0.08f));
  float holes = std::min({Circle(x, y, -0.2f, -0.06f, 0.14f), Circle(x, y, 0.2f, -0.06f, 0.14f),
                          RoundedBox(x, y, 0, 0.17f, 0.045f, 0.07f, 0.03f)});
  // Three gaps between the teeth, open at the bottom of the jaw.
  for (float gap : {-0.1f, 0.0f, 0.1f}) holes = std::min(holes, RoundedBox(x, y, gap, 0.5f, 0.018f, 0.1f, 0));
  return std::max(head, -holes);
}

float SightRing(float x, float y) {
  float ring = std::abs(Circle(x, y, 0, 0, 0.8f)) - 0.045f;
  // Four ticks on the axes, where a sight has its marks.
  float ticks = std::min(RoundedBox(x, y, 0, 0, 0.035f, 0.92f, 0), RoundedBox(x, y, 0, 0, 0.92f, 0.035f, 0));
  float outsideRing = -Circle(x, y, 0, 0, 0.66f);
  return std::min(ring, std::max(ticks, outsideRing));
}

Colour Sample(float x, float y) {
  if (RoundedBox(x, y, 0, 0, 0.96f, 0.96f, 0.3f) > 0) return kClear;
  if (Skull(x, y) < 0) return kBone;
  if (SightRing(x, y) < 0) return kRing;
  return kBackground;
}

std::vector<unsigned char> Draw(int size) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
  const float step = 2.0f / static_cast<float>(size * kSamplesPerSide);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Colours are averaged premultiplied, so a clear sample adds no colour to an edge pixel.
      std::array<float, 4> sum{};
      for (int sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int sx = 0; sx < kSamplesPerSide; ++sx) {
          float x = -1 + step * (static_cast<float>(px * kSamplesPerSide + sx) + 0.5f);
          float y = -1 + step * (static_cast<float>(py * kSamplesPerSide + sy) + 0.5f);
          Colour c = Sample(x, y);
          sum[0] += c.r * c.a;
          sum[1] += c.g * c.a;
          sum[2] += c.b * c.a;
          sum[3] += c.a;
        }
      }
      unsigned char* out = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
      float alpha = sum[3] / (kSamplesPerSide * kSamplesPerSide);
      for (int channel = 0; channel < 3; ++channel) {
        float value = sum[3] > 0 ? sum[channel] / sum[3] : 0;
        out[channel] = static_cast<unsigned char>(std::lround(value * 255));
      }
      out[3] = static_cast<unsigned char>(std::lround(alpha * 255));
    }
  }
  return pixels;
}

bool ParseSize(std::string_view text, int& size) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() && size >= kSmallest && size <= kLargest;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  if (argc != 3 || !ParseSize(argv[1], size)) {
    std::fprintf(stderr, "usage: make_icon SIZE FILE.png (SIZE in pixels, %d to %d)\n", kSmallest, kLargest);
    return 2;
  }
  auto pixels = Draw(size);
  if (!stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "make_icon: could not write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

/*
 * Turns a sprite name into an OpenGL texture, asking the playing trailers first, then the built-in
 * still, then the promotion icons. Texture() picks the picture and Upload() keeps one texture per
 * name, sending pixels only when the source pointer or serial differs from the last upload. Each
 * request marks its entry as used; NextFrame() frees the unmarked ones and clears the marks, so it
 * belongs once per drawn frame.
 */
#include "app/client/video/sprite_textures.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/client/video/video_frames.h"
#include "engine/core/world.h"
#include "game/services/my_ads.h"
#include "game/services/video_player.h"

namespace app::client::video {

engine::Image TrailerStill() {
  constexpr int kWidth = 160, kHeight = 90;
  engine::Image still{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t(kWidth * kHeight * 4))};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // A triangle pointing right, centred: |dy| shrinks to nothing at its tip.
      const float dx = float(x - kWidth / 2 + 12), dy = std::abs(float(y - kHeight / 2));
      // dx is x - 68, so the mark spans columns 68 to 98; its half height falls from 18 rows at dx
      // 0 to 9 at dx 15 and 0 at dx 30.
      const bool mark = dx >= 0.f && dx <= 30.f && dy <= 18.f * (1.f - dx / 30.f);
      const std::uint8_t shade = std::uint8_t(30 + 30 * y / kHeight);
      std::uint8_t* p = &still.rgba[std::size_t((y * kWidth + x) * 4)];
      p[0] = mark ? 230 : shade;
      p[1] = mark ? 230 : shade;
      p[2] = mark ? 235 : std::uint8_t(shade + 20);
      p[3] = 255;
    }
  }
  return still;
}

SpriteTextures::~SpriteTextures() {
  for (auto& [name, entry] : textures_) glDeleteTextures(1, &entry.texture);
}

unsigned SpriteTextures::Upload(const std::string& sprite, const engine::Image& image, const void* source,
                                std::uint64_t serial) {
  auto [at, added] = textures_.try_emplace(sprite);
  Entry& entry = at->second;
  entry.used = true;
  if (!added && entry.source == source && entry.serial == serial) return entry.texture;
  // Too few pixels would make glTexImage2D read past the buffer. The entry keeps the texture it
  // had, 0 if new, and its old source and serial, so the next request checks the image again.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4)
    return entry.texture;
  if (entry.texture == 0) {
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  entry.source = source;
  entry.serial = serial;
  return entry.texture;
}

unsigned SpriteTextures::Texture(const engine::World& world, const std::string& sprite) {
  if (sprite.empty()) return 0;
  if (const VideoFrames* frames = world.FindService<VideoFrames>())
    if (const VideoFrames::Picture* picture = frames->Find(sprite))
      return Upload(sprite, *picture->image, picture->image.get(), picture->serial);
  if (sprite == game::VideoPlayer::kStillSprite) {
    // Made once and kept, so its address stays the same and the check in Upload() sees an
    // unchanged source.
    if (!still_) still_ = std::make_shared<const engine::Image>(TrailerStill());
    return Upload(sprite, *still_, still_.get(), 0);
  }
  if (const game::MyAds* ads = game::MyAds::OfHub())
    if (const std::shared_ptr<const engine::Image> icon = ads->SpriteImage(sprite))
      return Upload(sprite, *icon, icon.get(), 0);
  return 0;
}

void SpriteTextures::NextFrame() {
  for (auto at = textures_.begin(); at != textures_.end();) {
    // A texture drawn this frame loses its mark here and survives; without another request it goes
    // on the next call.
    if (at->second.used) {
      at->second.used = false;
      ++at;
      continue;
    }
    glDeleteTextures(1, &at->second.texture);
    at = textures_.erase(at);
  }
}

}  // namespace app::client::video

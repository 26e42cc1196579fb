#pragma once
// SpriteTextures: the OpenGL textures behind the sprite names the painter can draw: the pictures
// of playing trailers (VideoFrames), the trailer still, and the cross-promotion icons (MyAds). A
// picture is uploaded when it changes and its texture freed once it goes undrawn. Owns the
// textures; needs the GL context current on every call, the destructor included.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/image.h"

namespace engine {
class World;
}

namespace app::client::video {

// The still a trailer panel shows until its first picture (and where no picture can be decoded):
// a dark frame with a light play mark, made here rather than shipped as a file.
engine::Image TrailerStill();

class SpriteTextures {
 public:
  SpriteTextures() = default;
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The texture to draw `sprite` with in `world`; 0 when the sprite is none of these (the painter
  // then fills the image's rectangle with its colour).
  unsigned Texture(const engine::World& world, const std::string& sprite);
  // Frees the textures no image asked for since the previous call.
  void NextFrame();
  int textureCount() const { return int(textures_.size()); }

 private:
  struct Entry {
    unsigned texture = 0;
    const void* source = nullptr;  // the pixels last uploaded
    std::uint64_t serial = 0;
    bool used = true;
  };
  unsigned Upload(const std::string& sprite, const engine::Image& image, const void* source,
                  std::uint64_t serial);

  std::map<std::string, Entry, std::less<>> textures_;
  std::shared_ptr<const engine::Image> still_;
};

}  // namespace app::client::video

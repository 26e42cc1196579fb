#pragma once
// VideoFrames: the newest picture of every trailer playing in a world, by the sprite name its
// interface image shows, for the painter to upload. A service of the world; main thread only. The
// decoding sources publish and remove; nothing here touches OpenGL.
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

class VideoFrames {
 public:
  struct Picture {
    std::shared_ptr<const engine::Image> image;
    std::uint64_t serial = 0;  // changes with every published picture
  };

  explicit VideoFrames(engine::World&) {}

  void Publish(const std::string& sprite, engine::Image image);
  void Remove(std::string_view sprite);
  // Null when no trailer shows under that name.
  const Picture* Find(std::string_view sprite) const;

 private:
  std::map<std::string, Picture, std::less<>> pictures_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace app::client::video

/*
 * Keeps the latest picture under each sprite name until it is removed.
 */
#include "app/client/video/video_frames.h"

namespace app::client::video {

void VideoFrames::Publish(const std::string& sprite, engine::Image image) {
  // The counter is shared by the names and outlives Remove, so a republished name still gets a new
  // serial.
  pictures_[sprite] = {std::make_shared<const engine::Image>(std::move(image)), nextSerial_++};
}

void VideoFrames::Remove(std::string_view sprite) {
  if (const auto found = pictures_.find(sprite); found != pictures_.end()) pictures_.erase(found);
}

const VideoFrames::Picture* VideoFrames::Find(std::string_view sprite) const {
  const auto found = pictures_.find(sprite);
  return found == pictures_.end() ? nullptr : &found->second;
}

}  // namespace app::client::video

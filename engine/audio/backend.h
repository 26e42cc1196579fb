#pragma once
// The audio output backend interface: something that drives a Mixer's clock, by pulling rendered
// frames for a device or by advancing simulated time. Backends do not own the mixer; it must outlive
// the time between Open and Close.
#include <string_view>

namespace engine {

class Mixer;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts driving `mixer`. Returns false (and logs why) when the output cannot start.
  virtual bool Open(Mixer& mixer) = 0;
  // Stops driving the mixer; safe to call when not open.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Main thread, once per frame with the real frame time in seconds. Backends whose own clock moves
  // playback (a device) ignore it; the silent backend moves every voice by exactly this much.
  virtual void Advance(double seconds) = 0;
  virtual std::string_view Name() const = 0;
};

}  // namespace engine

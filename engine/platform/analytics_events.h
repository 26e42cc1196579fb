#pragma once
// The engine's own analytics: a custom event by name alone, without parameters. Events go to the
// installed recorder (tests, a reporting back end) and to the log. Process-wide, main thread only.
#include <functional>
#include <string_view>

namespace engine {

class AnalyticsEvents {
 public:
  using Recorder = std::function<void(std::string_view name)>;

  // Sends the event `name`; an empty name is refused with a warning.
  static void CustomEvent(std::string_view name);
  // Replaces the recorder; an empty function leaves only the log line.
  static void SetRecorder(Recorder recorder);
};

}  // namespace engine

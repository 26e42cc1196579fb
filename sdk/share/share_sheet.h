#pragma once
// The platform's share sheet the game talks to: it offers a subject line to the sharing apps of the
// device. One implementation is installed per run: one that logs the request (the desktop default,
// which has no share sheet) or a recorder (tests).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::share {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Opens the sheet with `subject`; the person picks where it goes (or cancels), the game hears nothing.
  virtual void Share(std::string_view subject) = 0;
};

// No share sheet on this desktop: the request is written to the log, so a person sees what was offered.
class LoggingShareSheet final : public ShareSheet {
 public:
  void Share(std::string_view subject) override;
};

// Records every subject, for tests.
class RecordingShareSheet final : public ShareSheet {
 public:
  std::vector<std::string> subjects;
  void Share(std::string_view subject) override { subjects.emplace_back(subject); }
};

// The installed implementation (LoggingShareSheet until one is installed).
ShareSheet& Get();
// Installs `sheet`; null installs the logging one again.
void Install(std::unique_ptr<ShareSheet> sheet);

}  // namespace sdk::share

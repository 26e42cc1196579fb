#pragma once
// Test helper: a scratch content folder with a "localization" subfolder, made the engine's content
// folder while the helper lives; tables are written into it by resource name.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/application.h"

namespace sdk::localization::testing {

class ContentFolder {
 public:
  ContentFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ossuary-l10n-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    std::filesystem::create_directories(root_ / "localization");
    engine::Application::SetContentPath(root_);
  }
  ~ContentFolder() {
    engine::Application::SetContentPath({});
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  std::filesystem::path File(std::string_view resource) const {
    return root_ / "localization" / (std::string(resource) + ".csv");
  }
  void Write(std::string_view resource, std::string_view text) const {
    std::ofstream(File(resource), std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
};

// A header naming the key column and three of the languages, so rows stay short.
inline constexpr std::string_view kSmallHeader = "Key,English,French,German\n";

}  // namespace sdk::localization::testing

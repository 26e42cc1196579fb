#pragma once
// TempFolder: a fresh folder of its own under the system's temporary directory, for one test or one
// benchmark run, removed with everything in it when the TempFolder goes. Made with mkdtemp, so tests
// running side by side never share one.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class TempFolder {
 public:
  // The folder is named "ossuary-<label>-XXXXXX" (the X's random). Throws when it cannot be made.
  explicit TempFolder(std::string_view label = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("ossuary-" + std::string(label) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
      throw std::system_error(errno, std::generic_category(), "TempFolder: cannot make " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Writes `bytes` to the file `name` inside the folder (making the folders on the way) and answers
  // its path.
  std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport

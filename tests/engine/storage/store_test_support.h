#pragma once
// Helpers for the store tests: the shared scratch folder, files of garbage, and direct SQL on a store's file
// (to play the part of someone editing it outside the game).
#include <grp.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/temp_folder.h"

namespace engine::test {

using TempFolder = testsupport::TempFolder;

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Overwrites `size` bytes at `offset` with 0xA5, leaving the rest of the file as it is.
inline void Scribble(const std::filesystem::path& file, std::size_t offset, std::size_t size) {
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(static_cast<std::streamoff>(offset));
  std::string junk(size, '\xA5');
  io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Files beside `file` whose names start with "<file name>.corrupt-".
inline std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  auto prefix = file.filename().string() + ".corrupt-";
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

// Runs SQL on the file through a separate connection; returns the SQLite result code.
inline int ExecSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (code == SQLITE_OK) code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  return code;
}

// Runs `body` in a child process that cannot write what its permissions forbid: when the tests run
// as root (who writes anything), the child first becomes the unprivileged user 65534. Returns what
// the body returned (empty when every check held), or a line saying the child did not finish.
inline std::string RunUnprivileged(const std::function<std::string()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(ends[0]);
    std::string report;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      report = "cannot drop root's rights";
    } else {
      report = body();
    }
    if (write(ends[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  close(ends[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(got));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child did not finish)";
  return report;
}

// Collects the checks that failed in a child process, one line each.
class ChildChecks {
 public:
  void Expect(bool holds, const std::string& what) {
    if (!holds) failures_ += what + "\n";
  }
  std::string Failures() const { return failures_; }

 private:
  std::string failures_;
};

inline void SetMode(const std::filesystem::path& path, std::filesystem::perms mode) {
  std::filesystem::permissions(path, mode, std::filesystem::perm_options::replace);
}

}  // namespace engine::test

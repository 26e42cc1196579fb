#pragma once
// Helpers for the store tests: the shared scratch folder, files of garbage, and direct SQL on a store's file
// (to play the part of someone editing it outside the game).
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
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

}  // namespace engine::test

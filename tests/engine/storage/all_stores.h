#pragma once
// The three stores opened on one data folder as a session opens them (settings, save file,
// protected), and closed in reverse, for the store tests and the kill campaign.
#include <filesystem>

#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"

namespace engine::test {

inline void OpenAll(const std::filesystem::path& folder) {
  Settings::Open(folder);
  SaveFileStore::Open(folder);
  ProtectedStore::Open(folder);
}

inline void CloseAll() {
  ProtectedStore::Close();
  SaveFileStore::Close();
  Settings::Close();
}

}  // namespace engine::test

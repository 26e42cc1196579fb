#pragma once
// The protected store's key and generation, kept in a file of their own (protected.key, mode 0600)
// apart from both stores, so damage to either store loses nothing of the other. Only reading and
// writing the file lives here; what the generation means is the protected store's business.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

using StoreSecret = std::array<std::uint8_t, 32>;  // HMAC-SHA512-256 key

struct ProtectedKey {
  StoreSecret secret{};
  // Every protected row is tagged with the generation; each change moves it on, so a row copied
  // back from an older copy of the store carries a generation that no longer verifies.
  std::uint64_t generation = 1;
  // Set while a change to this generation is under way: the store may hold rows of either one.
  std::optional<std::uint64_t> pending;

  bool operator==(const ProtectedKey&) const = default;
};

enum class KeyFileState {
  Read,        // the key is in `key`
  Missing,     // no file there
  Damaged,     // a file there that does not hold a key
  Unreachable  // the file may be there but cannot be read (permissions, I/O error, not a file)
};

struct KeyFileRead {
  KeyFileState state = KeyFileState::Missing;
  ProtectedKey key;
  std::string problem;  // why it is not Read, for the log
};

// Never throws.
KeyFileRead ReadKeyFile(const std::filesystem::path& file);
// Replaces the file atomically (a temporary beside it, flushed, renamed over it, the folder
// flushed), with mode 0600. Returns the reason it failed, or empty.
std::string WriteKeyFile(const std::filesystem::path& file, const ProtectedKey& key);

}  // namespace engine

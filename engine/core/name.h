#pragma once
// Interned names: routine names, message names, tags and method names compare as integers.
// Interning a new string allocates once; looking up a known one never allocates.
// Process-wide: one name table for every world.
#include <cstdint>
#include <string_view>

namespace engine {

class Name {
 public:
  constexpr Name() = default;
  Name(std::string_view text);  // NOLINT(google-explicit-constructor): names are written as literals
  Name(const char* text) : Name(std::string_view(text)) {}

  std::string_view str() const;
  std::uint32_t id() const { return id_; }
  bool empty() const { return id_ == 0; }

  friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }

 private:
  std::uint32_t id_ = 0;  // 0 is the empty name
};

}  // namespace engine

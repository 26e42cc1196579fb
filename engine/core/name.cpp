/*
 * Stores each distinct text once and uses its position in the list as its id, so equal texts get
 * equal ids.
 */
#include "engine/core/name.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace engine {
namespace {
// Lets find take a string_view without building a std::string.
struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct NameTable {
  std::unordered_map<std::string, std::uint32_t, TransparentHash, std::equal_to<>> ids;
  // Position 0 holds the empty text, so a default Name reads as empty and the first new name gets
  // id 1.
  std::deque<std::string> texts{std::string()};  // deque: views into it stay valid as it grows
};
NameTable& Table() {
  static NameTable table;
  return table;
}
}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  auto& t = Table();
  if (auto it = t.ids.find(text); it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = std::uint32_t(t.texts.size());
  t.texts.emplace_back(text);
  t.ids.emplace(t.texts.back(), id_);
}

std::string_view Name::str() const {
  return Table().texts[id_];
}

}  // namespace engine

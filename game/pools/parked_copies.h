#pragma once
// Parked copies filed by template name, oldest first: the bookkeeping the game's pool and the sound
// system's two pools share. Lists are created on demand and never removed; dead entries are dropped
// when met, and a copy appended twice sits in its list once.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace game {

class ParkedCopies {
 public:
  bool HasList(std::string_view name) const { return lists_.find(name) != lists_.end(); }
  void CreateList(std::string_view name) {
    if (!HasList(name)) lists_.emplace(std::string(name), List{});
  }
  // The oldest live parked copy of that name, removed from its list; nullptr when there is none.
  engine::Object* TakeOldest(std::string_view name);
  void Append(engine::Object& copy);
  // Gives that name's list room for `copies` (every copy of the name there is), so parking them all
  // again never grows it.
  void Reserve(std::string_view name, std::size_t copies);
  int Count(std::string_view name) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using List = std::vector<engine::Ref<engine::Object>>;
  std::unordered_map<std::string, List, NameHash, std::equal_to<>> lists_;
};

}  // namespace game

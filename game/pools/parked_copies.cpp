#include "game/pools/parked_copies.h"

namespace game {

engine::Object* ParkedCopies::TakeOldest(std::string_view name) {
  auto it = lists_.find(name);
  if (it == lists_.end()) return nullptr;
  List& list = it->second;
  while (!list.empty()) {
    engine::Object* copy = list.front().get();
    list.erase(list.begin());
    if (copy) return copy;
  }
  return nullptr;
}

void ParkedCopies::Append(engine::Object& copy) {
  auto it = lists_.find(copy.name());
  if (it != lists_.end()) it->second.push_back(copy.ref());
}

int ParkedCopies::Count(std::string_view name) const {
  auto it = lists_.find(name);
  if (it == lists_.end()) return 0;
  int n = 0;
  for (const auto& ref : it->second) n += ref ? 1 : 0;
  return n;
}

}  // namespace game

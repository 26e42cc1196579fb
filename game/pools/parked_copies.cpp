/*
 * Implements the name-keyed lists: taking erases from the front and appending adds at the back, so
 * copies are reused first in, first out. Nothing here creates a list, so an unknown name yields
 * nullptr, zero or no effect.
 */
#include "game/pools/parked_copies.h"

#include <algorithm>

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
  if (it == lists_.end()) return;
  // A parked copy sits in its list once: giving it back twice must not let two spawns share it.
  List& list = it->second;
  if (std::find(list.begin(), list.end(), copy.ref()) == list.end()) list.push_back(copy.ref());
}

void ParkedCopies::Reserve(std::string_view name, std::size_t copies) {
  auto it = lists_.find(name);
  if (it == lists_.end() || it->second.capacity() >= copies) return;
  // At least doubling keeps repeated small requests cheap: with capacity 8, a request for 9
  // reserves 16.
  it->second.reserve(std::max(copies, 2 * it->second.capacity()));
}

int ParkedCopies::Count(std::string_view name) const {
  auto it = lists_.find(name);
  if (it == lists_.end()) return 0;
  int n = 0;
  // Dead references are left out of the count but stay in the list.
  for (const auto& ref : it->second) n += ref ? 1 : 0;
  return n;
}

}  // namespace game

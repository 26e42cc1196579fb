/*
 * Keeps one query shared by the whole program; the function-local static is built on first use, so
 * installing it early is safe.
 */
#include "game/layout/line_of_sight.h"

namespace game {
namespace {
LineBlockedQuery& Query() {
  static LineBlockedQuery query;
  return query;
}
}  // namespace

void SetLineBlockedQuery(LineBlockedQuery query) {
  Query() = std::move(query);
}

bool LineBlocked(const glm::vec3& from, const glm::vec3& to, engine::LayerMaskBits mask) {
  auto& query = Query();
  return query ? query(from, to, mask) : false;
}

}  // namespace game

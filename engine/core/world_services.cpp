#include "engine/core/world_services.h"

#include <atomic>

namespace engine::detail {

std::size_t NextServiceIndex() {
  static std::atomic<std::size_t> next{0};  // process-wide numbering of service types
  return next++;
}

}  // namespace engine::detail

#pragma once
// A fault in an arena layout as the reader and the validator report it: the path of the field
// ("doors[2].index") and what is wrong with it. The loader turns it into one error line.
#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

struct LayoutFault {
  std::string field;
  std::string problem;
};

// "boxes[3]" from "boxes" and 3.
inline std::string ItemPath(std::string_view at, std::size_t i) {
  return fmt::format("{}[{}]", at, i);
}

}  // namespace game

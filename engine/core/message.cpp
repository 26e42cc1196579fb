/*
 * Names argument kinds in words and decides which kinds an operation accepts.
 */
#include "engine/core/message.h"

namespace engine {

std::string_view MessageArgKindName(MessageArgKind kind) {
  switch (kind) {
    case MessageArgKind::None:
      return "nothing";
    case MessageArgKind::Float:
      return "a float";
    case MessageArgKind::Int:
      return "an int";
    case MessageArgKind::String:
      return "a string";
    case MessageArgKind::Transform:
      return "a transform";
  }
  return "?";
}

bool MessageArgFits(MessageArgKind wanted, MessageArgKind given) {
  if (wanted == MessageArgKind::None || wanted == given) return true;
  // An int 3 reaches a float operation as 3.0, but a float does not fit an int operation.
  return wanted == MessageArgKind::Float && given == MessageArgKind::Int;
}

}  // namespace engine

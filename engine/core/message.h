#pragma once
// Named messages: an operation called on a scene object by name with at most one argument (none,
// float, int, string or a transform). Each component class declares the operations it answers in
// a table next to the class, one short line per operation:
//
//   ENGINE_MESSAGES(
//       ENGINE_MESSAGE(XM_DamageHandler, Damage),
//       ENGINE_MESSAGE(XM_DamageHandler, HeadShot))
//
// The same table serves delayed calls by method name (operations without an argument).
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/name.h"

namespace engine {

class Component;
class Transform;

enum class MessageArgKind { None, Float, Int, String, Transform };

struct MessageArg {
  MessageArgKind kind = MessageArgKind::None;
  float f = 0;
  int i = 0;
  std::string_view s;
  Transform* t = nullptr;  // valid for the call only

  MessageArg() = default;
  MessageArg(float v) : kind(MessageArgKind::Float), f(v) {}              // NOLINT
  MessageArg(int v) : kind(MessageArgKind::Int), i(v) {}                  // NOLINT
  MessageArg(std::string_view v) : kind(MessageArgKind::String), s(v) {}  // NOLINT
  MessageArg(const char* v) : kind(MessageArgKind::String), s(v) {}       // NOLINT
  MessageArg(Transform* v) : kind(MessageArgKind::Transform), t(v) {}     // NOLINT
};

std::string_view MessageArgKindName(MessageArgKind kind);

namespace detail {
template <class T>
struct MethodTraits;
// An operation's result, if any, is dropped: a message has no reply.
template <class R, class C>
struct MethodTraits<R (C::*)()> {
  using Class = C;
  static constexpr MessageArgKind kind = MessageArgKind::None;
};
template <class R, class C, class A>
struct MethodTraits<R (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
  static constexpr MessageArgKind kind = std::is_same_v<Arg, float>              ? MessageArgKind::Float
                                         : std::is_same_v<Arg, int>              ? MessageArgKind::Int
                                         : std::is_same_v<Arg, std::string_view> ? MessageArgKind::String
                                         : std::is_same_v<Arg, Transform*>       ? MessageArgKind::Transform
                                                                                 : MessageArgKind::None;
  static_assert(kind != MessageArgKind::None, "a message takes float, int, std::string_view or Transform*");
};
}  // namespace detail

struct MessageEntry {
  using Thunk = void (*)(Component&, const MessageArg&);
  Name name;
  MessageArgKind kind = MessageArgKind::None;
  Thunk call = nullptr;

  template <auto Method>
  static MessageEntry Of(std::string_view name) {
    using Traits = detail::MethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    MessageEntry e;
    e.name = Name(name);
    e.kind = Traits::kind;
    e.call = [](Component& c, const MessageArg& a) {
      auto& self = static_cast<C&>(c);
      if constexpr (Traits::kind == MessageArgKind::None) {
        (void)a;
        (self.*Method)();
      } else if constexpr (Traits::kind == MessageArgKind::Float) {
        (self.*Method)(a.kind == MessageArgKind::Int ? float(a.i) : a.f);
      } else if constexpr (Traits::kind == MessageArgKind::Int) {
        (self.*Method)(a.i);
      } else if constexpr (Traits::kind == MessageArgKind::String) {
        (self.*Method)(a.s);
      } else {
        (self.*Method)(a.t);
      }
    };
    return e;
  }
};

class MessageTable {
 public:
  MessageTable() = default;
  MessageTable(std::initializer_list<MessageEntry> entries, const MessageTable* base = nullptr)
      : entries_(entries), base_(base) {}
  // The entry for a name, searching base tables last; nullptr when the class does not answer it.
  const MessageEntry* Find(Name name) const {
    for (const auto& e : entries_)
      if (e.name == name) return &e;
    return base_ ? base_->Find(name) : nullptr;
  }

 private:
  std::vector<MessageEntry> entries_;
  const MessageTable* base_ = nullptr;
};

// Whether an argument of kind `given` can be handed to an operation taking `wanted`.
// An operation without a parameter accepts any argument and ignores it; an int widens to float.
bool MessageArgFits(MessageArgKind wanted, MessageArgKind given);

}  // namespace engine

#define ENGINE_MESSAGE(Class, Method) ::engine::MessageEntry::Of<&Class::Method>(#Method)

#define ENGINE_MESSAGES(...)                                \
  const ::engine::MessageTable& Messages() const override { \
    static const ::engine::MessageTable table{__VA_ARGS__}; \
    return table;                                           \
  }

// For a class whose base class answers messages too.
#define ENGINE_MESSAGES_EXTEND(Base, ...)                                        \
  const ::engine::MessageTable& Messages() const override {                      \
    static const ::engine::MessageTable table{{__VA_ARGS__}, &Base::Messages()}; \
    return table;                                                                \
  }

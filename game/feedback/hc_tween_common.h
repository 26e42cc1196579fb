#pragma once
// StyledTween: the part the value tweens share, which picks the legs for the style: once, there and
// back, again and again from the start, or to and fro. Each tween says how one style moves its value.
#include "game/feedback/do_tweener.h"

namespace game {

template <class Value>
class StyledTween : public DoTweener {
 protected:
  // Runs the legs of the current style from `from` to `to`.
  void PlayStyle(const Value& from, const Value& to) {
    switch (style) {
      case Style::Once:
        return Once(from, to);
      case Style::Repeatedly:
        return Repeatedly(from, to);
      case Style::Loop:
        return Loop(from, to);
      case Style::PingPong:
        return PingPong(from, to);
    }
  }

  virtual void Once(const Value& from, const Value& to) = 0;
  virtual void Repeatedly(const Value& from, const Value& to) = 0;
  virtual void Loop(const Value& from, const Value& to) = 0;
  virtual void PingPong(const Value& from, const Value& to) = 0;
};

}  // namespace game

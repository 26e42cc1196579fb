#pragma once
// Shared pieces of the animator tests: a world with an animated object, a receiver that records the
// named operations clip events call on it, and one-state controllers made in a line.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace animtest {

// Every call, in order, as "<label>:<operation>[(<argument>)]", optionally prefixed by the frame.
struct CallLog {
  std::vector<std::string> calls;
  std::string Joined() const {
    std::string out;
    for (const auto& c : calls) out += (out.empty() ? "" : " ") + c;
    return out;
  }
};

class Receiver : public engine::Component {
 public:
  Receiver(CallLog& log, std::string label) : log_(log), label_(std::move(label)) {}
  void A() { Add("A"); }
  void B() { Add("B"); }
  void C() { Add("C"); }
  void TryFire_b() { Add("TryFire_b"); }
  void Volume(float v) { Add(fmt::format("Volume({})", v)); }
  void Count(int n) { Add(fmt::format("Count({})", n)); }
  void Say(std::string_view s) { Add(fmt::format("Say({})", s)); }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Receiver, A), ENGINE_MESSAGE(Receiver, B), ENGINE_MESSAGE(Receiver, C),
                  ENGINE_MESSAGE(Receiver, TryFire_b), ENGINE_MESSAGE(Receiver, Volume),
                  ENGINE_MESSAGE(Receiver, Count), ENGINE_MESSAGE(Receiver, Say))

  bool withFrame = false;  // prefix each call with the frame it came in

 private:
  void Add(const std::string& call) {
    const std::string text = label_.empty() ? call : label_ + ":" + call;
    log_.calls.push_back(withFrame ? fmt::format("{}:{}", engine::Time::frameCount(), text) : text);
  }
  CallLog& log_;
  std::string label_;
};

inline std::shared_ptr<const engine::anim::AnimatorController> Build(const engine::anim::ControllerDef& def) {
  engine::anim::ControllerResult result = engine::anim::BuildController(def);
  EXPECT_TRUE(result) << result.error;
  return result.controller;
}

}  // namespace animtest

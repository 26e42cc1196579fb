#pragma once
// A component that records every lifecycle callback it sees, into a shared journal, so a test
// asserts the order in one line.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace enginetest {

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  std::string Joined() const {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  void Clear() { lines.clear(); }
};

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string label, bool recordFrames = false)
      : journal_(journal), label_(std::move(label)), frames_(recordFrames) {}
  void OnCreate() override { journal_.Add(label_ + ".create"); }
  void OnEnable() override { journal_.Add(label_ + ".enable"); }
  void OnStart() override { journal_.Add(label_ + ".start"); }
  void OnUpdate() override {
    if (frames_) journal_.Add(label_ + ".update");
  }
  void OnLateUpdate() override {
    if (frames_) journal_.Add(label_ + ".late");
  }
  void OnDisable() override { journal_.Add(label_ + ".disable"); }
  void OnDestroy() override { journal_.Add(label_ + ".destroy"); }

 private:
  Journal& journal_;
  std::string label_;
  bool frames_;
};

}  // namespace enginetest

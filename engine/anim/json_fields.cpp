#include "engine/anim/json_fields.h"

#include <charconv>
#include <cstddef>

namespace engine::anim::json_fields {

namespace {

// One step of a field path: a key, or an index into a list.
struct Step {
  std::string_view key;
  int index = -1;
};

// A forward scanner over text that is known to be valid JSON: it needs no error handling, only
// enough understanding to skip a value and to read an object's keys.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::size_t at() const { return at_; }
  char Peek() {
    SkipSpace();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  void Take() { ++at_; }

  // The raw text of a string (escapes left as written), the scanner past its closing quote.
  std::string_view String() {
    SkipSpace();
    const std::size_t open = ++at_;
    while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
    return text_.substr(open, at_++ - open);
  }

  void SkipValue() {
    const char c = Peek();
    if (c == '"') {
      String();
      return;
    }
    if (c != '{' && c != '[') {
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' &&
             !IsSpace(text_[at_]))
        ++at_;
      return;
    }
    int depth = 0;
    do {
      const char d = Peek();
      if (d == '"') {
        String();
        continue;
      }
      if (d == '{' || d == '[') ++depth;
      if (d == '}' || d == ']') --depth;
      Take();
    } while (depth > 0 && at_ < text_.size());
  }

  TextPlace PlaceOf(std::size_t offset) const {
    TextPlace place;
    for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++place.line;
        place.column = 1;
      } else {
        ++place.column;
      }
    }
    return place;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void SkipSpace() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

// Splits "a.b[2].c" into its steps; false when it is not a path of that form.
bool SplitPath(std::string_view path, std::vector<Step>& steps) {
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      const std::size_t close = path.find(']', i);
      if (close == std::string_view::npos) return false;
      int index = 0;
      const auto [end, ec] = std::from_chars(path.data() + i + 1, path.data() + close, index);
      if (ec != std::errc{} || end != path.data() + close) return false;
      steps.push_back({{}, index});
      i = close + 1;
      continue;
    }
    const std::size_t stop = path.find_first_of(".[", i);
    const std::size_t end = stop == std::string_view::npos ? path.size() : stop;
    steps.push_back({path.substr(i, end - i), -1});
    i = end;
  }
  return !steps.empty();
}

// Moves the scanner onto the value of `step` inside the value it stands on; false when absent.
bool Enter(Scanner& scan, const Step& step) {
  const char open = scan.Peek();
  if (step.index >= 0) {
    if (open != '[') return false;
    scan.Take();
    for (int i = 0; i < step.index; ++i) {
      if (scan.Peek() == ']') return false;
      scan.SkipValue();
      if (scan.Peek() != ',') return false;
      scan.Take();
    }
    return scan.Peek() != ']';
  }
  if (open != '{') return false;
  scan.Take();
  while (scan.Peek() == '"') {
    const std::string_view key = scan.String();
    scan.Peek();
    scan.Take();  // the colon
    if (key == step.key) {
      scan.Peek();
      return true;
    }
    scan.SkipValue();
    if (scan.Peek() != ',') return false;
    scan.Take();
  }
  return false;
}

}  // namespace

std::optional<TextPlace> FieldPlace(std::string_view text, std::string_view path) {
  std::vector<Step> steps;
  if (!SplitPath(path, steps)) return std::nullopt;
  Scanner scan(text);
  scan.Peek();
  std::size_t found = scan.at();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!Enter(scan, steps[i])) {
      if (i == 0) return std::nullopt;
      break;
    }
    found = scan.at();
  }
  return scan.PlaceOf(found);
}

}  // namespace engine::anim::json_fields

#include "engine/data/json_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::data {
namespace {

using nlohmann::json;

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Line and column (both from 1) of the byte at `offset`, clamped to the text.
TextPosition PositionOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  TextPosition position;
  position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n');
  position.column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
  return position;
}

std::string At(std::string_view text, std::size_t offset) {
  const TextPosition position = PositionOf(text, offset);
  return fmt::format("line {}, column {}", position.line, position.column);
}

// The offset of the first bracket that opens level maxDepth + 1, if any. A scan of its own so that
// the parser never holds a document deeper than the cap; strings are skipped with their escapes.
std::optional<std::size_t> TooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      depth = std::max(depth - 1, 0);
    }
  }
  return std::nullopt;
}

// The parser's own message without its "[json.exception.parse_error.101] parse error at line 1,
// column 2: " prefix, which repeats what the position already says.
std::string ParserDetail(const std::string& what) {
  const std::size_t id = what.find("] ");
  std::string detail = id == std::string::npos ? what : what.substr(id + 2);
  if (detail.starts_with("parse error")) {
    const std::size_t colon = detail.find(": ");
    if (colon != std::string::npos) detail = detail.substr(colon + 2);
  }
  if (detail.size() > 160) detail = detail.substr(0, 160) + "...";
  // The detail quotes the bytes last read, which came from outside: keep them to one printable line.
  std::string printable;
  for (const char c : detail) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      printable += fmt::format("\\x{:02x}", byte);
    } else {
      printable += c;
    }
  }
  return printable;
}

// nlohmann's own document builder, with the position and message of the first failure kept (the
// library's exceptions carry the position only for syntax errors, not for numbers out of range).
class PositionedDomSax {
 public:
  explicit PositionedDomSax(json& result) : dom_(result, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return dom_.number_float(value, text);
  }
  bool string(json::string_t& value) { return dom_.string(value); }
  bool binary(json::binary_t& value) { return dom_.binary(value); }
  bool start_object(std::size_t size) { return dom_.start_object(size); }
  bool key(json::string_t& value) { return dom_.key(value); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t size) { return dom_.start_array(size); }
  bool end_array() { return dom_.end_array(); }

  template <typename Exception>
  bool parse_error(std::size_t position, const std::string& lastToken, const Exception& error) {
    if (!failed_) {
      failed_ = true;
      position_ = position;
      tokenStart_ = position >= lastToken.size() ? position - lastToken.size() : 0;
      id_ = error.id;
      what_ = error.what();
    }
    return dom_.parse_error(position, std::string(), error);
  }

  bool Failed() const { return failed_; }
  std::size_t Position() const { return position_; }
  std::size_t TokenStart() const { return tokenStart_; }
  int Id() const { return id_; }
  const std::string& What() const { return what_; }

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  bool failed_ = false;
  std::size_t position_ = 0;
  std::size_t tokenStart_ = 0;
  int id_ = 0;
  std::string what_;
};

constexpr int kNumberOverflowId = 406;  // nlohmann's out_of_range.406: a number too large for a double

}  // namespace

JsonParse ParseJson(std::string_view text, const JsonLimits& limits) {
  JsonParse result;
  if (text.size() > limits.maxBytes) {
    result.error = fmt::format("larger than the {} bytes accepted ({} bytes)", limits.maxBytes, text.size());
    return result;
  }
  if (const auto deep = TooDeepAt(text, limits.maxDepth)) {
    result.error = fmt::format("nested deeper than {} levels at {}", limits.maxDepth, At(text, *deep));
    return result;
  }
  json document;
  PositionedDomSax sax(document);
  bool parsed = false;
  try {
    parsed = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true);
  } catch (const std::exception& error) {
    // The builder is told not to throw; this is left for allocation failures and the like.
    result.error = fmt::format("could not be read ({})", error.what());
    return result;
  }
  if (!parsed || sax.Failed()) {
    // A syntax error is reported one past the byte that failed, a number that overflows past its end.
    const std::size_t offset = sax.Position() == 0 ? 0 : sax.Position() - 1;
    if (sax.Id() == kNumberOverflowId) {
      result.error = fmt::format("a number at {} is too large for a double ({})", At(text, sax.TokenStart()),
                                 ParserDetail(sax.What()));
    } else {
      result.error = fmt::format("not valid JSON at {} ({})", At(text, offset), ParserDetail(sax.What()));
    }
    return result;
  }
  result.document = std::move(document);
  return result;
}

JsonFile ReadJsonFile(const std::filesystem::path& path, const JsonLimits& limits) {
  JsonFile result;
  FileBytes file = ReadFileBytes(path, limits.maxBytes);
  result.status = file.status;
  if (file.status != FileStatus::Read) {
    result.error = std::move(file.reason);
    return result;
  }
  JsonParse parsed = ParseJson(file.bytes, limits);
  result.text = std::move(file.bytes);
  result.document = std::move(parsed.document);
  result.error = std::move(parsed.error);
  return result;
}

std::optional<double> NumberIn(const json& value, double lo, double hi) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || number < lo || number > hi) return std::nullopt;
  return number;
}

std::optional<std::int64_t> IntegerIn(const json& value, std::int64_t lo, std::int64_t hi) {
  if (value.is_number_unsigned()) {
    // Unsigned values above the signed range must not wrap round into it.
    const auto number = value.get<json::number_unsigned_t>();
    if (number > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    const auto signedNumber = static_cast<std::int64_t>(number);
    if (signedNumber < lo || signedNumber > hi) return std::nullopt;
    return signedNumber;
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<json::number_integer_t>();
  if (number < lo || number > hi) return std::nullopt;
  return number;
}

std::string Snippet(const json& value, std::size_t maxChars) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
  return text;
}

}  // namespace engine::data

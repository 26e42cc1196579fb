#pragma once
// The one way outside JSON (arena files, sound recipes, ad settings) comes into the engine and game:
// a size cap, a nesting-depth cap, every parser failure turned into a message with its line and
// column, and range-checked getters for numbers. What a document means is each reader's own job.
#include "engine/data/file_bytes.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::data {

struct JsonLimits {
  std::size_t maxBytes = 4u << 20;  // the whole text
  int maxDepth = 64;                // arrays and objects inside each other
};

struct JsonParse {
  std::optional<nlohmann::json> document;  // set when the text was read
  // Why not, with the place: "not valid JSON at line 3, column 14 (...)", "nested deeper than 64
  // levels at line 1, column 65", "a number at line 2, column 9 is too large for a double (1e400)".
  std::string error;

  explicit operator bool() const { return document.has_value(); }
};

// Parses `text` within `limits`. Never throws.
JsonParse ParseJson(std::string_view text, const JsonLimits& limits = {});

struct JsonFile {
  FileStatus status = FileStatus::Missing;  // Read when the bytes were there, whether or not they parsed
  std::optional<nlohmann::json> document;
  std::string text;   // the bytes read (for hashes of the content)
  std::string error;  // the file's or the parser's reason

  explicit operator bool() const { return document.has_value(); }
};

// Reads `path` (no larger than limits.maxBytes) and parses it. Never throws.
JsonFile ReadJsonFile(const std::filesystem::path& path, const JsonLimits& limits = {});

// Range-checked getters: the value when it is a number of that kind within [lo, hi], else nothing.
// NumberIn takes integers too; IntegerIn takes only whole numbers written without a fraction.
std::optional<double> NumberIn(const nlohmann::json& value, double lo, double hi);
std::optional<std::int64_t> IntegerIn(const nlohmann::json& value, std::int64_t lo, std::int64_t hi);

// A value as JSON text for log lines, cut to about `maxChars` characters ("[1, 2, 3, ...").
std::string Snippet(const nlohmann::json& value, std::size_t maxChars = 60);

}  // namespace engine::data

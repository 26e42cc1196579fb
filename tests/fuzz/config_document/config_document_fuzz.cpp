// Fuzzes the remote configuration document: any bytes as the server's answer. Every value kept must
// read back as the document wrote it (a number as that number, a boolean as that boolean), and the
// values written out again as a document of texts must parse to the same values.
#include "engine/core/log.h"
#include "sdk/analytics/config_document.h"
#include "sdk/analytics/remote_config.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

using sdk::analytics::ConfigValue;
using sdk::analytics::ValueSource;

// The member as the game reads it must be what the document said.
void CheckValue(const nlohmann::json& member, const std::string& text) {
  const ConfigValue value(text, ValueSource::Remote);
  if (member.is_string() && value.AsString() != member.get<std::string>()) std::abort();
  if (member.is_boolean() && value.AsBool() != member.get<bool>()) std::abort();
  if (member.is_number()) {
    const auto number = value.TryDouble();
    if (!number || *number != member.get<double>()) std::abort();
  }
  // A whole number reads as one while it fits 64 signed bits; a larger one reads as no integer.
  if (member.is_number_unsigned()) {
    const auto whole = member.get<std::uint64_t>();
    const auto expected =
        whole <= std::uint64_t(INT64_MAX) ? std::optional<std::int64_t>(std::int64_t(whole)) : std::nullopt;
    if (value.TryLong() != expected) std::abort();
  } else if (member.is_number_integer() && value.TryLong() != member.get<std::int64_t>()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const sdk::analytics::ConfigDocument document = sdk::analytics::ParseConfigDocument(body);
  if (!document.problem.empty()) {
    if (!document.values.empty() || !document.skippedKeys.empty()) std::abort();
    return 0;
  }
  const nlohmann::json json = nlohmann::json::parse(body);
  for (const auto& [key, text] : document.values) CheckValue(json.at(key), text);
  for (const auto& key : document.skippedKeys) {
    const nlohmann::json& member = json.at(key);
    if (member.is_string() || member.is_boolean() || member.is_number()) std::abort();
  }
  if (document.values.size() + document.skippedKeys.size() != json.size()) std::abort();

  nlohmann::json texts = nlohmann::json::object();
  for (const auto& [key, text] : document.values) texts[key] = text;
  const sdk::analytics::ConfigDocument again = sdk::analytics::ParseConfigDocument(texts.dump());
  if (!again.problem.empty() || again.values != document.values || !again.skippedKeys.empty()) std::abort();
  return 0;
}

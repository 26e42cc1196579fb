/*
 * Flattens a JSON object into a map of texts; a failed parse or a root of another type returns
 * early with only the problem set.
 */
#include "sdk/analytics/config_document.h"

#include "engine/data/json_reader.h"

#include <nlohmann/json.hpp>

namespace sdk::analytics {

ConfigDocument ParseConfigDocument(std::string_view body) {
  ConfigDocument document;
  engine::data::JsonParse parsed = engine::data::ParseJson(body);
  if (!parsed) {
    document.problem = "it is " + parsed.error;
    return document;
  }
  const nlohmann::json& json = *parsed.document;
  if (!json.is_object()) {
    document.problem = "it is not a JSON object";
    return document;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) {
      document.values.emplace(key, value.get<std::string>());
    } else if (value.is_boolean() || value.is_number()) {
      // dump() gives the JSON spelling, 150 as "150" and true as "true"; on a string it would add
      // quotes, hence the separate branch above.
      document.values.emplace(key, value.dump());
    } else {
      document.skippedKeys.push_back(key);
    }
  }
  return document;
}

}  // namespace sdk::analytics

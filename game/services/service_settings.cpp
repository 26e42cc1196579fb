/*
 * Reads text and address overrides from the engine settings, using the caller's fallback for a
 * missing or empty value and for a refused address.
 */
#include "game/services/service_settings.h"

#include "engine/core/log.h"
#include "engine/net/web_address.h"
#include "engine/storage/settings.h"

namespace game::ServiceSettings {

std::string Text(std::string_view key, std::string_view fallback) {
  std::string value = engine::Settings::GetString(key);
  return value.empty() ? std::string(fallback) : value;
}

std::string Address(std::string_view key, std::string_view fallback) {
  std::string value = Text(key, fallback);
  if (value.empty()) return value;  // nothing configured, nothing to warn about
  // The gate answers with the reason for a refusal, so empty text means the address is accepted.
  const std::string refusal = engine::WebAddressRefusal(value);
  if (refusal.empty()) return value;
  engine::Log::Warningf("setting {}: \"{}\" is refused ({}); using \"{}\"", key, engine::LogValue(value),
                        refusal, engine::LogValue(fallback));
  return std::string(fallback);
}

}  // namespace game::ServiceSettings

/*
 * Checks an address from left to right and stops at the first fault: length, scheme, authority,
 * then path with query, then fragment. Each helper returns an empty string for "accepted" or the
 * finished log message, which callers pass straight up. Parts are views into the caller's text, so
 * nothing is copied except the scheme and small temporaries. Offsets travel with the parts so that
 * messages about characters count bytes from the start of the whole address.
 */
#include "engine/net/web_address.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsUnreserved(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
// RFC 3986's sub-delimiters, allowed as they are in every part.
constexpr std::string_view kSubDelimiters = "!$&'()*+,;=";

// What a path, query or fragment may hold besides unreserved characters and percent escapes.
constexpr std::string_view kPathCharacters = "!$&'()*+,;=:@/?";

// Folds ASCII letters only, whatever the locale, so that HTTPS compares equal to https.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

std::string DescribeByte(char c) {
  // char may be signed, which would make bytes from 0x80 up negative and defeat the range tests
  // below.
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte == ' ') return "a space";
  if (byte < 0x20 || byte == 0x7f) return fmt::format("control character 0x{:02x}", byte);
  if (byte >= 0x80) return fmt::format("non-ASCII byte 0x{:02x}", byte);
  return fmt::format("'{}'", c);
}

// Checks that every character of `part` is one of `allowed` (besides unreserved ones and complete
// percent escapes). `offset` is where the part starts in the whole address, for the message.
std::string RefuseCharacters(std::string_view part, std::size_t offset, std::string_view allowed,
                             std::string_view partName) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (IsUnreserved(c) || allowed.find(c) != std::string_view::npos) continue;
    if (c == '%') {
      // Both digits must lie inside this part: in "%4" the test 0 + 2 < 2 fails, in "%41" it
      // holds. Skipping 2 here and 1 in the loop header steps over the whole escape.
      if (i + 2 < part.size() && IsHexDigit(part[i + 1]) && IsHexDigit(part[i + 2])) {
        i += 2;
        continue;
      }
      return fmt::format("malformed address: '%' at {} does not start a percent escape", offset + i);
    }
    return fmt::format("malformed address: {} at {} is not allowed in the {}", DescribeByte(c), offset + i,
                       partName);
  }
  // An empty part passes; whether it may be empty is for the caller to decide.
  return {};
}

std::string RefuseHost(std::string_view authority, std::size_t offset) {
  // [userinfo@]host[:port]
  const auto at = authority.rfind('@');
  // The last '@' ends the user information. An earlier one, as in "a@b@host", stays inside it and
  // is refused there, since '@' is not in its allowed set.
  if (at != std::string_view::npos) {
    if (auto refused = RefuseCharacters(authority.substr(0, at), offset, std::string(kSubDelimiters) + ":",
                                        "user information");
        !refused.empty())
      return refused;
    // Keeps positions in later messages relative to the whole address once the prefix is gone.
    offset += at + 1;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  // Brackets are handled first because an IPv6 host contains colons, which would otherwise be
  // taken for the start of the port.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return "malformed address: an IPv6 host without its ']'";
    host = authority.substr(0, close + 1);
    const std::string_view inside = host.substr(1, host.size() - 2);
    if (inside.empty() || !std::all_of(inside.begin(), inside.end(),
                                       [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; }))
      return "malformed address: the IPv6 host is not an IPv6 address";
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return "malformed address: text after the IPv6 host";
    if (!rest.empty()) port = rest.substr(1);
  } else {
    // A second colon lands in the port, so "host:1:2" is refused as port "1:2".
    const auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    if (auto refused = RefuseCharacters(host, offset, kSubDelimiters, "host"); !refused.empty())
      return refused;
  }
  if (host.empty()) return "malformed address: it names no host";
  // The length test comes before std::stoi: five digits give at most 99999, which fits an int, so
  // the conversion cannot throw. An empty port, as in "host:", is accepted.
  if (port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit) ||
      (!port.empty() && std::stoi(std::string(port)) > 65535))
    return "malformed address: the port is not a number from 0 to 65535";
  return {};
}

}  // namespace

std::string WebAddressRefusal(std::string_view address) {
  if (address.empty()) return "malformed address: it is empty";
  if (address.size() > kMaxWebAddressBytes)
    return fmt::format("malformed address: {} bytes long, more than the limit of {}", address.size(),
                       kMaxWebAddressBytes);
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ':'
  const auto colon = address.find(':');
  // Without a colon this is the whole address; the npos test below then refuses it.
  const std::string_view scheme = address.substr(0, colon);
  const bool schemeWellFormed =
      colon != std::string_view::npos && !scheme.empty() && IsAlpha(scheme.front()) &&
      std::all_of(scheme.begin(), scheme.end(),
                  [](char c) { return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; });
  if (!schemeWellFormed) return "malformed address: it does not start with a scheme such as https:";
  const std::string lowerScheme = Lower(scheme);
  if (lowerScheme != "http" && lowerScheme != "https")
    return fmt::format("scheme '{}' refused; only http and https are allowed", lowerScheme);

  // "//" authority, then path, query and fragment.
  std::size_t at = colon + 1;
  if (address.substr(at, 2) != "//") return "malformed address: no '//' and host after the scheme";
  at += 2;
  const std::size_t authorityEnd = std::min(address.find_first_of("/?#", at), address.size());
  if (auto refused = RefuseHost(address.substr(at, authorityEnd - at), at); !refused.empty()) return refused;

  // The first '#' starts the fragment; a second one is refused, as kPathCharacters lacks it.
  const std::size_t hash = std::min(address.find('#', authorityEnd), address.size());
  if (auto refused = RefuseCharacters(address.substr(authorityEnd, hash - authorityEnd), authorityEnd,
                                      kPathCharacters, "path or query");
      !refused.empty())
    return refused;
  if (hash < address.size()) {
    if (auto refused = RefuseCharacters(address.substr(hash + 1), hash + 1, kPathCharacters, "fragment");
        !refused.empty())
      return refused;
  }
  return {};
}

}  // namespace engine

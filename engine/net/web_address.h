#pragma once
// The one gate for every address the engine and the game fetch or hand to the system's handler:
// an absolute http or https address with a host, written only in the characters an address may hold
// (RFC 3986; anything else must be percent-encoded). Says why an address is refused; opens nothing.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxWebAddressBytes = 8192;

// Empty when `address` may be fetched or opened; otherwise why not, for a log line ("scheme 'file'
// refused; only http and https are allowed", "malformed address: ..."). The address is used as it
// is: nothing is trimmed, decoded or rewritten.
std::string WebAddressRefusal(std::string_view address);
inline bool IsWebAddress(std::string_view address) {
  return WebAddressRefusal(address).empty();
}

}  // namespace engine

/*
 * Checks the web address filter with one table of addresses, each paired with a piece of the
 * expected refusal text. Every row goes through both functions: WebAddressRefusal gives the reason
 * and IsWebAddress the verdict, and the two must agree. The rows share no state, so they can be
 * added or reordered freely.
 */
#include "engine/net/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(WebAddress, OnlyWellFormedHttpAndHttpsAddressesWithAHostPass) {
  struct Case {
    std::string address;
    // A fragment of the message is enough, so the wording around it can change without touching
    // the table.
    const char* refusal;  // empty: the address passes
  };
  const Case cases[] = {
      {"https://store.example/apps/details?id=com.ossuary.game", ""},
      {"http://127.0.0.1:8080/time", ""},
      {"HTTPS://Ossuary.Example/", ""},
      {"https://ossuary.example", ""},
      {"https://[::1]:443/x", ""},
      {"https://user:pw@ossuary.example/", ""},
      {"https://ossuary.example/a;b=$(c)&d='e'#top", ""},  // sub-delimiters are plain characters
      {"https://ossuary.example/%20space%0Aencoded", ""},
      {"file:///etc/passwd", "scheme 'file' refused"},
      {"javascript:alert(1)", "scheme 'javascript' refused"},
      {"FTP://ossuary.example/", "scheme 'ftp' refused"},
      {"mailto:someone@ossuary.example", "scheme 'mailto' refused"},
      {"-https://ossuary.example/", "does not start with a scheme"},
      {"--help", "does not start with a scheme"},
      {"ossuary.example/path", "does not start with a scheme"},
      {"//ossuary.example/", "does not start with a scheme"},
      {"", "it is empty"},
      {"https:ossuary.example", "no '//' and host"},
      {"https://", "names no host"},
      {"https:///path-only", "names no host"},
      {"https://:443/", "names no host"},
      {"https://ossuary.example:99999/", "the port is not a number"},
      {"https://ossuary.example:8o/", "the port is not a number"},
      {"https://[::1/", "IPv6 host without"},
      {"https://[evil]/", "not an IPv6 address"},
      {"https://ossuary.example/a b", "a space at 25"},
      {"https://ossuary.example/\"quoted\"", "'\"'"},
      {"https://ossuary.example/\nX-Injected: 1", "control character 0x0a"},
      {"https://ossuary.example/\r", "control character 0x0d"},
      {"https://ossuary.example/`id`", "'`'"},
      {"https://ossuary.example/<script>", "'<'"},
      {"https://ossuary.example/a\\b", "'\\'"},
      {"https://ossuary.example/%zz", "does not start a percent escape"},
      {"https://ossuary.example/%4", "does not start a percent escape"},
      {"https://ossuary.example/#a#b", "'#'"},
      {"https://bad host/", "a space at 11 is not allowed in the host"},
      {"https://exämple.com/", "non-ASCII byte"},
      {"https://" + std::string(kMaxWebAddressBytes, 'a'), "more than the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::string refusal = WebAddressRefusal(c.address);
    EXPECT_EQ(IsWebAddress(c.address), refusal.empty());
    // Searching for an empty fragment succeeds in any string, so a row that should pass needs an
    // exact comparison; otherwise a refused address would go unnoticed here.
    if (std::string_view(c.refusal).empty()) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
  }
}

}  // namespace
}  // namespace engine

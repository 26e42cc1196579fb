/*
 * Checks that the HTTP client refuses a server whose self-signed certificate it has no reason to
 * trust, by running a real TLS server on loopback.
 */
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "tests/support/loopback_http.h"
#include "tests/support/self_signed.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

TEST(HttpTls, AnUntrustedCertificateIsAConnectionError) {
  testsupport::SelfSignedIdentity identity;
  // Without a usable certificate and key the server could not offer TLS, and the failure would
  // prove nothing.
  ASSERT_TRUE(identity.Valid());
  testsupport::LoopbackHttpServer server(
      std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get()), "https");
  server.SetHandler([](const httplib::Request&, httplib::Response& response) {
    response.set_content("should never be read", "text/plain");
  });
  ASSERT_TRUE(server.Start());
  HttpRequestDef def;
  def.url = server.Url("/secure");
  def.connectTimeoutSeconds = 2;
  def.totalTimeoutSeconds = 5;
  LogCapture log;
  const HttpResponse response = Http::GetBlocking(def);
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  EXPECT_NE(response.error.find("TLS failed"), std::string::npos) << response.error;
  EXPECT_TRUE(response.body.empty());
  // The handshake must fail before any request is sent, so the handler is never reached.
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "TLS failed"), 1);
}

}  // namespace
}  // namespace engine

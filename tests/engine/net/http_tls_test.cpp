#include "engine/core/log.h"
#include "engine/net/http.h"
#include "tests/support/loopback_http.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace engine {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};

// A certificate for 127.0.0.1 that signs itself: well formed and current, but trusted by nobody.
struct SelfSigned {
  std::unique_ptr<EVP_PKEY, KeyFree> key{EVP_EC_gen("P-256")};
  std::unique_ptr<X509, CertFree> cert{X509_new()};

  SelfSigned() {
    X509* c = cert.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    X509_gmtime_adj(X509_getm_notBefore(c), -60);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600);
    X509_set_pubkey(c, key.get());
    X509_NAME* name = X509_get_subject_name(c);
    const unsigned char commonName[] = "127.0.0.1";
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0);
    X509_set_issuer_name(c, name);
    X509_sign(c, key.get(), EVP_sha256());
  }
};

TEST(HttpTls, AnUntrustedCertificateIsAConnectionError) {
  SelfSigned identity;
  ASSERT_TRUE(identity.key && identity.cert);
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
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "TLS failed"), 1);
}

}  // namespace
}  // namespace engine

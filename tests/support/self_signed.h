#pragma once
// A key and a certificate for 127.0.0.1 that signs itself, made with OpenSSL at test time: well
// formed and current, but trusted by nobody. Serves an httplib::SSLServer for tests of TLS failures.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace testsupport {

struct SelfSignedIdentity {
  struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
  };
  std::unique_ptr<EVP_PKEY, KeyFree> key{EVP_EC_gen("P-256")};
  std::unique_ptr<X509, CertFree> cert{X509_new()};

  SelfSignedIdentity() {
    if (!key || !cert) return;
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
  bool Valid() const { return key && cert; }
};

}  // namespace testsupport

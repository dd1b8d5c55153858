/*
 * Decides which peer certificates a TLS context accepts: the install step sets the expected host
 * and the callback, and OpenSSL then asks the callback, which leaves the verdict to a pure
 * function of its arguments.
 */
#include "platform/net/CertificateCheck.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace makiru {

bool CertificateCheckAccepts(bool preverified, int error) {
  if (preverified) return true;
  switch (error) {
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
      return true;
    default:
      return false;
  }
}

int CertificateCheckCallback(int preverified, X509_STORE_CTX* store) {
  const int error = X509_STORE_CTX_get_error(store);
  if (!CertificateCheckAccepts(preverified != 0, error)) return 0;
  if (!preverified) X509_STORE_CTX_set_error(store, X509_V_OK);
  return 1;
}

void InstallCertificateCheck(SSL_CTX* context, const std::string& host) {
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
  // An address is matched against the certificate's IP entries, a name against its DNS ones.
  if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
    // Reached when the text does not parse as an address, as with "localhost". The flag refuses a
    // wildcard that is only part of a label, such as "w*"; a whole-label "*" can still match.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
  }
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                     CertificateCheckCallback);
}

}  // namespace makiru

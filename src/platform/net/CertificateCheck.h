#pragma once
// The check of the backend's server certificates, run by OpenSSL while a TLS connection is
// opened (on whatever thread libcurl opens it: it reads nothing but its arguments).
//
// OpenSSL calls it once for every problem it finds in the chain and once for every
// certificate that passes. The verdict:
//   - no problem: accept;
//   - a host name or address that the certificate does not name, or no certificate: reject;
//   - a problem in the chain: tolerated only when it is that the revocation status cannot be
//     found out (no revocation list to be had); any other problem rejects the connection.
// There is no relaxed second attempt, and verification itself cannot be switched off.
//
//   InstallCertificateCheck(ctx, "127.0.0.1");   // from libcurl's SSL context hook

#include <string>

using SSL_CTX = struct ssl_ctx_st;
using X509_STORE_CTX = struct x509_store_ctx_st;

namespace makiru {

// The verdict for one call: `preverified` is OpenSSL's own verdict, `error` its X509_V_ERR_
// code for the certificate at hand.
bool CertificateCheckAccepts(bool preverified, int error);

// The OpenSSL verify callback built on CertificateCheckAccepts. A tolerated problem is
// cleared, so that the handshake's final result reads as verified.
int CertificateCheckCallback(int preverified, X509_STORE_CTX* store);

// Requires a peer certificate, names the host it must be issued for (an address or a DNS
// name) and installs the callback on a TLS context.
void InstallCertificateCheck(SSL_CTX* context, const std::string& host);

}  // namespace makiru

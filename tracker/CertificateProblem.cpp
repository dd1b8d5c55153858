/*
 * Finds out why a certificate and key were refused by going through the loading steps again and
 * returning the first that fails: opening and reading the certificate, opening and reading the
 * key, then matching the two. It returns a text in every case, even when all steps succeed, so it
 * suits a caller that already knows of a failure.
 */
#include "tracker/CertificateProblem.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace makiru::tracker {
namespace {

// unique_ptr calls its deleter for non-null pointers only, so these three need no null check.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// OpenSSL's reason for the last failure, taking the queue of errors.
std::string OpenSslReason() {
  // Read before the queue is cleared, since clearing drops the code. Zero means an empty queue,
  // and a code may also have no text; both end in "no reason given".
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  const char* reason = code ? ERR_reason_error_string(code) : nullptr;
  return reason ? reason : "no reason given";
}

File Open(const std::string& path, std::string& problem) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) problem = "cannot read " + path + ": " + std::strerror(errno);
  return file;
}

}  // namespace

std::string CertificateProblem(const std::string& cert, const std::string& key) {
  std::string problem;
  File certFile = Open(cert, problem);
  if (!certFile) return problem;
  // Drops errors left by earlier OpenSSL calls, so that the reason reported belongs to this read.
  ERR_clear_error();
  std::unique_ptr<X509, X509Free> certificate(
      PEM_read_X509(certFile.get(), nullptr, nullptr, nullptr));
  if (!certificate) return cert + " holds no PEM certificate (OpenSSL: " + OpenSslReason() + ")";
  File keyFile = Open(key, problem);
  if (!keyFile) return problem;
  std::unique_ptr<EVP_PKEY, KeyFree> privateKey(
      PEM_read_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr));
  if (!privateKey) return key + " holds no PEM private key (OpenSSL: " + OpenSslReason() + ")";
  if (X509_check_private_key(certificate.get(), privateKey.get()) != 1) {
    ERR_clear_error();
    return "the key " + key + " does not belong to the certificate " + cert;
  }
  return "OpenSSL refused them";
}

}  // namespace makiru::tracker

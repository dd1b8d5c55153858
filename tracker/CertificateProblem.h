#pragma once
// Why a server certificate and its key cannot be loaded, for the message of a server that
// cannot start: the system's reason for a file that cannot be read, OpenSSL's for one that
// holds no PEM certificate or key, or a key that does not belong to the certificate.
//
//   log << "cannot load the certificate " << cert << ": " << CertificateProblem(cert, key);

#include <string>

namespace makiru::tracker {

// The reason; "OpenSSL refused them" when every check passes and the pair is still refused.
std::string CertificateProblem(const std::string& cert, const std::string& key);

}  // namespace makiru::tracker

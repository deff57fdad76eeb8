// A throw-away certificate authority for tests, benchmarks and the demo. It needs no test framework.
//
//   test::Pki pki;
//   pki.Install(host_folder);                    // Certificados/Empresa.pfx and Certificados/Autoridades/
//   const test::Identity server = pki.Server();  // for 127.0.0.1 and localhost
#pragma once

#include <string>
#include <string_view>

namespace test {

// The name and the password of the certificate that Pki::Install() writes by default.
inline constexpr const char* kCertificateName = "Empresa";
inline constexpr const char* kCertificatePassword = "senha-de-teste";

// A certificate and its unencrypted key, both in PEM.
struct Identity {
  std::string certificate;
  std::string key;
};

class Pki {
 public:
  // A new authority, which no other Pki trusts.
  Pki();

  // The authority's certificate in PEM.
  const std::string& Authority() const { return authority_.certificate; }

  // `names` is a subjectAltName value.
  Identity Server(const std::string& names = "DNS:localhost,IP:127.0.0.1") const;
  // Valid from two years ago until `days` from now; a negative number gives an expired one. RSA keys are slow to make,
  // so all clients of a process share one.
  Identity Client(const std::string& common_name = "EMPRESA DE TESTE LTDA:11222333000181", int days = 365) const;

  // The bytes of a .pfx file that holds the authority's certificate too. An identity without a key gives one without.
  std::string Pkcs12(const Identity& identity, const std::string& password = kCertificatePassword) const;

  // Writes, under a host's folder, the authority as a trusted one and a client certificate `name`.pfx.
  void Install(std::string_view host_folder, const std::string& name = kCertificateName,
               const std::string& password = kCertificatePassword) const;

 private:
  Identity authority_;
};

}  // namespace test

/*
 * Makes certificates in memory with OpenSSL and keeps them as PEM text, so an Identity can be
 * copied freely and owns no library object. Issue() is the one place that builds and signs a
 * certificate; the authority, the servers and the clients differ in the issuer, key, lifetime and
 * extensions they pass to it. The constructor makes the authority, and the const methods sign with
 * it. Pkcs12() packs an identity together with the authority's certificate, and Install() writes
 * both to a host's folder.
 */
#include "tests/pki/pki.h"

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <random>
#include <utility>

#include "platform/crypto/openssl.h"
#include "platform/files/files.h"

namespace test {
namespace {

using platform::Owned;
using platform::crypto::KeyPtr;
using platform::crypto::X509Ptr;
using Extensions = std::vector<std::pair<int, std::string>>;

constexpr long kDay = 24L * 60 * 60;

void Check(bool ok) {
  if (!ok) platform::crypto::ErrorScope().Throw("The test PKI failed");
}

template <class Write>
std::string ToPem(Write write) {
  const Owned<BIO, BIO_free> out(BIO_new(BIO_s_mem()));
  Check(write(out.get()));
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  // The bytes belong to the BIO, so they are copied into the string before `out` is freed.
  return {data, static_cast<size_t>(size)};
}

template <class Pointer, class Read>
Pointer FromPem(const std::string& pem, Read read) {
  // The length -1 means up to the final NUL. The BIO reads the string itself and makes no copy, so
  // `pem` must outlive it.
  const Owned<BIO, BIO_free> in(BIO_new_mem_buf(pem.c_str(), -1));
  // Empty text gives a null pointer instead of a read error. Issue() relies on this when there is
  // no issuer, and Pkcs12() when an identity has no key.
  return Pointer(pem.empty() ? nullptr : read(in.get(), nullptr, nullptr, nullptr));
}

KeyPtr ReadKey(const std::string& pem) { return FromPem<KeyPtr>(pem, PEM_read_bio_PrivateKey); }

X509Ptr ReadCertificate(const std::string& pem) { return FromPem<X509Ptr>(pem, PEM_read_bio_X509); }

std::string WriteKey(const KeyPtr& key) {
  return ToPem(
      [&](BIO* out) { return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
}

std::string NewEcKey() { return WriteKey(KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"))); }

// Self-signed without an issuer.
Identity Issue(const Identity* issuer, const std::string& key, const std::string& common_name, int days,
               const Extensions& extensions) {
  const X509Ptr owner(X509_new());
  X509* certificate = owner.get();
  const X509Ptr issuer_certificate = ReadCertificate(issuer ? issuer->certificate : "");
  X509* signer = issuer ? issuer_certificate.get() : certificate;

  X509_set_version(certificate, X509_VERSION_3);
  // The sum is made in 64 bits: the random part reaches 2^32 - 1, so the serial runs from 1 to
  // 2^32 and is neither zero nor wrapped.
  ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), uint64_t{1} + std::random_device()());
  X509_gmtime_adj(X509_getm_notBefore(certificate), -730 * kDay);
  X509_gmtime_adj(X509_getm_notAfter(certificate), days * kDay);
  Check(X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                                   platform::crypto::ConstBytes(common_name), -1, -1, 0));
  // The subject must be set by now, because in a self-signed certificate the signer is this same
  // object.
  X509_set_issuer_name(certificate, X509_get_subject_name(signer));
  Check(X509_set_pubkey(certificate, ReadKey(key).get()));

  X509V3_CTX context;
  X509V3_set_ctx(&context, signer, certificate, nullptr, nullptr, 0);
  for (const auto& [nid, value] : extensions) {
    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    // X509_add_ext() adds a copy, so the extension made here is still ours to free.
    Check(extension && X509_add_ext(certificate, extension.get(), -1));
  }
  // Signing comes last, since the signature covers the fields and extensions set above.
  Check(X509_sign(certificate, ReadKey(issuer ? issuer->key : key).get(), EVP_sha256()));
  return {ToPem([&](BIO* out) { return PEM_write_bio_X509(out, certificate); }), key};
}

}  // namespace

Pki::Pki()
    : authority_(Issue(nullptr, NewEcKey(), "AC de Teste " + std::to_string(std::random_device()()), 3650,
                       {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}})) {}

Identity Pki::Server(const std::string& names) const {
  return Issue(&authority_, NewEcKey(), "Servidor de Teste", 365,
               {{NID_subject_alt_name, names}, {NID_ext_key_usage, "serverAuth"}});
}

Identity Pki::Client(const std::string& common_name, int days) const {
  // Made by the first call, and once even if several threads arrive together. Clients still differ
  // in name, serial and dates.
  static const std::string key = WriteKey(KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048})));
  return Issue(&authority_, key, common_name, days,
               {{NID_key_usage, "critical,digitalSignature,nonRepudiation"}, {NID_ext_key_usage, "clientAuth"}});
}

std::string Pki::Pkcs12(const Identity& identity, const std::string& password) const {
  const X509Ptr authority = ReadCertificate(Authority());
  // Frees the list but not its certificates: the authority belongs to the X509Ptr above and would
  // otherwise be freed twice.
  const auto free_list = [](STACK_OF(X509) * list) { sk_X509_free(list); };
  const std::unique_ptr<STACK_OF(X509), decltype(free_list)> chain(sk_X509_new_null());
  sk_X509_push(chain.get(), authority.get());
  const Owned<PKCS12, PKCS12_free> file(PKCS12_create(password.c_str(), nullptr, ReadKey(identity.key).get(),
                                                      ReadCertificate(identity.certificate).get(), chain.get(), 0, 0,
                                                      /*iter=*/1, /*mac_iter=*/1, 0));
  Check(file != nullptr);
  return platform::crypto::ToDer(file.get(), i2d_PKCS12);
}

void Pki::Install(std::string_view host_folder, const std::string& name, const std::string& password) const {
  const std::string store = platform::JoinPath(host_folder, "Certificados/");
  platform::CreateFolders(store + "Autoridades");
  platform::ReplaceFile(store + "Autoridades/teste.pem", Authority(), platform::Access::kDefault,
                        platform::Durability::kCached);
  platform::ReplaceFile(store + name + ".pfx", Pkcs12(Client(), password), platform::Access::kOwnerOnly,
                        platform::Durability::kCached);
}

}  // namespace test

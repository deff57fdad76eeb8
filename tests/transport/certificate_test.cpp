#include <openssl/provider.h>

#include "olmarc/Olmarc.h"
#include "tests/pki/signatures.h"
#include "tests/transport/fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Certificates : public TransportTest {
 protected:
  void WritePem(const Identity& identity) {
    host_.Write("client.crt", identity.certificate);
    host_.Write("client.key", identity.key);
  }

  int SignAndVerify() {
    return VerifySignatures(nfse::Olmarc(brunex_.PrepararCertificado()).Assinar("<a>1</a>", ""), pki_.Authority());
  }

  auto Preparing() {
    return [this] { brunex_.PrepararCertificado(); };
  }
};

TEST_F(Certificates, TheStoreListsItsFilesAndOpensOneOnlyOnce) {
  host_.Write("Certificados/Filial São João.P12", pki_.Pkcs12(pki_.Client(), "coração"));
  host_.Write("Certificados/leia-me.txt", "");
  EXPECT_THAT(brunex_.ListarCertificados(), ElementsAre("Empresa", "Filial São João"));
  EXPECT_TRUE(brunex_.VerificarCertificado("empresa\r\n"));
  EXPECT_FALSE(brunex_.VerificarCertificado("leia-me"));

  std::vector<std::string> opened;
  brunex_.OnCheckCertificate = [&](const std::string& name) { opened.push_back(name); };
  const auto first = brunex_.PrepararCertificado();
  platform::RemoveFile("Certificados/Empresa.pfx");
  EXPECT_EQ(brunex_.PrepararCertificado(), first);

  brunex_.Certificado = {.NomeCertificado = "Filial São João", .PinCode = "coração"};
  EXPECT_EQ(SignAndVerify(), 1);
  EXPECT_THAT(opened, ElementsAre("Empresa", "Filial São João"));
}

TEST_F(Certificates, AFileWithLegacyCiphersOpensWithoutChangingTheHostsOpenSsl) {
  WritePem(pki_.Client());
  ASSERT_TRUE(Shell("openssl pkcs12 -export -legacy -in client.crt -inkey client.key -passout pass:x -out velho.pfx"))
      << Output();
  const int legacy_before = OSSL_PROVIDER_available(nullptr, "legacy");
  brunex_.Certificado = {.NomeCertificado = "Removido", .CaminhoCertificado = "velho.pfx", .SenhaCertificado = "x"};
  brunex_.PrepararCertificado();
  EXPECT_EQ(OSSL_PROVIDER_available(nullptr, "legacy"), legacy_before);
  EXPECT_EQ(SignAndVerify(), 1);
  EXPECT_EQ(Call(Service(pki_.Server())), "<ok/>");
}

TEST_F(Certificates, EachFailureHasItsOwnMessage) {
  host_.Write("Certificados/Vencido.pfx", pki_.Pkcs12(pki_.Client("VENCIDO", -3)));
  host_.Write("Certificados/SemChave.pfx", pki_.Pkcs12({.certificate = pki_.Client().certificate}));
  host_.Write("Certificados/Curva.pfx", pki_.Pkcs12(pki_.Server()));
  host_.Write("Certificados/Lixo.pfx", "lixo");
  const struct {
    const char* name;
    const char* password;
    const char* message;
  } cases[] = {
      {"", "", "Nenhum certificado"},
      {"../Certificados/Empresa", kCertificatePassword, "não foi encontrado"},
      {"Empresa", "errada", "A senha do certificado \"Empresa\" está incorreta."},
      {"Empresa", "", "A senha do certificado \"Empresa\" não foi informada."},
      {"SemChave", kCertificatePassword, "não contém a sua chave privada"},
      {"Curva", kCertificatePassword, "não é uma chave RSA"},
      {"Lixo", kCertificatePassword, "não é um PKCS#12"},
      {"Vencido", kCertificatePassword, "O certificado \"Vencido\" está vencido desde"},
  };
  for (const auto& [name, password, message] : cases) {
    brunex_.Certificado = {.NomeCertificado = name, .SenhaCertificado = password};
    EXPECT_THAT(Preparing(), Raises(message)) << name;
  }

  const auto now = platform::DateTime::Now();
  EXPECT_THAT(brunex_.ValidadeCertificado(),
              testing::AllOf(testing::Gt(now.AddDays(-4)), testing::Lt(now.AddDays(-2))));

  host_.Write("nfseConfig.ini", "[NFSE]\nModuloPkcs11=ausente.so\n");
  EXPECT_THAT([&] { brunex_.ListarCertificados(); }, Raises("carregar o módulo PKCS#11 \"ausente.so\""));
}

class Token : public Certificates {
 protected:
  void SetUp() override {
    platform::CreateFolders("tokens");
    Configure("ALL");
    WritePem(pki_.Client("TITULAR"));
    ASSERT_TRUE(
        Shell("softhsm2-util --init-token --free --label token --pin 1234 --so-pin 87654321 && "
              "softhsm2-util --import client.key --token token --label Cartao --id 01 --pin 1234 && " +
              Tool("--write-object client.crt --type cert --id 01 --label Cartao") + " && " +
              Tool("--write-object Certificados/Autoridades/teste.pem --type cert --id 02 --label AC")))
        << Output();
    host_.Write("nfseConfig.ini", "[NFSE]\nModuloPkcs11=" SOFTHSM_MODULE "\n");
    brunex_.Certificado = {.NomeCertificado = "Cartao\r\n", .SenhaCertificado = "de outro", .PinCode = "1234"};
  }

  void Configure(const std::string& mechanisms) {
    const std::string settings =
        fmt::format("directories.tokendir = {}\nslots.mechanisms = {}\n", host_.Path("tokens"), mechanisms);
    setenv("SOFTHSM2_CONF", host_.Write("softhsm.conf", settings).c_str(), 1);
  }

  static std::string Tool(const std::string& arguments) {
    return "pkcs11-tool --module " SOFTHSM_MODULE " --token-label token --login --pin 1234 " + arguments;
  }
};

TEST_F(Token, SignsAndAuthenticatesAConnection) {
  brunex_.PrepararCertificado();
  // Another object's use of the module must not end this one's.
  EXPECT_THAT(nfse::TzunBrunex().ListarCertificados(), ElementsAre("Empresa", "Cartao"));
  EXPECT_EQ(SignAndVerify(), 1);

  const SocketServer server = Service(pki_.Server());
  EXPECT_EQ(Call(server), "<ok/>");
  EXPECT_THAT(server.Received(), HasSubstr("[TLSv1.3 TITULAR]"));
}

TEST_F(Token, OneThatPadsOnlyAsPkcs1FallsBackToTls12) {
  Configure("CKM_RSA_PKCS");
  const SocketServer server = Service(pki_.Server());
  EXPECT_EQ(Call(server), "<ok/>");
  EXPECT_THAT(server.Received(), HasSubstr("[TLSv1.2 TITULAR]"));
}

TEST_F(Token, ARefusedPinIsNotOfferedAgain) {
  brunex_.Certificado = {.NomeCertificado = "Cartao"};
  EXPECT_THAT(Preparing(), Raises("O PIN do certificado \"Cartao\" não foi informado."));
  brunex_.Certificado.PinCode = "9999";
  EXPECT_THAT(Preparing(), Raises("O PIN do certificado \"Cartao\" foi recusado,"));
  brunex_.Certificado.PinCode = "1234";
  EXPECT_EQ(SignAndVerify(), 1);

  // Were it offered now, the token would accept it.
  ASSERT_TRUE(Shell(Tool("--change-pin --new-pin 9999"))) << Output();
  brunex_.Certificado.PinCode = "9999";
  EXPECT_THAT(Preparing(), Raises("não será tentado de novo"));
}

}  // namespace
}  // namespace test

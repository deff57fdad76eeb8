// The provider "CSM", and the parent of its twin "SIMPLISS": ABRASF 1.0 in which every request carries the Extras'
// "Login" and "Senha", and the cancellation is not signed.
//
// A message's root is in the service's namespace and its content in the schema's. Both begin with the municipality's
// setting "HostNamespaces".
#pragma once

#include <string>
#include <string_view>

#include "Collections/zunAbrasfCollection.h"

namespace nfse {

class TzunCSMCollection : public TzunAbrasfCollection {
 protected:
  void RegistrarComandos() override;
};

struct CredenciaisCSM {
  Fragmento login;
  Fragmento senha;
};

// Throws EzunNFSeProxyException when either is blank.
CredenciaisCSM LerLoginSenha(TzunCustomNFSe& nfse, std::string_view extras);

// Throws EzunNFSeException without the setting.
struct NamespacesCSM {
  explicit NamespacesCSM(const TzunCustomNFSe& nfse);

  // The XML with the schema's namespace declared on the first `elemento` that declares none.
  std::string NoEsquema(const std::string& xml, const std::string& elemento) const;
  // Moves a batch from the namespace that it is generated in to the two that it is sent in.
  std::string CorrigirLote(const std::string& xml) const;

  std::string servico;
  std::string esquema;
  std::string gerado;
};

// A call that is given the credentials.
template <class Base>
using ChamadaCSM = ComSegredos<ComExtras<Base>, "P2">;

// A generate command whose batch is corrected already.
template <class Base>
class ComLoteCSM : public Base {
 protected:
  std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) override {
    return NamespacesCSM(nfse).CorrigirLote(Base::TratarXmlGerado(nfse, xml));
  }
};

class TzunCorrigeXmlCSM : public TzunCorrigeXmlAbrasf {
 protected:
  std::string Corrigir(TzunCustomNFSe& nfse, const std::string& xml) override {
    return NamespacesCSM(nfse).CorrigirLote(xml);
  }
};

// Takes the bare batch, and puts it into the template beside the credentials.
class TzunEnviarLoteRPSCSM : public ChamadaCSM<TzunEnviarLoteRPSAbrasf> {
 protected:
  std::string RetornaArquivoTemplate() override { return "RecepcionarLoteRps.xml"; }
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override;
};

}  // namespace nfse

// What the provider "SAATRI" shares with "ISSSIMPLES": the user name and the password in the SOAP envelope.
#pragma once

#include <string>

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {

// A call that requires the parameters "login" and "senha", for the first two places of "envelope_soap.xml".
template <class Base>
class ComLoginNoEnvelope : public ComParametros<Base, "login", "senha"> {
 protected:
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    this->ParamObrigatorio("login");
    this->ParamObrigatorio("senha");
    return Base::MontarXMLEnvio(nfse);
  }

  std::string MontarEnvelopeSoap(TzunCustomNFSe& nfse, const std::string& corpo) override {
    if (EhEnvelopeSoap(corpo)) return corpo;
    return nfse.PreencherTemplate("envelope_soap.xml", this->Param("login"), this->Param("senha"), Fragmento(corpo));
  }
};

// A proxy command that takes the two from its Extras.
template <class Base>
using ComLoginDosExtras = ComExtrasObrigatorios<Base, "login", "senha">;

class TzunEnviarLoteRPSSaatri : public ComLoginNoEnvelope<TzunEnviarLoteRPSAbrasf22> {
 protected:
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    return CompactarXml(TratarAcentos(xml, nfse.RemoverAcentos()));
  }
};

using TzunEnviarSincrono_ProxyNFSeSaatri =
    ComTemplate<ComLoginDosExtras<ComParametros<TzunEnviarSincrono_ProxyNFSeAbrasf, "login", "senha">>,
                "GerarNFSe.xml">;

}  // namespace nfse

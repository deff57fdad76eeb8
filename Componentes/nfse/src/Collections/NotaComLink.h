// The frame of the providers that issue one note for each synchronous call, take the credentials inside the note's own
// elements, and answer with a print link in place of the note's data. They sign nothing and leave no pointer files.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "Collections/zunAbrasfCollection.h"
#include "Componente/Impressao/ObterLinkImpressao.h"

namespace nfse {

// Registers the commands that are the same for all of them; a provider adds those below.
class TzunNotaComLinkCollection : public TzunAbrasfCollection {
 protected:
  void RegistrarComandos() override;
};

// The parameter "NumeroNFSe". Throws EzunNFSeCheckParams unless it is an integer that the service's type holds.
template <class Inteiro>
std::string LerNumeroNFSe(const TzunParams& parametros) {
  std::string texto = parametros.LerValor("NumeroNFSe", true);
  const auto numero = platform::ParseInt(texto);
  if (!numero || !std::in_range<Inteiro>(*numero))
    throw EzunNFSeCheckParams("Valor inválido para o parâmetro NumeroNFSe");
  return texto;
}

// "EnviarLoteRPS"
class TzunEnviarNotaComLink : public TzunEnviarLoteRPSAbrasf {
 protected:
  // The note with the credentials in it, as the SOAP body.
  virtual std::string Autenticar(TzunCustomNFSe& nfse, const std::string& nota) = 0;

  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override;
  void ProcessarRetornoLote(const std::string&, const std::string&) override {}
};

// "EnviarSincrono_ViaProxy", with the XPaths that tell a rejection and an issued note.
template <TextoFixo kErro, TextoFixo kSucesso>
class TzunEnviarSincronoComLink : public ComCodigoErroEm<TzunEnviarSincrono_ProxyNFSeAbrasf, kErro> {
 protected:
  std::string PrepararXmlEnvio(TzunCustomNFSe&, const std::string& xml) override { return platform::Trim(xml); }
  std::string ComandoNumeroNfse() override { return std::string(kSucesso); }
};

// "ObterLinkImpressaoNfse": the text of that element, in which the service may leave an "&" unescaped.
template <TextoFixo kElemento>
class TzunObterLinkEm : public TzunObterLinkImpressao {
 protected:
  std::string ExtrairLinkImpressao(const std::string& texto) override {
    const std::string reparado = EscaparEComercialSolto(texto);
    return TzunObterLinkImpressao::ExtrairLinkImpressao(XmlBemFormado(reparado) ? reparado : texto);
  }
  std::string ComandoLinkImpressao() override { return "//" + TagLinkImpressao(); }
  std::string TagLinkImpressao() override { return std::string(kElemento); }
};

// "GerarRegisterXml": prints the RPS at that XPath, and refuses a note.
template <TextoFixo kComandoRps>
class TzunGerarRegisterXmlComLink : public TzunGerarRegisterXmlNFSeAbrasf {
 protected:
  std::string ComandoNodeRps() override { return std::string(kComandoRps); }
  std::string MontarRegisterXmlNFSe(TzunCustomNFSe&, const std::string&, const std::string&) override {
    throw EzunNFSeOperacaoIndisponivelException(
        "Essa operação não é suportada para esta cidade.Para impressão, utilize o comando auxiliar "
        "ObterLinkImpressaoNfse.");
  }
};

}  // namespace nfse

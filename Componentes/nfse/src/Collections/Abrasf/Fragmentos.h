// Shared by the 2.x providers that build their requests from one small template for each element (the family
// resources/providers/_fragmentos).
#pragma once

#include <string>
#include <string_view>

#include "Collections/Abrasf/Requisicoes.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {

// The component's issuer: "CpfCnpj.xml" around MontarCnpjCpf(), "InscricaoMunicipal.xml", and "Prestador.xml" around
// both.
Fragmento FragmentoCpfCnpj(TzunCustomNFSe& nfse);
Fragmento FragmentoInscricaoMunicipal(TzunCustomNFSe& nfse);
Fragmento FragmentoPrestador(TzunCustomNFSe& nfse);

Fragmento FragmentoCodigoCancelamento(TzunCustomNFSe& nfse, const std::string& codigo);
// "CancelamentoEnvio.xml" for one of the issuer's notes, signed under the Id "C1".
Fragmento CancelamentoAssinado(TzunCustomNFSe& nfse, const std::string& numero, std::string_view municipio,
                               const std::string& codigo);

// "ConsultarNFSePorRPS" whose template takes the RPS's identification and the issuer's two fragments.
class TzunConsultarNFSePorRpsComFragmentos : public TzunConsultarNFSePorRpsAbrasf {
 protected:
  void RegisterParams() override { Registrar({"XML", "Extras", "NumeroRPS", "SerieRPS", "TipoRPS"}); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;
};

// "ConsultarNFSe" that asks for the first page of a range of numbers, which is the one note "NumeroNFSe".
class TzunConsultarNFSePorFaixa : public TzunConsultarNFSeAbrasf {
 protected:
  std::string RetornaNomeServico() override { return "ConsultarNfseFaixa"; }
  std::string RetornaArquivoTemplate() override { return "ConsultarNfseFaixa.xml"; }
  std::string ComandoNumeroNfse() override { return "//NumeroNfseInicial"; }

  // The template filled with these fragments and then the range and the page.
  template <class... Antes>
  Fragmento PreencherFaixa(TzunCustomNFSe& nfse, const Antes&... antes) {
    const std::string numero = Param("NumeroNFSe");
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), antes..., numero, numero, "1");
  }
};

// Signs an Rps element in place by its Id. The signature of the one inside a declaration follows that declaration,
// which is where the schema has room for it.
void AssinarElementoRps(TzunCustomNFSe& nfse, Node rps);

}  // namespace nfse

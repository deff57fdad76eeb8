/*
 * Fills the small templates that make up a request and nests the results, from the issuer's
 * CpfCnpj up to a whole cancellation order. A fragment has to be complete before it is signed,
 * since a later change to the signed element would invalidate the signature.
 */
#include "Collections/Abrasf/Fragmentos.h"

#include "Componente/zunAssinadorKelvarn.h"
#include "brunex/zunBrunex.h"
#include "olmarc/Olmarc.h"

namespace nfse {

Fragmento FragmentoCpfCnpj(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate("CpfCnpj.xml", MontarCnpjCpf(nfse, nfse.CNPJ()));
}

Fragmento FragmentoInscricaoMunicipal(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate("InscricaoMunicipal.xml", nfse.InscricaoMunicipal());
}

Fragmento FragmentoPrestador(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate("Prestador.xml", FragmentoCpfCnpj(nfse), FragmentoInscricaoMunicipal(nfse));
}

Fragmento FragmentoCodigoCancelamento(TzunCustomNFSe& nfse, const std::string& codigo) {
  return nfse.PreencherTemplate("CodigoCancelamento.xml", codigo);
}

Fragmento CancelamentoAssinado(TzunCustomNFSe& nfse, const std::string& numero, std::string_view municipio,
                               const std::string& codigo) {
  // The "C1" given to the template and the one given to the signer must stay the same, because the
  // signer looks for the element under that Id.
  const Fragmento pedido =
      nfse.PreencherTemplate("CancelamentoEnvio.xml", "C1", numero, MontarCnpjCpf(nfse, nfse.CNPJ()),
                             FragmentoInscricaoMunicipal(nfse), municipio, FragmentoCodigoCancelamento(nfse, codigo));
  return AssinarComOlmarc(nfse, pedido, "InfPedidoCancelamento", "C1");
}

Fragmento TzunConsultarNFSePorRpsComFragmentos::MontarCorpo(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"),
                                FragmentoCpfCnpj(nfse), FragmentoInscricaoMunicipal(nfse));
}

void AssinarElementoRps(TzunCustomNFSe& nfse, Node rps) {
  Olmarc assinador(nfse.ObterBrunex().PrepararCertificado());
  assinador.IdTag = nfse.ConfiguracoesWebService().IdTag;
  // For an Rps whose parent is not a declaration the selection is a null node, and the signer is
  // given no declaration to place the signature after.
  assinador.AssinarElemento(rps, rps.SelectFirst("parent::InfDeclaracaoPrestacaoServico"));
}

}  // namespace nfse

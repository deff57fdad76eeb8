// "GerarRegisterXml" of the ABRASF models, which is also the frame of every other provider's. A record is
//
//   <Registro><Rps>the RPS that was sent, when found</Rps><Nfse>the note</Nfse></Registro>
//
// The notes are selected once and each step then works on one note's node, so no step counts positions. A provider
// with another model states where its notes and RPS are, and what identifies them:
//
//   std::string ComandoNodeNfse() override { return "//notaFiscal"; }
//   std::string ComandoLocalizarNfse() override { return "."; }
//   std::string ComandoLocalizarRps() override { return "//listaRps/rps"; }
//   ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node nota) override { return LerCampos(nota, {"//nrRps", "//serieRps"}); }
//   ChaveRps ChaveDoRps(Node rps) override { return LerCampos(rps, {"/numero", "/serie"}); }
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Impressao/RegisterXml.h"
#include "Componente/Impressao/RpsEnviados.h"

namespace nfse {

// Failures are EzunNFSeImpressaoException.
class TzunGerarRegisterXmlNFSeAbrasf : public TzunGerarRegisterXmlNFSeItem {
 protected:
  std::string MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string& xml,
                                    const std::string& rps_log_envio) override;
  std::string MontarRegisterXmlRps(TzunCustomNFSe& nfse, const std::string& xml) override;

  // ---- Where things are

  // Every RPS of a batch that is being printed, and every note of an answer.
  virtual std::string ComandoNodeRps() { return "//Rps[not(ancestor::Rps)]"; }
  virtual std::string ComandoNodeNfse() { return "//CompNfse"; }
  // From a note's node, the elements that go into <Nfse>.
  virtual std::string ComandoLocalizarNfse() { return "self::*[.//InfNfse]"; }
  // Every RPS of a request log, whatever wrapping the request travelled in. By default of either ABRASF model.
  virtual std::string ComandoLocalizarRps() { return "//*[self::InfRps or self::InfDeclaracaoPrestacaoServico]"; }

  // ---- What ties a note to its RPS. By default the issuer's CNPJ or CPF, and the RPS's number, series and type.

  // A note with an empty value here gets no RPS.
  virtual ChaveRps ChaveDaNfse(TzunCustomNFSe& nfse, Node nota);
  // The same values, from a node of ComandoLocalizarRps().
  virtual ChaveRps ChaveDoRps(Node rps);
  // The values in the pointer file's name, where they are not those.
  virtual ChaveRps ChaveDoPonteiro(TzunCustomNFSe& nfse, Node nota) { return ChaveDaNfse(nfse, nota); }

  // Whether the note itself holds what its RPS gave, so that without that RPS nothing of it is unknown. By default a
  // note of the second model, which holds its RPS as it was issued, and one of the first, which repeats its service.
  virtual bool TrazORps(Node nota);

  // One value for each path (Componente/Impressao/Caminho.h).
  static ChaveRps LerCampos(Node no, std::initializer_list<std::string_view> caminhos);

  // ---- The steps

  // These add their part to the content of a record; `numero` counts from 1.
  virtual void AdicionarRps(std::string& registro, TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio);
  virtual void AdicionarNfse(std::string& registro, Node nota, int numero);
  // The note's RPS as XmlDoRps() writes it, from `rps_log_envio` or else from the log that its pointer file names.
  // Empty when there is no log.
  virtual std::string ObterXmlRpsEnviado(TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio);
  // Throws when the log does not hold the RPS.
  virtual Node LocalizarRpsNoLog(const IndiceDeRps& log, const ChaveRps& chave);
  // An RPS of a log or of a batch, as it goes into a record.
  virtual std::string XmlDoRps(TzunCustomNFSe&, Node rps) { return SemNamespaces(rps); }
  // The last word on the register XML of notes.
  virtual std::string TratarRegisterXml(std::string xml) { return xml; }

  // Opens the note's log in `indice`; false when there is none.
  bool AbrirLog(IndiceDeRps& indice, const IndiceDeRps::Regra& regra, TzunCustomNFSe& nfse, Node nota,
                const std::string& rps_log_envio);

 private:
  IndiceDeRps indice_;  // Outlives a run: the notes of a batch are printed one by one.
};

class TzunGerarRegisterXmlNFSeAbrasf22 : public TzunGerarRegisterXmlNFSeAbrasf {
 protected:
  std::string ComandoNodeRps() override { return "//InfDeclaracaoPrestacaoServico"; }
  std::string ComandoNodeNfse() override { return "//Nfse"; }
  // The CompNfse around the note holds its cancellation.
  std::string ComandoLocalizarNfse() override { return "(parent::CompNfse[count(Nfse) = 1] | .)[1][.//InfNfse]"; }
};

}  // namespace nfse

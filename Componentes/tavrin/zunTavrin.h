// The converter: a TX2 file becomes the batch's XML, and a municipality's answer becomes a result object or CSV text.
//
// Answers are read by the answer map of the municipality's provider, <DiretorioScripts>/<provider key>/Retorno.ini
// (resources/README.md). An answer may be an answer log as it was written or any result of the proxy. One that is not
// recognised, and a fault, give StatusRetorno::kErro with a reason; only a missing or faulty map throws.
#pragma once

#include <string>
#include <string_view>

#include "tavrin/Retornos.h"

namespace nfse {

class TzunNFSe;

class TzunTavrin {
 public:
  // The component must outlive the converter.
  explicit TzunTavrin(TzunNFSe& componente) : componente_(componente) {}

  // When set, these two are given to the component before each operation.
  std::string Cidade;
  std::string DiretorioEsquemas;

  std::string DiretorioScripts = "Scripts\\";
  std::string DelimitadorDaLinha = "\r\n";
  std::string DelimitadorDoCampo = ";";

  // `parametros` are the Extras of the provider's generating command. Throws what that command throws.
  std::string GerarXmlDoTx2(const std::string& arquivo_tx2, const std::string& parametros);

  TRetornoEnvio RetornoEnvio(std::string_view resposta);
  // These two succeed only with at least one note.
  TRetornoLote RetornoEnvioSincrono(std::string_view resposta);
  TRetornoLote RetornoLote(std::string_view resposta);
  TRetornoNFSe RetornoConsultaRps(std::string_view resposta);
  // Succeeds only when the municipality confirms the cancellation.
  TRetornoCancelamento RetornoCancelamento(std::string_view resposta);

  // The answer as the window's tabs show it, in which the run's secrets are masked where the municipality's messages
  // quote them (Base/Segredos.h). `operacao` names the result: "EnvioSincrono", "ConsultaLote", "ConsultaRps" or
  // "Cancelamento". Throws as the results do.
  std::string ParaExibir(std::string_view operacao, std::string_view resposta);

  // The same results as CSV, which the window shows: a line of member names, then a line for the result or for each of
  // its notes, without the notes' XML; `Motivo` as a person reads it (Mensagem::ParaPessoa). `opcoes` is reserved.
  std::string RetornoEnvioParaCsv(std::string_view resposta, int opcoes = 0);
  std::string RetornoEnvioSincronoParaCsv(std::string_view resposta, int opcoes = 0);
  std::string RetornoLoteParaCsv(std::string_view resposta, int opcoes = 0);
  std::string RetornoConsultaRpsParaCsv(std::string_view resposta, int opcoes = 0);
  std::string RetornoCancelamentoParaCsv(std::string_view resposta, int opcoes = 0);
  // For a caller that has read the answer already.
  std::string ParaCsv(const TRetornoLote& lote) const;

 private:
  void ConfigurarComponente();
  std::string ArquivoDoMapa();

  TzunNFSe& componente_;
};

}  // namespace nfse

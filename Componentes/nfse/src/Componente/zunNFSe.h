// The NFSe component that a host creates. It owns the current provider's commands and offers the direct operations;
// TzunProxyNFSe offers the ones that serve every municipality.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Componente/Comandos/zunParams.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {

class TzunCollection;
struct TamanhosDaNota;
class TzunNfsePrint;

class TzunNFSeAbrasf : public TzunCustomNFSe {
 public:
  TzunNFSeAbrasf();
  ~TzunNFSeAbrasf() override;

  TzunCollectionItem& ObterComando(std::string_view alias) override;
  std::string ExecutarComando(std::string_view alias) override;
  // Whether the current provider has a command of that alias.
  bool PossuiComando(std::string_view alias);
  // The aliases of the current provider's commands, in the order of registration.
  std::vector<std::string> Apelidos();
  // What the current provider's services may give.
  TamanhosDaNota Tamanhos();

  TzunNfsePrint& Impressao() { return *impressao_; }

  std::string GerarXMLPorTX2(std::string_view arquivo_tx2);
  std::string AssinarXML(std::string_view xml, std::string_view numero_lote);

  // These return the municipality's answer, and serve only those of CidadeAceitaMetodoDireto().
  std::string EnviarLoteRPS(std::string_view xml);
  std::string ConsultarSituacaoLoteRPS(std::string_view protocolo);
  std::string ConsultarLoteRPS(std::string_view protocolo);
  std::string ConsultarNFSePorRPS(std::string_view numero_rps, std::string_view serie_rps, std::string_view tipo_rps);
  std::string ConsultarNFSe(std::string_view numero_nfse, std::string_view data_inicial = "",
                            std::string_view data_final = "", std::string_view tomador_cpf_cnpj = "",
                            std::string_view tomador_im = "", std::string_view intermediario_razao_social = "",
                            std::string_view intermediario_cpf_cnpj = "", std::string_view intermediario_im = "");
  std::string CancelarNFSe(std::string_view numero_nfse, std::string_view codigo_municipio_ibge,
                           std::string_view codigo_cancelamento);

 private:
  void CarregarColecao();
  std::string OperacaoDireta(std::string_view alias, ValoresDeParametros parametros);

  std::unique_ptr<TzunCollection> colecao_;
  // "nfseLocais.ini" may name another provider while a command of this one is still running.
  std::unique_ptr<TzunCollection> colecao_anterior_;
  std::unique_ptr<TzunNfsePrint> impressao_;
};

class TzunNFSe final : public TzunNFSeAbrasf {
 public:
  // A reference that becomes null when the component is destroyed.
  std::weak_ptr<TzunNFSe* const> Referencia() const { return referencia_; }

 private:
  std::shared_ptr<TzunNFSe* const> referencia_ = std::make_shared<TzunNFSe* const>(this);
};

}  // namespace nfse

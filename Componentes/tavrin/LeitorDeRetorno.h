// Decides what an answer says, by an answer map.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/Segredos.h"
#include "tavrin/MapaDeRetorno.h"
#include "tavrin/Resposta.h"
#include "tavrin/Retornos.h"

namespace nfse {

class LeitorDeRetorno {
 public:
  // `operacao` is a section of the map. Throws as MapaDeRetorno does.
  LeitorDeRetorno(const std::string& arquivo_do_mapa, std::string_view operacao, std::string_view resposta)
      : mapa_(arquivo_do_mapa, operacao), resposta_(resposta, mapa_["Notas"]) {}

  TRetornoEnvio Envio() const;
  TRetornoLote Lote() const;
  TRetornoCancelamento Cancelamento() const;
  // The texts of the municipality's own messages: its errors, alerts and faults, and every text of an answer in which
  // nothing else is recognised.
  std::vector<MensagemNaResposta> TextosDasMensagens() const;

 private:
  using Node = Resposta::Node;

  bool PodeSerSucesso() const;
  TRetorno Sucesso() const;
  TRetorno Insucesso() const;
  Mensagem Mensagens(const std::string& chave) const;
  TRetornoNFSe LerNota(Node no) const;
  std::string XmlDaNota(Node no) const;

  bool Existe(const std::string& chave, Node origem = {}) const { return !resposta_.Nos(mapa_[chave], origem).empty(); }
  std::string Valor(const std::string& chave, Node origem = {}) const { return resposta_.Valor(mapa_[chave], origem); }

  MapaDeRetorno mapa_;
  Resposta resposta_;
};

}  // namespace nfse

#include "Componente/Comandos/zunCollection.h"

#include <algorithm>
#include <typeinfo>

#include "Base/zunNFSeException.h"
#include "platform/text/text.h"
#include "platform/text/type_name.h"

namespace nfse {

using platform::EqualsIgnoreCase;

TzunCollectionItemsList::Lista::const_iterator TzunCollectionItemsList::Procurar(std::string_view alias) const {
  return std::find_if(itens_.begin(), itens_.end(),
                      [&](const auto& item) { return EqualsIgnoreCase(item.first, alias); });
}

void TzunCollectionItemsList::AdicionarItem(std::unique_ptr<TzunCollectionItem> comando, std::string_view alias,
                                            bool substituir) {
  const TzunCollectionItem& objeto = *comando;
  std::string nome = platform::IsBlank(alias) ? platform::ClassName(typeid(objeto)) : platform::Trim(alias);
  if (const auto anterior = Procurar(nome); anterior != itens_.end()) {
    if (!substituir) throw EzunNFSeCollectionException("O apelido \"{}\" já está em uso", nome);
    itens_.erase(anterior);
  }
  itens_.emplace_back(std::move(nome), std::move(comando));
}

TzunCollectionItem& TzunCollectionItemsList::LocalizarItem(std::string_view alias) const {
  const auto item = Procurar(alias);
  if (item == itens_.end()) throw EzunNFSeCollectionException("Comando \"{}\" não foi encontrado", alias);
  return *item->second;
}

bool TzunCollectionItemsList::Existe(std::string_view alias) const { return Procurar(alias) != itens_.end(); }

std::vector<std::string> TzunCollectionItemsList::Apelidos() const {
  std::vector<std::string> apelidos;
  apelidos.reserve(itens_.size());
  for (const auto& item : itens_) apelidos.push_back(item.first);
  return apelidos;
}

TzunCollectionFactory::Construtor TzunCollectionFactory::Procurar(std::string_view chave) const {
  for (const auto& [registrada, construtor] : colecoes_) {
    if (EqualsIgnoreCase(registrada, chave)) return construtor;
  }
  return nullptr;
}

void TzunCollectionFactory::RegistrarColecao(std::string_view chave, Construtor construtor) {
  std::string nome = platform::Trim(chave);
  if (nome.empty()) throw EzunNFSeCollectionException("Nome da coleção está vazio");
  if (Procurar(nome)) throw EzunNFSeCollectionException("Coleção \"{}\" já foi registrada.", nome);
  colecoes_.emplace_back(std::move(nome), construtor);
}

std::unique_ptr<TzunCollection> TzunCollectionFactory::CriarColecao(std::string_view chave) const {
  const Construtor construtor = Procurar(chave);
  if (!construtor) throw EzunNFSeCollectionException("Coleção \"{}\" não foi encontrada.", chave);
  std::unique_ptr<TzunCollection> colecao = construtor();
  colecao->nome_ = chave;
  colecao->RegistrarComandos();
  return colecao;
}

std::vector<std::string> TzunCollectionFactory::Chaves() const {
  std::vector<std::string> chaves;
  chaves.reserve(colecoes_.size());
  for (const auto& colecao : colecoes_) chaves.push_back(colecao.first);
  return chaves;
}

TamanhosDaNota TzunCollection::TamanhosGravados() const {
  TamanhosDaNota tamanhos = Tamanhos();
  if (!itens_.Existe("Enviar_ViaProxy") || dynamic_cast<SempreRecusada*>(&LocalizarItem("Enviar_ViaProxy"))) {
    tamanhos.protocolo = 0;
  }
  return tamanhos;
}

TzunCollectionFactory& CollectionFactory() {
  static TzunCollectionFactory registro;
  return registro;
}

}  // namespace nfse

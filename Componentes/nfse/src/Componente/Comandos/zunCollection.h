// A provider is a collection of commands under aliases, and registers itself under its provider key:
//
//   class TzunRioDeJaneiroCollection : public TzunAbrasfCollection {
//     void RegistrarComandos() override {
//       TzunAbrasfCollection::RegistrarComandos();
//       Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
//     }
//   };
//   const RegistroDeColecao<TzunRioDeJaneiroCollection> registro{"RioDeJaneiro"};
//
// Keys and aliases ignore case, and every failure here is an EzunNFSeCollectionException.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Componente/Comandos/zunCollectionItem.h"

namespace nfse {

class TzunCollectionItemsList {
 public:
  // An empty alias becomes the command's class name. With `substituir`, the command takes over an alias in use.
  void AdicionarItem(std::unique_ptr<TzunCollectionItem> comando, std::string_view alias, bool substituir);
  TzunCollectionItem& LocalizarItem(std::string_view alias) const;
  bool Existe(std::string_view alias) const;
  // In the order of registration.
  std::vector<std::string> Apelidos() const;

 private:
  using Lista = std::vector<std::pair<std::string, std::unique_ptr<TzunCollectionItem>>>;

  Lista::const_iterator Procurar(std::string_view alias) const;

  Lista itens_;
};

// The longest values of a note that the provider's services give, in characters, as their published schemas bound
// them: the national model's, unless the provider says otherwise. 0: nothing bounds it, and the database refuses what
// is too long when it is stored.
struct TamanhosDaNota {
  int32_t numero = 15;  // Digits, so that a whole number of as many takes it too.
  int32_t codigo_verificacao = 9;
  int32_t protocolo = 50;
};

class TzunCollection {
 public:
  virtual ~TzunCollection() = default;

  // A provider that never sends asynchronously stores no protocol, so any length takes it.
  TamanhosDaNota TamanhosGravados() const;

  // The provider key that the collection was created for.
  const std::string& Name() const { return nome_; }
  TzunCollectionItemsList& Itens() { return itens_; }
  TzunCollectionItem& LocalizarItem(std::string_view alias) const { return itens_.LocalizarItem(alias); }

 protected:
  // Adds the commands. A variant calls its parent's first; a provider with a whole set of its own does not.
  virtual void RegistrarComandos() {}
  virtual TamanhosDaNota Tamanhos() const { return {}; }

  // Under a new alias, and under an alias that may be in use.
  template <class Comando>
  void Adicionar(std::string_view alias) {
    itens_.AdicionarItem(std::make_unique<Comando>(), alias, false);
  }
  template <class Comando>
  void Substituir(std::string_view alias) {
    itens_.AdicionarItem(std::make_unique<Comando>(), alias, true);
  }

 private:
  friend class TzunCollectionFactory;

  std::string nome_;
  TzunCollectionItemsList itens_;
};

class TzunNFSeCollection : public TzunCollection {};

class TzunCollectionFactory {
 public:
  using Construtor = std::unique_ptr<TzunCollection> (*)();

  void RegistrarColecao(std::string_view chave, Construtor construtor);
  std::unique_ptr<TzunCollection> CriarColecao(std::string_view chave) const;
  std::vector<std::string> Chaves() const;

 private:
  Construtor Procurar(std::string_view chave) const;

  std::vector<std::pair<std::string, Construtor>> colecoes_;
};

// The process's one registry.
TzunCollectionFactory& CollectionFactory();

template <class Colecao>
struct RegistroDeColecao {
  explicit RegistroDeColecao(std::string_view chave) {
    CollectionFactory().RegistrarColecao(
        chave, []() -> std::unique_ptr<TzunCollection> { return std::make_unique<Colecao>(); });
  }
};

}  // namespace nfse

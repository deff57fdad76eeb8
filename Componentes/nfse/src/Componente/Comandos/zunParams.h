// A command's named text parameters. Names ignore case, and only a registered parameter can be set or read.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfse {

using ValoresDeParametros = std::initializer_list<std::pair<std::string_view, std::string_view>>;

class TzunParams {
 public:
  // Throws EzunNFSeCollectionException for a name that is registered already.
  void Registrar(std::string_view nome, std::string_view padrao = "");
  bool Existe(std::string_view nome) const { return Indice(nome) < itens_.size(); }

  // When `obrigatorio`, a blank value gives `padrao`. Throws EzunNFSeCheckParams when that is blank too, and for an
  // unknown name.
  std::string LerValor(std::string_view nome, bool obrigatorio = false, std::string_view padrao = "") const;
  // Throws EzunNFSeCollectionException for an unknown name. An emptied parameter moves to the end of the list.
  void DefinirValor(std::string_view nome, std::string_view valor);
  void DefinirValores(ValoresDeParametros valores);

  // The parameters by position, each as a line name=value.
  size_t Quantidade() const { return itens_.size(); }
  std::string Item(size_t indice) const;
  void DefinirItem(size_t indice, std::string_view linha);

 private:
  size_t Indice(std::string_view nome) const;

  std::vector<std::pair<std::string, std::string>> itens_;
};

}  // namespace nfse

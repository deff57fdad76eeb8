/*
 * Holds a command's parameters as an ordered list of name and value pairs. Access by name goes
 * through the linear search in Indice, while Item and DefinirItem work by position. A position is
 * not a lasting handle, because DefinirValor reorders the list when it empties a value.
 */
#include "Componente/Comandos/zunParams.h"

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "platform/text/text.h"

namespace nfse {

using platform::IsBlank;
using platform::Trim;

// Gives itens_.size() when no name matches, which is what Existe tests, so callers check Existe
// before they index with the result.
size_t TzunParams::Indice(std::string_view nome) const {
  const std::string procurado = Trim(nome);
  const auto igual = [&](const auto& item) { return platform::EqualsIgnoreCase(item.first, procurado); };
  return std::find_if(itens_.begin(), itens_.end(), igual) - itens_.begin();
}

void TzunParams::Registrar(std::string_view nome, std::string_view padrao) {
  if (Existe(nome)) throw EzunNFSeCollectionException("Parâmetro \"{}\" já foi registrado.", nome);
  itens_.emplace_back(Trim(nome), Trim(padrao));
}

std::string TzunParams::LerValor(std::string_view nome, bool obrigatorio, std::string_view padrao) const {
  if (IsBlank(nome)) throw EzunNFSeCheckParams("Nome do parâmetro está vazio");
  if (!Existe(nome)) throw EzunNFSeCheckParams("Parâmetro \"{}\" não foi encontrado ou não possui valor", Trim(nome));
  const std::string& valor = itens_[Indice(nome)].second;
  // An optional parameter returns even a blank value as it stands; `padrao` counts only for a
  // required one.
  if (!obrigatorio || !IsBlank(valor)) return valor;
  if (IsBlank(padrao)) throw EzunNFSeCheckParams("Parâmetro \"{}\" não possui valor", Trim(nome));
  return std::string(padrao);
}

void TzunParams::DefinirValor(std::string_view nome, std::string_view valor) {
  if (!Existe(nome)) throw EzunNFSeCollectionException("Não foi encontrado nenhum parâmetro com o nome \"{}\"", nome);
  const auto item = itens_.begin() + static_cast<std::ptrdiff_t>(Indice(nome));
  item->second = valor;
  // With A, B, C and B emptied, the order becomes A, C, B.
  if (valor.empty()) std::rotate(item, item + 1, itens_.end());
}

void TzunParams::DefinirValores(ValoresDeParametros valores) {
  for (const auto& [nome, valor] : valores) DefinirValor(nome, valor);
}

std::string TzunParams::Item(size_t indice) const { return itens_.at(indice).first + "=" + itens_.at(indice).second; }

// Replaces the name as well as the value. The split is at the first "=", so "a=b=c" gives the name
// "a" and the value "b=c", and a line without "=" becomes a name with an empty value. A position
// past the end throws std::out_of_range.
void TzunParams::DefinirItem(size_t indice, std::string_view linha) {
  const size_t igual = linha.find('=');
  itens_.at(indice) = {std::string(linha.substr(0, igual)),
                       igual == linha.npos ? "" : std::string(linha.substr(igual + 1))};
}

}  // namespace nfse

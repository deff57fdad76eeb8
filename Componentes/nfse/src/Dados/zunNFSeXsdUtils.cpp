/*
 * Resolves file names and loads the mapping file into two forms: the parsed INI, and a copy of its
 * sections that is searched exactly and in file order. The mandatory names are gathered once at
 * load time, so asking about a field is a set lookup.
 */
#include "Dados/zunNFSeXsdUtils.h"

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "platform/text/text.h"

namespace nfse {

std::string ResolverArquivoExistente(std::string_view arquivo) {
  std::string caminho = platform::ResolvePath(arquivo);
  if (!caminho.empty() && !platform::FileExists(caminho)) {
    throw EzunXSDFileNotFound("Arquivo não encontrado: \"{}\"", caminho);
  }
  return caminho;
}

// Starts from an empty state, so a failed load leaves nothing of the previous file.
void TzunMappingFile::CarregarArquivo(std::string_view arquivo) {
  *this = {};
  try {
    ini_ = platform::IniFile::FromText(platform::ReadText(arquivo));
  } catch (const platform::FileError&) {
    throw EzunXSDException("Erro ao carregar arquivo de Mapping.");
  }
  for (std::string& nome : ini_.Sections()) {
    std::vector<Entry> linhas = ini_.Entries(nome);
    // Sections without lines are dropped, so a file holding only bare headings counts as empty.
    if (!linhas.empty()) secoes_.push_back({std::move(nome), std::move(linhas)});
  }
  // Reads the list filled just above, so it must come after that loop.
  for (const Entry& linha : LerSecao("OBRIGATORIEDADE")) {
    if (platform::EqualsIgnoreCase(linha.value, "true")) obrigatorios_.insert(linha.name);
  }
}

const std::vector<TzunMappingFile::Entry>& TzunMappingFile::LerSecao(std::string_view secao) const {
  // Static because the result is a reference that must outlive the call.
  static const std::vector<Entry> kNenhuma;
  const auto achada = std::ranges::find(secoes_, secao, &Secao::nome);
  return achada == secoes_.end() ? kNenhuma : achada->linhas;
}

std::string TzunMappingFile::ObterNomePorValor(std::string_view secao, std::string_view valor) const {
  const std::vector<Entry>& linhas = LerSecao(secao);
  const auto achada = std::ranges::find(linhas, valor, &Entry::value);
  return achada == linhas.end() ? "" : achada->name;
}

}  // namespace nfse

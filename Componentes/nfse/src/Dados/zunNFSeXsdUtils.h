// The mapping file: an INI text that tells the data binding which schema to use, what the fields and the TX2 commands
// are called, and which elements are written even when empty. docs/tx2.md describes its sections.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/ini_file.h"

namespace nfse {

// The full path; empty for an empty name. Throws EzunXSDFileNotFound.
std::string ResolverArquivoExistente(std::string_view arquivo);

// Unlike those of Ini(), the lookups here compare sections, names and values exactly.
class TzunMappingFile {
 public:
  using Entry = platform::IniFile::Entry;

  // Throws EzunXSDException.
  void CarregarArquivo(std::string_view arquivo);

  const platform::IniFile& Ini() const { return ini_; }
  bool EstaVazio() const { return secoes_.empty(); }
  // The section's lines in file order.
  const std::vector<Entry>& LerSecao(std::string_view secao) const;
  // The name of the section's first line with that value; empty when none.
  std::string ObterNomePorValor(std::string_view secao, std::string_view valor) const;
  // Whether the section OBRIGATORIEDADE says "true" of the name; "1" does not count.
  bool CampoObrigatorio(const std::string& nome) const { return obrigatorios_.contains(nome); }

 private:
  struct Secao {
    std::string nome;
    std::vector<Entry> linhas;
  };

  platform::IniFile ini_ = platform::IniFile::FromText("");
  std::vector<Secao> secoes_;
  std::set<std::string> obrigatorios_;
};

}  // namespace nfse

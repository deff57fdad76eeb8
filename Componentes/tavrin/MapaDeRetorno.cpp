/*
 * Reads an answer map from an ini file into lists of XPath expressions, one list for each known
 * key. The general section is read first and the operation's section after it, so the operation
 * has the last word. Each expression is tried while the map loads, and a wrong line is reported
 * with its file and key.
 */
#include "tavrin/MapaDeRetorno.h"

#include "Base/zunNFSeException.h"
#include "platform/files/ini_file.h"
#include "platform/xml/document.h"

namespace nfse {
namespace {

constexpr const char* kChaves[] = {"Erro",
                                   "Alerta",
                                   "Motivo",
                                   "Sucesso",
                                   "EmProcessamento",
                                   "Protocolo",
                                   "Notas",
                                   "NumeroNfse",
                                   "CodigoVerificacao",
                                   "DataEmissao",
                                   "Cnpj",
                                   "InscricaoMunicipal",
                                   "NumeroRps",
                                   "SerieRps",
                                   "Tipo",
                                   "Cancelada",
                                   "DataCancelamento",
                                   "ChaveCancelamento",
                                   "Confirmacao",
                                   "Xml",
                                   "Envoltorio"};

// Tries each expression once, so that a faulty one shows on any answer.
Alternativas LerAlternativas(std::string_view valor) {
  const auto ensaio = platform::xml::Document::Parse("<ensaio/>");
  Alternativas alternativas;
  // "//a || //b" gives "//a" and "//b". An empty value never enters the loop and gives no
  // alternatives, which switches the key off.
  while (!valor.empty()) {
    const size_t fim = valor.find("||");
    alternativas.push_back(platform::Trim(valor.substr(0, fim)));
    ensaio.Value(alternativas.back());
    valor.remove_prefix(fim == valor.npos ? valor.size() : fim + 2);
  }
  return alternativas;
}

}  // namespace

MapaDeRetorno::MapaDeRetorno(const std::string& arquivo, std::string_view operacao) {
  if (!platform::FileExists(arquivo)) {
    throw EzunNFSeFileNotFoundException("Mapa de retorno não encontrado: \"{}\"", arquivo);
  }
  // Every known key starts with an empty list, so that operator[] finds it even when the file
  // leaves it out, and a name absent from here is an unknown one.
  for (const char* chave : kChaves) chaves_[chave] = {};
  const platform::IniFile ini(arquivo);
  for (const std::string_view secao : {std::string_view("Geral"), operacao}) {
    for (const platform::IniFile::Entry& linha : ini.Entries(secao)) {
      // The elements that carry messages, which the component declares when it loads the municipality; no expression.
      if (linha.name == "Mensagens") continue;
      RelancarComo<EzunNFSeException>(
          [&] {
            if (!chaves_.contains(linha.name)) throw EzunException("chave desconhecida");
            // Replaces the list whole: with //A for a key in Geral and //B for it in the
            // operation's section, only //B remains.
            chaves_[linha.name] = LerAlternativas(linha.value);
          },
          fmt::format("Erro no mapa de retorno \"{}\", em {}: ", arquivo, linha.name));
    }
  }
}

}  // namespace nfse

// The component's bridge to the print library.

#include <fmt/core.h>

#include "Base/zunNFSeException.h"
#include "Componente/zunCustomNFSe.h"
#include "platform/files/files.h"
#include "platform/files/shared_library.h"
#include "platform/text/text.h"
#include "trovisk/trovisk.h"

namespace nfse {
namespace {

// The first library that loads serves the whole process.
const platform::SharedLibrary& BibliotecaDeImpressao(std::string_view arquivo) {
  static const platform::SharedLibrary biblioteca(arquivo);
  return biblioteca;
}

std::string NomeExportado(std::string_view operacao) {
  for (const char* nome : {"Visualizar", "Imprimir", "Editar", "Exportar"}) {
    if (platform::EqualsIgnoreCase(nome, operacao)) return nome;
  }
  throw EzunException("Operação de impressão desconhecida: \"{}\"", operacao);
}

}  // namespace

void TzunCustomNFSe::ChamarBibliotecaImpressao(std::string_view biblioteca, std::string_view operacao,
                                               const std::string& dados) {
  if (biblioteca.empty()) throw EzunNFSeCheckParams("Driver de impressão não está configurado.");
  try {
    auto* executar = BibliotecaDeImpressao(biblioteca).Find<trovisk::Operacao>(NomeExportado(operacao));
    executar(linhas_impressao_.c_str(), dados.c_str());
  } catch (const trovisk::ECodeError& erro) {
    throw EzunException("Erro no RTM: {}", erro.what());
  } catch (const std::exception& erro) {
    throw EzunException(erro.what());
  }
}

void TzunCustomNFSe::PrepararImpressao() {
  std::string& modelo = configuracoes_impressao_.ArquivoRtm;
  if (modelo.empty()) {
    modelo = LocalizarArquivo(configuracoes_impressao_.ModoImpressao == smiRPS ? "ModeloRPS.rtm" : "ModeloNFSe.rtm",
                              TipoArquivo::kImpressao);
  }
  if (!platform::FileExists(modelo)) {
    throw EzunNFSeException("Arquivo de modelo de impressão \"{}\" não foi encontrado.", modelo);
  }
  IniciarLinhasImpressao();
  DefinirLinhaImpressao("DiretorioTemplates", DiretorioTemplatesDaCidade());
}

void TzunCustomNFSe::IniciarLinhasImpressao() {
  linhas_impressao_ = configuracoes_impressao_.TextoConfiguracao();
  DefinirLinhaImpressao("MappingFile", ObterArquivoMapping());
}

void TzunCustomNFSe::DefinirLinhaImpressao(std::string_view nome, std::string_view valor) {
  std::string linhas;
  for (const std::string& linha : platform::SplitLines(linhas_impressao_)) {
    if (!platform::EqualsIgnoreCase(linha.substr(0, linha.find('=')), nome)) linhas += linha + "\r\n";
  }
  if (!valor.empty()) linhas += fmt::format("{}={}\r\n", nome, platform::Join(platform::SplitLines(valor), " "));
  linhas_impressao_ = std::move(linhas);
}

std::string TzunCustomNFSe::DiretorioTemplatesDaCidade() const {
  return IncluirBarraFinal(platform::JoinPath(DiretorioTemplates(), Cidade()));
}

}  // namespace nfse

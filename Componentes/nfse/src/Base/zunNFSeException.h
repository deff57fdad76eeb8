// The component's exception tree. The class tells what kind of thing failed and the Portuguese message the details.
//
// Creating an exception of the EzunNFSeException branch appends a line to "nfse_exception.log"; the other branches
// write nothing. Each class takes a message, or an fmt format with its arguments:
//
//   throw EzunNFSeCheckParams("Parâmetro \"{}\" não possui valor", nome);
//
// A message that quotes the municipality is a Mensagem, which the exception keeps (Relato) beside what(), so that
// whoever shows or logs it masks the secrets in the municipality's words only.
#pragma once

#include <fmt/core.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Base/Segredos.h"
#include "Base/TextoFixo.h"

namespace nfse {

class EzunException : public std::runtime_error {
 public:
  explicit EzunException(const Mensagem& mensagem)
      : std::runtime_error(mensagem.Texto()), relato_(std::make_shared<const Mensagem>(mensagem)) {}

  template <class Primeiro, class... Outros>
  EzunException(fmt::format_string<Primeiro, Outros...> formato, Primeiro&& primeiro, Outros&&... outros)
      : EzunException(fmt::vformat(formato, fmt::make_format_args(primeiro, outros...))) {}

  // The message with the municipality's words known apart.
  const Mensagem& Relato() const { return *relato_; }

 protected:
  // Tells a parent's constructor that the object is of a descendant class, which logs under its own name.
  struct Descendente {};
  EzunException(Descendente, const Mensagem& mensagem) : EzunException(mensagem) {}

  static constexpr bool kGravaLog = false;

 private:
  std::shared_ptr<const Mensagem> relato_;  // Shared, so that copying an exception cannot throw.
};

// The message of any exception: Relato() for one of the tree, else its what() as the library's own words.
Mensagem RelatoDe(const std::exception& excecao);

// The folder of the error log, one for the whole process. Empty: the host executable's folder.
void DefinirDiretorioLogErro(std::string_view diretorio);

// Appends one line to the error log, with the secrets masked as for a person. Never throws: a log that cannot be
// written must not hide the failure.
void GravarLogErro(std::string_view classe, const Mensagem& mensagem) noexcept;

// An exception class named `kNome` below `Pai`.
template <TextoFixo kNome, class Pai, bool kAbreRamoComLog = false>
class Excecao : public Pai {
 public:
  explicit Excecao(const Mensagem& mensagem) : Pai(EzunException::Descendente{}, mensagem) { Registrar(mensagem); }

  template <class Primeiro, class... Outros>
  Excecao(fmt::format_string<Primeiro, Outros...> formato, Primeiro&& primeiro, Outros&&... outros)
      : Excecao(fmt::vformat(formato, fmt::make_format_args(primeiro, outros...))) {}

  // Writes the line that creating this exception would, for a failure that does not stop the operation.
  static void Registrar(const Mensagem& mensagem) {
    if (kGravaLog) GravarLogErro(kNome, mensagem);
  }

 protected:
  Excecao(EzunException::Descendente descendente, const Mensagem& mensagem) : Pai(descendente, mensagem) {}

  static constexpr bool kGravaLog = kAbreRamoComLog || Pai::kGravaLog;
};

using EzunNFSeException = Excecao<"EzunNFSeException", EzunException, true>;

using EzunNFSeAddressException = Excecao<"EzunNFSeAddressException", EzunNFSeException>;
using EzunNFSeCheckParams = Excecao<"EzunNFSeCheckParams", EzunNFSeException>;
using EzunNFSeCollectionException = Excecao<"EzunNFSeCollectionException", EzunNFSeException>;
using EzunNFSeComunicationServerErrorException = Excecao<"EzunNFSeComunicationServerErrorException", EzunNFSeException>;
using EzunNFSeDatasetException = Excecao<"EzunNFSeDatasetException", EzunNFSeException>;
using EzunNFSeEnvioAssincronoInexistente = Excecao<"EzunNFSeEnvioAssincronoInexistente", EzunNFSeException>;
using EzunNFSeEnvioSincronoInexistente = Excecao<"EzunNFSeEnvioSincronoInexistente", EzunNFSeException>;
using EzunNFSeFileNotFoundException = Excecao<"EzunNFSeFileNotFoundException", EzunNFSeException>;
using EzunNFSeImpressaoException = Excecao<"EzunNFSeImpressaoException", EzunNFSeException>;
using EzunNFSeInutilizarException = Excecao<"EzunNFSeInutilizarException", EzunNFSeException>;
using EzunNFSeLoadTemplateException = Excecao<"EzunNFSeLoadTemplateException", EzunNFSeException>;
using EzunNFSeLocaisIniException = Excecao<"EzunNFSeLocaisIniException", EzunNFSeException>;
using EzunNFSeMappingDatasetsException = Excecao<"EzunNFSeMappingDatasetsException", EzunNFSeException>;
using EzunNFSeOperacaoIndisponivelException = Excecao<"EzunNFSeOperacaoIndisponivelException", EzunNFSeException>;
using EzunNFSeProxyException = Excecao<"EzunNFSeProxyException", EzunNFSeException>;
using EzunNFSeSignatureException = Excecao<"EzunNFSeSignatureException", EzunNFSeException>;
using EzunNFSeUnknownException = Excecao<"EzunNFSeUnknownException", EzunNFSeException>;

using EzunNFSeUnavailableService = Excecao<"EzunNFSeUnavailableService", EzunNFSeCollectionException>;
using EzunNFSeXmlInvalidoServico = Excecao<"EzunNFSeXmlInvalidoServico", EzunNFSeCollectionException>;

// The data binding.
using EzunXSDException = Excecao<"EzunXSDException", EzunException>;
using EzunXSDEmptyParent = Excecao<"EzunXSDEmptyParent", EzunXSDException>;
using EzunXSDFileNotFound = Excecao<"EzunXSDFileNotFound", EzunXSDException>;
using EzunXSDStartNodeNotFound = Excecao<"EzunXSDStartNodeNotFound", EzunXSDException>;
using EzunXSDTx2EmptyParent = Excecao<"EzunXSDTx2EmptyParent", EzunXSDEmptyParent>;

// The configuration base.
using EzunCertStoreException = Excecao<"EzunCertStoreException", EzunException>;
using EzunConfigINIException = Excecao<"EzunConfigINIException", EzunException>;
using EzunLogException = Excecao<"EzunLogException", EzunException>;
using EzunSchemaValidationException = Excecao<"EzunSchemaValidationException", EzunException>;
using EzunTemplateNotFoundException = Excecao<"EzunTemplateNotFoundException", EzunException>;

// Returns for an exception of the tree, which the caller then rethrows; for any other, throws
// EzunNFSeUnknownException with its message.
void TratarExcecaoDesconhecida(const std::exception& excecao);

// Runs `corpo` so that whatever leaves it is of the tree.
template <class Corpo>
decltype(auto) NaFronteira(Corpo&& corpo) {
  try {
    return std::forward<Corpo>(corpo)();
  } catch (const std::exception& excecao) {
    TratarExcecaoDesconhecida(excecao);
    throw;
  }
}

// Runs `corpo` and raises any failure again as a `Classe`, with `prefixo` before its message.
template <class Classe, class Corpo>
decltype(auto) RelancarComo(Corpo&& corpo, std::string_view prefixo = "") {
  try {
    return std::forward<Corpo>(corpo)();
  } catch (const std::exception& excecao) {
    throw Classe(Mensagem(prefixo) + RelatoDe(excecao));
  }
}

}  // namespace nfse

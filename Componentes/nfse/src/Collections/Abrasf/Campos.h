// The small ABRASF commands that exchange nothing with the municipality.
#pragma once

#include <string>
#include <string_view>

#include "Componente/Comandos/zunCollectionItem.h"

namespace nfse {

// "RetornaChave": the key by which the host cancels the note "NumeroNFSe".
class TzunRetornaChaveAbrasf : public TzunCollectionItem {
 public:
  void Execute(TzunCustomNFSe&) override { DefinirResponse(ParamObrigatorio("NumeroNFSe")); }

 protected:
  void RegisterParams() override { Registrar({"NumeroNFSe"}); }
};

enum TzunCampoComum {
  cacNumeroRps,
  cacSerieRps,
  cacTipoRps,
  cacNumeroNFSe,
  cacCpfCnpjPrestador,
  cacCpfCnpjTomador,
  cacNomeTomador,
  cacQuantidadeRps,
  cacDataAutorizacao,
};

// "RetornaCampoComum": the field numbered "CampoComum" of the record numbered "Indice" (from 1) in "XML", or "<NULL>".
// Failures are EzunNFSeException.
class TzunRetornaCampoComumAbrasf : public TzunXMLItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override;

  // The XPath of a field, in which each "%d" stands for the index; empty when the provider has no such field.
  virtual std::string ComandoCampoComum(TzunCampoComum campo);
  // The names, separated by blanks, of the elements that hold one note.
  virtual std::string ElementosDaNota() { return "CompNfse"; }

  // The XPath of the elements with one of these names, separated by blanks; and of the %d-th of them in the whole
  // document, where one inside another does not count.
  static std::string Qualquer(std::string_view nomes);
  static std::string Enesimo(std::string_view nomes);
};

// "RetornaStringQuebraDeLinha": what stands for a line break in the provider's texts, unless the municipality's
// "LineBreak" says otherwise.
class TzunRetornaStringQuebraDeLinhaAbrasf : public TzunCollectionItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  virtual std::string RetornaQuebraDeLinhaPadrao() { return " "; }
};

// "ExtractEscapedContent": the message that "XML" carries as text.
class TzunExtractEscapedContentAbrasf : public TzunXMLItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;
};

}  // namespace nfse

// The ABRASF commands that turn a TX2 file into a batch, and the provider's hook for correcting an XML.
#pragma once

#include <string>
#include <string_view>

#include "Componente/Comandos/zunCollectionItem.h"

namespace nfse {

class TzunNFSeDataSet;

// "GerarXMLPorTX2": the XML of the file "ArquivoTX2".
class TzunGerarXMLPorTX2_Abrasf : public TzunCollectionItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"ArquivoTX2"}); }

  // Throws EzunNFSeException when the file is missing.
  virtual std::string LerParametroArquivoTX2();
  virtual std::string RetornaArquivoMapping(TzunCustomNFSe& nfse);
  virtual std::string RetornaSecaoConfiguracao() { return "XMLENVIO"; }
  // May adjust the records that were read.
  virtual void PrepararDatasetParaGeracaoDeXml(TzunNFSeDataSet&) {}
  virtual std::string GerarXml(TzunNFSeDataSet& dados);
  // Here: the TX2's LineDelimiter becomes the provider's line-break text.
  virtual std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml);
};

// "GerarXMLPorTX2_ViaProxy": the whole batch, with the Extras' "Delimitador" around each RPS.
class TzunGerarXMLPorTX2_ProxyNFSeAbrasf : public TzunGerarXMLPorTX2_Abrasf {
 protected:
  void RegisterParams() override { Registrar({"ArquivoTX2", "Extras"}); }
  std::string RetornaSecaoConfiguracao() override { return "ENVIAR"; }
  std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) override;

  virtual std::string ComandoNodeDelimitacao() { return "//Rps"; }
  virtual std::string RealizarDelimitacaoLoteRps(const std::string& xml);
};

// "CorrigirXml": runs on a batch before it is signed, and on every request, signed or not, before it is sent. So a
// correction must change nothing the second time.
class TzunCorrigeXmlAbrasf : public TzunXMLItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override { DefinirResponse(Corrigir(nfse, ParamObrigatorio("XML"))); }

 protected:
  virtual std::string Corrigir(TzunCustomNFSe&, const std::string& xml) { return xml; }
};

}  // namespace nfse

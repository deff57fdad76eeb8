/*
 * Turns a TX2 file into XML in fixed steps: configure the data set, load the file, let a subclass
 * adjust the records, generate, then correct the text. Subclasses change single steps through the
 * virtual methods, while Execute() keeps their order. The proxy variant reads another
 * configuration section and adds delimiters after the common corrections.
 */
#include "Collections/Abrasf/Geracao.h"

#include "Base/zunNFSeException.h"
#include "Componente/zunCustomNFSe.h"
#include "Dados/zunNFSeDataset.h"

namespace nfse {

void TzunGerarXMLPorTX2_Abrasf::Execute(TzunCustomNFSe& nfse) {
  const std::string arquivo = LerParametroArquivoTX2();
  TzunNFSeDataSet dados;
  dados.SetConfigSection(RetornaSecaoConfiguracao());
  dados.SetMappingFileName(RetornaArquivoMapping(nfse));
  // The section and the mapping file name are set beforehand, as they tell what is to be loaded
  // here.
  dados.CarregarConfiguracao();
  dados.CarregarArquivoTX2(arquivo);
  PrepararDatasetParaGeracaoDeXml(dados);
  DefinirResponse(TratarXmlGerado(nfse, GerarXml(dados)));
}

std::string TzunGerarXMLPorTX2_Abrasf::LerParametroArquivoTX2() {
  std::string arquivo = ParamObrigatorio("ArquivoTX2");
  if (!platform::FileExists(arquivo)) {
    throw EzunNFSeException("Arquivo TX2 não foi encontrado no caminho \"{}\"", arquivo);
  }
  return arquivo;
}

std::string TzunGerarXMLPorTX2_Abrasf::RetornaArquivoMapping(TzunCustomNFSe& nfse) {
  return nfse.ObterArquivoMapping();
}

std::string TzunGerarXMLPorTX2_Abrasf::GerarXml(TzunNFSeDataSet& dados) { return dados.ObterXml(); }

std::string TzunGerarXMLPorTX2_Abrasf::TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) {
  return platform::ReplaceAllIgnoreCase(xml, nfse.ConfiguracoesImpressao().LineDelimiter, nfse.QuebraDeLinha());
}

std::string TzunGerarXMLPorTX2_ProxyNFSeAbrasf::TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) {
  // A host that escapes the ampersands of its TX2 itself must not get them escaped twice.
  return platform::ReplaceAll(RealizarDelimitacaoLoteRps(TzunGerarXMLPorTX2_Abrasf::TratarXmlGerado(nfse, xml)),
                              "&amp;amp;", "&amp;");
}

std::string TzunGerarXMLPorTX2_ProxyNFSeAbrasf::RealizarDelimitacaoLoteRps(const std::string& xml) {
  const std::string delimitador = Extra("Delimitador");
  if (delimitador.empty()) return xml;
  // The parsed copy only supplies the tag names, prefixes included; the delimiters go into the
  // text, which need not be well formed afterwards.
  const TzunXPath lote(xml);
  const Node rps = lote.No(ComandoNodeDelimitacao());
  if (!rps) return xml;
  const std::string abertura = "<" + rps.QualifiedName();
  const std::string fechamento = "</" + rps.Parent().QualifiedName();
  // With the delimiter "|", "<ListaRps><Rps>1</Rps><Rps>2</Rps></ListaRps>" becomes
  // "<ListaRps>|<Rps>1</Rps>|<Rps>2</Rps>|</ListaRps>". The tags are searched without their
  // closing bracket so that attributes do not prevent a match.
  return platform::ReplaceFirst(platform::ReplaceAll(xml, abertura, delimitador + abertura), fechamento,
                                delimitador + fechamento);
}

}  // namespace nfse

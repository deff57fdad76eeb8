// The NFSe component as its commands see it: the current municipality's settings, its templates and schemas, the
// web-service call, template signing and printing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Preencher.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Impressao/ConfiguracoesImpressao.h"
#include "Componente/zunNFSeGov.h"

namespace nfse {

class TzunCollectionItem;
class TzunPrintNfseDatasets;

class TzunCustomNFSe : public TzunNFSeGov {
 public:
  ~TzunCustomNFSe() override;

  // ---- Settings

  static std::string Versao() { return "7.7.37.53672"; }
  const std::string& InscricaoMunicipal() const { return inscricao_municipal_; }
  void SetInscricaoMunicipal(std::string_view inscricao) { inscricao_municipal_ = inscricao; }
  bool RemoverAcentos() const { return remover_acentos_; }
  void SetRemoverAcentos(bool remover) { remover_acentos_ = remover; }
  const std::string& MappingFileName() const { return mapping_file_name_; }
  void SetMappingFileName(std::string_view arquivo) { mapping_file_name_ = arquivo; }
  std::string ArquivoLocais() const { return ResolverCaminhoExecutavel(arquivo_locais_); }
  void SetArquivoLocais(std::string_view arquivo) { arquivo_locais_ = arquivo; }
  // The folder of the pointer files, one for the whole process.
  static std::string DiretorioXmlImpressao();
  static void SetDiretorioXmlImpressao(std::string_view diretorio);

  TConfiguracoesWebService& ConfiguracoesWebService() { return configuracoes_web_service_; }
  TConfiguracoesImpressao& ConfiguracoesImpressao() { return configuracoes_impressao_; }

  // Reads the municipality's settings again from "nfseLocais.ini" and the servers file, and declares for the thread
  // the elements that carry its provider's messages (DeclararPortadoresDeMensagens).
  void CarregarConfiguracoesCidade();
  // A key of the municipality's section of "nfseLocais.ini", as last read.
  std::optional<std::string> ConfiguracaoDaCidade(std::string_view chave) const;

  // ---- Commands

  // The current provider's command of that alias, after CarregarConfiguracoesCidade(). It keeps its parameters from
  // run to run, and lives until the provider changes. Throws EzunNFSeException.
  virtual TzunCollectionItem& ObterComando(std::string_view alias) = 0;
  // Prepares the certificate, runs the command and returns its Response(). Throws only EzunException.
  virtual std::string ExecutarComando(std::string_view alias) = 0;
  // The XML as the provider's "CorrigirXml" command leaves it.
  std::string CorrigirXml(std::string_view xml);
  // What the provider's "RetornaStringQuebraDeLinha" answers. Neither needs the certificate.
  std::string QuebraDeLinha();

  // ---- Templates and schemas, sought in the municipality's folder, the provider's, then the common one

  // Throws EzunNFSeFileNotFoundException.
  std::string LocalizarArquivo(std::string_view arquivo, TipoArquivo tipo);
  std::string ObterArquivoMapping() { return LocalizarArquivo(mapping_file_name_, TipoArquivo::kEsquema); }
  // Throws EzunNFSeLoadTemplateException.
  std::string CarregarTemplate(std::string_view arquivo) override;
  std::string CarregarTemplateAssinatura() { return CarregarTemplate("signature_info.xml"); }

  // The template, loaded and compacted, with the values in its places as Preencher() puts them.
  template <class... Valores>
  Fragmento PreencherTemplate(std::string_view arquivo, const Valores&... valores) {
    return PreencherModelo(arquivo, CompactarXml(CarregarTemplate(arquivo)), {valores...});
  }

  // ---- The exchange

  // The body inside "envelope_soap.xml".
  std::string MontarEnvelope(const std::string& corpo);
  // The scheme that a service's address written without one takes: that of ConexaoSegura(), or https for a transport
  // that sends nothing else.
  enum class SemEsquema { kConformeConexaoSegura, kHttps };
  // The whole address, scheme included, to which the request goes, which the transport is then given as it is. Every
  // request asks for it, and this is where each request without TLS is announced through OnAviso. Throws
  // EzunNFSeAddressException.
  std::string UrlServicoAvisandoSemTls(Operacao operacao, std::string_view nome_servico,
                                       SemEsquema sem_esquema = SemEsquema::kConformeConexaoSegura);
  // Posts the envelope once and returns the answer, a SOAP fault too. The two names serve Operacao::kPropria. Throws
  // EzunNFSeComunicationServerErrorException.
  std::string ChamarServico(Operacao operacao, const std::string& envelope, std::string_view nome_servico,
                            std::string_view soap_action);
  // The file that holds the name of the request log in which the RPS of this key was sent.
  static std::string ArquivoPonteiro(std::string_view chave);

  // ---- Template signing: the XML holds an empty Signature that says what is signed and where the signature goes.
  // Failures are EzunNFSeSignatureException.

  // "signature_info.xml" filled with the signature's Id and the reference's URI.
  Fragmento MontarModeloAssinatura(std::string_view id_assinatura, std::string_view uri);
  // Signs by the XML's only Signature, or by the one with that Id.
  void AssinarComModelo(std::string& xml, std::string_view id_assinatura = "");
  // Signs a parsed document in place, by one of its Signature elements. Given the element that the template refers to,
  // it does not search the document.
  void AssinarComModelo(Node modelo, Node elemento = {});

  // ---- The RPS of a batch. Failures are EzunNFSeException.

  // The texts of the RPS's identification, run together.
  static std::string GerarIdRps(Node inf_rps);
  // The Ids of a batch's RPS in document order; `xpath` selects them where the default does not.
  static std::vector<std::string> ListarIdsRps(const TzunXPath& lote, std::string_view xpath = "");
  static int ContarRpsListaRps(std::string_view xml);
  // A ListaRps with each RPS given its Id, wrapped in "Rps.xml" and signed as the settings ask.
  std::string PrepararListaRps(std::string_view lista_rps);
  // Its two halves, for a list that is to be signed only once it stands in its batch, among the batch's namespaces.
  Fragmento MontarListaRps(std::string_view lista_rps);
  void AssinarListaRps(Node lista_rps);
  // How many RPS the last list had.
  int QuantidadeRPS() const { return quantidade_rps_; }

  // ---- Validation before sending, which does nothing unless ValidarEsquemaAntesEnvio() is on

  // Against the schema that the mapping file names for "Enviar", or for another command. Returns the XML.
  std::string ValidarXmlEnviar(const std::string& xml);
  void ValidarXml(const std::string& xml, std::string_view comando);
  // Against a schema file of the municipality or its provider. Throws EzunException: `mensagem`, then the first error.
  void ValidarComEsquema(std::string_view xml, std::string_view arquivo_xsd,
                         std::string_view mensagem = kErrosDeEsquema);

  // ---- Printing. TzunNfsePrint prepares the data and the settings, and is the usual way in.

  void Imprimir(const std::string& dados) { ChamarBibliotecaImpressao(kBibliotecaImpressao, "Imprimir", dados); }
  void Visualizar(const std::string& dados) { ChamarBibliotecaImpressao(kBibliotecaImpressao, "Visualizar", dados); }
  void Editar(const std::string& dados) { ChamarBibliotecaImpressao(kBibliotecaImpressao, "Editar", dados); }
  void Exportar(const std::string& dados) { ChamarBibliotecaImpressao(kBibliotecaImpressao, "Exportar", dados); }
  // Hands the settings lines and the data XML to an export of the library, which is loaded once for the whole process.
  // Throws EzunException.
  void ChamarBibliotecaImpressao(std::string_view biblioteca, std::string_view operacao, const std::string& dados);
  // Makes the settings lines for a direct call of the operations above. Throws EzunNFSeException without a layout.
  void PrepararImpressao();
  // The settings lines: start them afresh from ConfiguracoesImpressao(), and set one (an empty value removes it).
  void IniciarLinhasImpressao();
  void DefinirLinhaImpressao(std::string_view nome, std::string_view valor);
  std::string DiretorioTemplatesDaCidade() const;
  TzunPrintNfseDatasets& DatasetsImpressao() { return *datasets_impressao_; }

 protected:
  TzunCustomNFSe();

  void LerConfiguracoes() override;
  void GravarConfiguracoes() override;
  // The municipality's folder when it holds a schema, else the provider's, else the common one.
  std::string DiretorioEsquemasEmUso() override;

 private:
  std::optional<std::vector<std::string>> PortadoresDoMapa() const;
  static constexpr std::string_view kBibliotecaImpressao = "Trovisk.dll";

  std::string ObterEsquemaDoComando(std::string_view comando);

  std::string inscricao_municipal_;
  bool remover_acentos_ = true;
  std::string mapping_file_name_ = "Mapping.txt";
  std::string arquivo_locais_ = "nfseLocais.ini";
  platform::IniCache locais_ini_;
  TConfiguracoesWebService configuracoes_web_service_;
  TConfiguracoesImpressao configuracoes_impressao_;
  std::string linhas_impressao_;
  std::unique_ptr<TzunPrintNfseDatasets> datasets_impressao_;
  int quantidade_rps_ = 0;
};

// The IBGE code of the component's municipality; empty without one.
std::string CodigoIBGECidade(const TzunCustomNFSe& nfse);

// Whether a root element, named in any case, opens a message that carries RPS; or one of complementary data.
bool RaizDeLoteRps(Node raiz);
bool RaizDeDadosComplementares(Node raiz);

// The XPath of the "Id" or "id" attribute of every element of that name.
std::string ComandoIdsDe(std::string_view elemento);

}  // namespace nfse

#include "Componente/Impressao/NfsePrint.h"

#include <fmt/core.h>

#include <optional>

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "Componente/Impressao/RegisterXml.h"
#include "Componente/Impressao/zunMappingDataset.h"
#include "Componente/zunCustomNFSe.h"
#include "brunex/zunBrunexUtils.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

constexpr std::string_view kRpsInvalido = "XML do RPS é inválido.";

std::string LerTextoOuArquivo(const std::string& texto) {
  std::string xml = !platform::Contains(texto, "<") && platform::FileExists(texto) ? platform::ReadText(texto) : texto;
  for (const char* quebra : {"&lt;br /&gt;", "&lt;/br&gt;"}) xml = platform::ReplaceAllIgnoreCase(xml, quebra, "\n");
  return xml;
}

// Municipalities leave "<br>" and "&" unescaped in their notes.
std::optional<std::string> XmlLegivel(const std::string& texto) {
  std::string xml = EscaparEComercialSolto(TrocarBrPorQuebra(ObterConteudoEscapado(texto)));
  if (!XmlBemFormado(xml)) return std::nullopt;
  return xml;
}

// Descriptions get plain line feeds, and files their full path, since the library knows no host folder.
std::string PrepararDados(const std::string& xml) {
  const TzunXPath dados(xml);
  for (const char* nome : {"Discriminacao", "DiscServ", "Descricao"}) {
    const auto descricoes = dados.NoRaiz().Descendants(nome);
    for (const Node no : descricoes) no.SetText(TzunBrunexUtils::ConverterDescricao(no.Text()));
    if (!descricoes.empty()) break;
  }
  for (const char* nome : {"BrasaoMunicipio", "LogotipoEmitente", "ArquivoMunicipios"}) {
    if (const Node no = dados.NoRaiz().Child("Config").Descendant(nome)) no.SetText(ResolverCaminho(no.Text()));
  }
  return dados.ObterXml();
}

}  // namespace

void TzunNfsePrint::CarregarXml(const std::string& xml, const std::string& xml_rps) {
  TzunPrintNfseDatasets& datasets = nfse_.DatasetsImpressao();
  handlers_.Clear();
  datasets.Limpar();
  if (xml.empty() && xml_rps.empty()) EzunNFSeCheckParams::Registrar("Xml não possui valor");

  // Comes first because it reads the municipality's settings, on which the mapping file depends.
  TzunCollectionItem& gerar_register_xml = nfse_.ObterComando("GerarRegisterXml");
  const std::string modo(NomeModoImpressao(nfse_.ConfiguracoesImpressao().ModoImpressao));
  datasets.OnBeforeCreateNewDataSet = [](TZunXSDClientDataSet& dataset) {
    for (IzunXSDField* campo : dataset.XsdFields()) campo->SetSize(0);
    // Whatever the provider's mapping, a note says whether its RPS was found.
    if (dataset.Name() == "DadosNFSe" && !dataset.FindField(kRpsDesconhecido)) {
      dataset.NewField<TzunXSDStringField>(std::string(kRpsDesconhecido), 0).XPath = {"/" +
                                                                                      std::string(kRpsDesconhecido)};
    }
  };
  datasets.MappingFileName = nfse_.ObterArquivoMapping();
  datasets.CriarDatasetsImpressao("Dados" + modo);
  datasets.CriarDatasetsImpressao("Config");

  const std::string texto = LerTextoOuArquivo(xml);
  const auto nota = XmlLegivel(texto);
  if (!nota) EzunNFSeXmlInvalidoServico::Registrar(modo == "NFSe" ? "XML da NFSe é inválido." : kRpsInvalido);
  const auto rps = xml_rps.empty() ? "" : XmlLegivel(LerTextoOuArquivo(xml_rps));
  if (!rps) EzunNFSeXmlInvalidoServico::Registrar(kRpsInvalido);

  NaFronteira([&] {
    ultimo_register_xml_ =
        gerar_register_xml.Executar(nfse_, {{"XML", nota.value_or(texto)}, {"RpsLogEnvio", rps.value_or("")}});
    datasets.CarregarXml(ultimo_register_xml_);
  });
  PreencherConfig();
  ultimo_xml_de_dados_ = datasets.ObterXml();
}

bool TzunNfsePrint::SemRps() const {
  return platform::Contains(ultimo_register_xml_, fmt::format("<{}>", kRpsDesconhecido));
}

void TzunNfsePrint::PreencherConfig() {
  DefinirConfiguracao("ModoImpressao", std::to_string(nfse_.ConfiguracoesImpressao().ModoImpressao));
  DefinirConfiguracao("DiretorioTemplates", nfse_.DiretorioTemplatesDaCidade());
  DefinirConfiguracao("SecretariaResponsavel", "Secretaria Municipal de Fazenda");
  DefinirConfiguracao("SubtituloNFSe", "NOTA FISCAL ELETRÔNICA DE SERVIÇO - NFS-e");
  DefinirConfiguracao("SubtituloRPS", "RECIBO PROVISÓRIO DE SERVIÇO - RPS");
  DefinirConfiguracao("NomeCidade", nfse_.Cidade());
  DefinirConfiguracao("CodigoCidade", CodigoIBGECidade(nfse_));
  DefinirConfiguracao("NomePadrao", nfse_.ConfiguracoesWebService().CollectionName);
}

void TzunNfsePrint::EditarDados() { nfse_.DatasetsImpressao().PrimeiroDataset().Edit(); }
void TzunNfsePrint::GravarDados() { nfse_.DatasetsImpressao().PrimeiroDataset().Post(); }
void TzunNfsePrint::Primeiro() { nfse_.DatasetsImpressao().PrimeiroDataset().First(); }

platform::Field* TzunNfsePrint::ProcurarCampo(std::string_view nome) const {
  for (const auto& dataset : nfse_.DatasetsImpressao().Datasets()) {
    if (platform::Field* campo = dataset->FindField(nome)) return campo;
  }
  return nullptr;
}

platform::Field& TzunNfsePrint::Campo(std::string_view nome) const {
  platform::Field* campo = ProcurarCampo(nome);
  if (!campo) throw EzunNFSeException("Campo \"{}\" não encontrado", nome);
  return *campo;
}

void TzunNfsePrint::DefinirConfiguracao(std::string_view nome, std::string_view valor) {
  TZunXSDClientDataSet* config = nfse_.DatasetsImpressao().Datasets().FindByName("Config");
  if (!config) throw EzunNFSeImpressaoException("Dataset de configurações de impressão não foi criado");
  platform::Field* campo = config->FindField(nome);
  if (!campo) return;
  config->Edit();
  campo->SetAsString(valor);
  config->Post();
}

TzunXsdClientDatasetHandler& TzunNfsePrint::ObterDataset(std::string_view nome) {
  TZunXSDClientDataSet* dataset = nfse_.DatasetsImpressao().Datasets().FindByName(nome);
  if (!dataset) throw EzunXSDException("DataSet {} não foi encontrado", nome);
  return handlers_.HandlerFor(*dataset);
}

void TzunNfsePrint::Executar(AcaoImpressao acao, const std::string& xml, const std::string& modelo,
                             const std::string& arquivo_saida, const std::string& impressora) {
  if (!xml.empty()) CarregarXml(xml);

  nfse_.ConfiguracoesImpressao().ArquivoRtm = nfse_.LocalizarArquivo(kModeloPadrao, TipoArquivo::kImpressao);
  nfse_.IniciarLinhasImpressao();
  if (ExisteCampo("DebugMode") && Ligado(Campo("DebugMode").AsString()))
    nfse_.DefinirLinhaImpressao("DebugMode", "true");
  const std::string& escolhido = platform::IsBlank(modelo) ? NomeArquivoRTM : modelo;
  if (!platform::IsBlank(escolhido) && escolhido != kModeloPadrao) {
    nfse_.DefinirLinhaImpressao("ArquivoRtm", nfse_.LocalizarArquivo(escolhido, TipoArquivo::kImpressao));
  }

  const std::string saida = platform::ResolveOutputPath(arquivo_saida.empty() ? NomeArquivoPDF : arquivo_saida);
  if (platform::FileInUse(saida)) {
    throw EzunNFSeImpressaoException(
        "A ação não pode ser concluída porque o arquivo \"{}\" encontra-se em uso. Feche o arquivo e tente novamente",
        saida);
  }
  nfse_.DefinirLinhaImpressao("SalvarComo", saida);
  nfse_.DefinirLinhaImpressao("Impressora", impressora.empty() ? NomeImpressora : impressora);

  ultimo_xml_de_dados_ = nfse_.DatasetsImpressao().ObterXml();
  const std::string dados = PrepararDados(TzunBrunexUtils::NormalizarTexto(ultimo_xml_de_dados_));
  switch (acao) {
    case AcaoImpressao::kImprimir:
      return nfse_.Imprimir(dados);
    case AcaoImpressao::kVisualizar:
      return nfse_.Visualizar(dados);
    case AcaoImpressao::kExportar:
      return nfse_.Exportar(dados);
    case AcaoImpressao::kEditar:
      return nfse_.Editar(dados);
  }
}

void TzunNfsePrint::Exportar(const std::string& xml, const std::string& modelo, const std::string& arquivo_saida,
                             int formato) {
  nfse_.ConfiguracoesImpressao().FormatoExportacao = formato;
  Executar(AcaoImpressao::kExportar, xml, modelo, arquivo_saida);
}

}  // namespace nfse

/*
 * Turns the XML of a note or an RPS into print data and has it printed, previewed, exported or
 * edited. CarregarXml fills the datasets from the register XML, fields may then be changed between
 * EditarDados and GravarDados, and Executar writes the datasets out again and passes the text on.
 * The datasets belong to the component behind nfse_, so each load replaces the data of the one
 * before.
 */
#include "Componente/Impressao/NfsePrint.h"

#include <fmt/core.h>

#include <algorithm>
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

// The values that a note without its RPS may leave unknown. Each has a field "Desconhecido" + its name, set where
// the provider's model has the value and neither the note nor its RPS gives it; a value that the model does not have
// prints as it would with the RPS.
constexpr std::string_view kTalvezDesconhecidos[] = {
    "CpfCnpjTomador", "ValorDeducoes", "DescontoIncondicionado", "BaseCalculo", "ValorPis",     "ValorCofins",
    "ValorInss",      "ValorIr",       "OutrasRetencoes",        "ValorCsll",   "ValorLiquido", "DescontoCondicionado"};

// The flag for BaseCalculo, for example, is DesconhecidoBaseCalculo.
std::string Desconhecido(std::string_view nome) { return fmt::format("Desconhecido{}", nome); }

// Marks, in each record whose RPS was not found, what is unknown; a record in which nothing is loses its mark.
// Returns whether any record has something unknown.
bool MarcarDesconhecidos(TZunXSDClientDataSet& dados) {
  bool algum = false;
  for (dados.First(); !dados.Eof(); dados.Next()) {
    platform::Field* sem_rps = dados.FindField(kRpsDesconhecido);
    // No mark means that the RPS was found, or that this dataset does not track it; either way the
    // record stays untouched.
    if (!sem_rps || sem_rps->AsString().empty()) continue;
    dados.Edit();
    bool neste = false;
    for (const std::string_view nome : kTalvezDesconhecidos) {
      const auto campo = std::ranges::find_if(dados.XsdFields(), [&](IzunXSDField* f) { return f->Name() == nome; });
      // Three cases need no flag: the dataset lacks the field, the provider's mapping gives it no
      // path, or it has a value.
      if (campo == dados.XsdFields().end() || (*campo)->XPath.empty() || !(*campo)->AsString().empty()) continue;
      dados.FindField(Desconhecido(nome))->SetAsString("1");
      neste = true;
    }
    if (!neste) sem_rps->SetAsString("");
    dados.Post();
    algum = algum || neste;
  }
  return algum;
}

// Only text without "<" is tried as a file name. When no such file exists it is returned as it is,
// which lets wholly escaped XML through to XmlLegivel.
std::string LerTextoOuArquivo(const std::string& texto) {
  std::string xml = !platform::Contains(texto, "<") && platform::FileExists(texto) ? platform::ReadText(texto) : texto;
  for (const char* quebra : {"&lt;br /&gt;", "&lt;/br&gt;"}) xml = platform::ReplaceAllIgnoreCase(xml, quebra, "\n");
  return xml;
}

// Municipalities leave "<br>" and "&" unescaped in their notes.
std::optional<std::string> XmlLegivel(const std::string& texto) {
  // Works from the inside out: the message is unescaped first, because only then do its "<br>" and
  // loose "&" appear, and they must be gone before the check for well-formed XML.
  std::string xml = EscaparEComercialSolto(TrocarBrPorQuebra(ObterConteudoEscapado(texto)));
  if (!XmlBemFormado(xml)) return std::nullopt;
  return xml;
}

// Descriptions get plain line feeds, and files their full path, since the library knows no host folder.
std::string PrepararDados(const std::string& xml) {
  // The changes are made on a parsed copy, so the datasets and ultimo_xml_de_dados_ keep their own
  // text.
  const TzunXPath dados(xml);
  for (const char* nome : {"Discriminacao", "DiscServ", "Descricao"}) {
    const auto descricoes = dados.NoRaiz().Descendants(nome);
    for (const Node no : descricoes) no.SetText(TzunBrunexUtils::ConverterDescricao(no.Text()));
    // The first name that occurs at all is taken for the description, and the names after it are
    // left alone.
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
  // The handlers were made for datasets that Limpar is about to discard, so they go first.
  handlers_.Clear();
  datasets.Limpar();
  if (xml.empty() && xml_rps.empty()) EzunNFSeCheckParams::Registrar("Xml não possui valor");

  // Comes first because it reads the municipality's settings, on which the mapping file depends.
  TzunCollectionItem& gerar_register_xml = nfse_.ObterComando("GerarRegisterXml");
  const std::string modo(NomeModoImpressao(nfse_.ConfiguracoesImpressao().ModoImpressao));
  // Must be set before the CriarDatasetsImpressao calls below, during which it adds the extra
  // fields.
  datasets.OnBeforeCreateNewDataSet = [](TZunXSDClientDataSet& dataset) {
    for (IzunXSDField* campo : dataset.XsdFields()) campo->SetSize(0);
    // Whatever the provider's mapping, a note says whether its RPS was found.
    if (dataset.Name() == "DadosNFSe" && !dataset.FindField(kRpsDesconhecido)) {
      dataset.NewField<TzunXSDStringField>(std::string(kRpsDesconhecido), 0).XPath = {"/" +
                                                                                      std::string(kRpsDesconhecido)};
      // These flags get no path, so loading leaves them empty and MarcarDesconhecidos alone fills
      // them.
      for (const std::string_view nome : kTalvezDesconhecidos)
        dataset.NewField<TzunXSDStringField>(Desconhecido(nome), 0);
    }
  };
  datasets.MappingFileName = nfse_.ObterArquivoMapping();
  // smiRPS and printRPS give "DadosRPS", the other two modes "DadosNFSe".
  datasets.CriarDatasetsImpressao("Dados" + modo);
  datasets.CriarDatasetsImpressao("Config");

  const std::string texto = LerTextoOuArquivo(xml);
  const auto nota = XmlLegivel(texto);
  if (!nota) EzunNFSeXmlInvalidoServico::Registrar(modo == "NFSe" ? "XML da NFSe é inválido." : kRpsInvalido);
  // An RPS that was not given is an empty text and no error. Only one that was given and cannot be
  // read leaves `rps` without a value.
  const auto rps = xml_rps.empty() ? "" : XmlLegivel(LerTextoOuArquivo(xml_rps));
  if (!rps) EzunNFSeXmlInvalidoServico::Registrar(kRpsInvalido);

  NaFronteira([&] {
    // Stored before the datasets load it, so the register XML can still be inspected when that
    // load throws.
    ultimo_register_xml_ =
        gerar_register_xml.Executar(nfse_, {{"XML", nota.value_or(texto)}, {"RpsLogEnvio", rps.value_or("")}});
    datasets.CarregarXml(ultimo_register_xml_);
  });
  TZunXSDClientDataSet& dados = datasets.PrimeiroDataset();
  // For an RPS the name test fails first, so nothing is marked and sem_rps_ is false.
  sem_rps_ = dados.Name() == "DadosNFSe" && MarcarDesconhecidos(dados);
  // MarcarDesconhecidos leaves the cursor behind the last record.
  dados.First();
  PreencherConfig();
  // Comes after PreencherConfig so that the text includes the configuration.
  ultimo_xml_de_dados_ = datasets.ObterXml();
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

// Looks through the datasets in their order, so of two fields with the same name the earlier
// dataset's is found. Campo does the same search but throws where this returns null.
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
  // The provider's mapping decides which settings exist, so a setting without a field is passed
  // over. A missing Config dataset, by contrast, is an error, since CarregarXml creates it.
  if (!campo) return;
  config->Edit();
  campo->SetAsString(valor);
  config->Post();
}

// The handler stays in handlers_, which CarregarXml clears, so a reference to it must not be kept
// across a load.
TzunXsdClientDatasetHandler& TzunNfsePrint::ObterDataset(std::string_view nome) {
  TZunXSDClientDataSet* dataset = nfse_.DatasetsImpressao().Datasets().FindByName(nome);
  if (!dataset) throw EzunXSDException("DataSet {} não foi encontrado", nome);
  return handlers_.HandlerFor(*dataset);
}

void TzunNfsePrint::Executar(AcaoImpressao acao, const std::string& xml, const std::string& modelo,
                             const std::string& arquivo_saida, const std::string& impressora) {
  // An empty `xml` uses what is loaded already, with any changes made to its fields.
  if (!xml.empty()) CarregarXml(xml);

  // The setting gets the standard layout on every call; a different one is added below as a print
  // line of its own.
  nfse_.ConfiguracoesImpressao().ArquivoRtm = nfse_.LocalizarArquivo(kModeloPadrao, TipoArquivo::kImpressao);
  // Starts the lines afresh, so it has to precede every DefinirLinhaImpressao of this call.
  nfse_.IniciarLinhasImpressao();
  if (ExisteCampo("DebugMode") && Ligado(Campo("DebugMode").AsString()))
    nfse_.DefinirLinhaImpressao("DebugMode", "true");
  // The argument wins over the NomeArquivoRTM property. When both are blank, no line is added and
  // the standard layout stands.
  const std::string& escolhido = platform::IsBlank(modelo) ? NomeArquivoRTM : modelo;
  if (!platform::IsBlank(escolhido) && escolhido != kModeloPadrao) {
    nfse_.DefinirLinhaImpressao("ArquivoRtm", nfse_.LocalizarArquivo(escolhido, TipoArquivo::kImpressao));
  }

  const std::string saida = platform::ResolveOutputPath(arquivo_saida.empty() ? NomeArquivoPDF : arquivo_saida);
  // Tested for all four actions, before any data reaches the library.
  if (platform::FileInUse(saida)) {
    throw EzunNFSeImpressaoException(
        "A ação não pode ser concluída porque o arquivo \"{}\" encontra-se em uso. Feche o arquivo e tente novamente",
        saida);
  }
  nfse_.DefinirLinhaImpressao("SalvarComo", saida);
  nfse_.DefinirLinhaImpressao("Impressora", impressora.empty() ? NomeImpressora : impressora);

  // Read again because fields may have changed since CarregarXml took its copy.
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
  // Executar has no parameter for the format, so it travels through the settings, where it remains
  // after the call.
  nfse_.ConfiguracoesImpressao().FormatoExportacao = formato;
  Executar(AcaoImpressao::kExportar, xml, modelo, arquivo_saida);
}

}  // namespace nfse

#include "Componente/Impressao/zunMappingDataset.h"

#include <fmt/core.h>

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Impressao/Caminho.h"
#include "Componente/Impressao/RegisterXml.h"
#include "Componente/Impressao/RpsEnviados.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::EqualsIgnoreCase;

constexpr size_t kTamanhoPadrao = 255;
constexpr size_t kMaximoDeNiveis = 16;
constexpr std::string_view kOutrasInformacoes = "OutrasInformacoes";

bool TemCaminho(std::string_view valor) { return valor.starts_with('/') || valor.starts_with('='); }
bool LigaDetalhe(std::string_view valor) { return valor.starts_with('/') && valor.ends_with("[]"); }

size_t TamanhoDoCampo(const std::string& nome, const std::string& valor) {
  if (EqualsIgnoreCase(nome, kOutrasInformacoes)) return 2000;
  const size_t abre = valor.find('[');
  if (TemCaminho(valor) || abre == valor.npos) return kTamanhoPadrao;
  const auto tamanho = platform::ParseInt(valor.substr(abre + 1, valor.find(']') - abre - 1));
  return tamanho && *tamanho > 0 ? static_cast<size_t>(*tamanho) : kTamanhoPadrao;
}

void Gravar(IzunXSDField& campo, std::string valor) {
  // Municipalities escape the addresses in this field twice.
  if (EqualsIgnoreCase(campo.Name(), kOutrasInformacoes)) valor = platform::ReplaceAll(valor, "&amp;", "&");
  if (campo.Size() > 0) campo.SetSize(std::max(campo.Size(), platform::Length(valor)));
  campo.SetAsString(valor);
}

Node LocalizarInfRps(IndiceDeRps& indice, const ChaveRps& chave) {
  const std::string log = LerArquivoPonteiro(chave);
  if (log.empty()) {
    throw EzunNFSeMappingDatasetsException("Não foi encontrado o arquivo-ponteiro para a NFSe com a chave \"{}\"",
                                           platform::Join(chave, "_"));
  }
  indice.AbrirArquivo(log, {"//Rps/InfRps", ChaveAbrasf});
  const Node rps = indice.Localizar(chave);
  if (!rps) throw EzunNFSeMappingDatasetsException("Não foi possível encontrar o RPS no arquivo de log");
  return rps;
}

}  // namespace

std::string TzunMappingDatasets::XPathRegistro() { return fmt::format("/{}[]", NomeElementoRegistro()); }

void TzunMappingDatasets::CriarDatasetsImpressao(const std::string& nome) {
  CriarDataset(MappingFileName, nome, nullptr, 0);
}

TZunXSDClientDataSet& TzunMappingDatasets::PrimeiroDataset() const {
  if (datasets_.Count() == 0) throw EzunNFSeMappingDatasetsException("Datasets ainda não foram gerados");
  return datasets_.Items(0);
}

void TzunMappingDatasets::Limpar() {
  datasets_.Clear();
  log_.clear();
  DebugMode = false;
  MappingFileName.clear();
}

// `arquivo` becomes the file that the section was read from.
TzunMappingDatasets::Secao TzunMappingDatasets::LerSecaoMapping(std::string& arquivo, const std::string& nome,
                                                                size_t desvios) {
  thread_local platform::IniCache cache;
  const platform::IniFile& mapping = cache.Read(arquivo);  // Only until this function calls itself.
  if (!mapping.HasSection("PrintXml_" + nome) || desvios > kMaximoDeNiveis) {
    throw EzunNFSeMappingDatasetsException("Dataset de Impressão \"{}\" não configurado no Mapping:\r{}", nome,
                                           arquivo);
  }
  const Secao linhas = mapping.Entries("PrintXml_" + nome);
  if (!linhas.empty() && EqualsIgnoreCase(linhas[0].name, "FILE")) {
    const std::string& destino = linhas[0].value;
    arquivo = destino.starts_with('/') ? destino : platform::FolderOf(platform::ResolvePath(arquivo)) + destino;
    return LerSecaoMapping(arquivo, nome, desvios + 1);
  }

  Secao secao;
  if (const std::string pai = mapping.ReadString("PrintXml_" + nome, "HERDA"); !pai.empty()) {
    secao = LerSecaoMapping(arquivo, pai, desvios + 1);
  }
  for (const auto& linha : linhas) {
    if (EqualsIgnoreCase(linha.name, "HERDA")) continue;
    std::erase_if(secao, [&](const auto& herdada) { return EqualsIgnoreCase(herdada.name, linha.name); });
    secao.push_back(linha);
  }
  return secao;
}

void TzunMappingDatasets::CriarDataset(std::string arquivo, const std::string& nome, TZunXSDClientDataSet* mestre,
                                       size_t nivel) {
  if (datasets_.FindByName(nome)) {
    throw EzunNFSeMappingDatasetsException("Dataset de Impressão \"{}\" já foi criado", nome);
  }
  const Secao secao = LerSecaoMapping(arquivo, nome);
  TZunXSDClientDataSet& dataset = datasets_.Add(nome);
  dataset.XPath = fmt::format("{}/{}{}", mestre ? mestre->XPath : "", nome, XPathRegistro());
  RegistrarLog(nivel, "NOVO DATASET - nome: " + nome);
  const auto criado = [&](IzunXSDField& campo, size_t tamanho) -> IzunXSDField& {
    campo.SetVisible(campo.HoldsValue());
    if (DebugMode) RegistrarLog(nivel, fmt::format("Create Field - nome: {}, tamanho: {}", campo.Name(), tamanho));
    return campo;
  };

  criado(dataset.NewField<TZunHandleField>("HANDLE", dataset), kTamanhoPadrao);
  if (mestre) {
    const auto& ligacao =
        criado(dataset.NewField<TZunHandleField>("HANDLE_" + mestre->Name(), *mestre), kTamanhoPadrao);
    dataset.SetMaster(*mestre, "HANDLE", ligacao.Name());
  }
  for (const auto& [campo, valor] : secao) {
    if (LigaDetalhe(valor)) {
      criado(dataset.NewField<TZunFieldLink>(campo), kTamanhoPadrao).XPath = {valor};
      CriarDataset(arquivo, campo, &dataset, nivel + 1);
    } else {
      const size_t tamanho = TamanhoDoCampo(campo, valor);
      IzunXSDField& novo = criado(dataset.NewField<TzunXSDStringField>(campo, tamanho), tamanho);
      if (TemCaminho(valor)) novo.XPath = AlternativasDoCaminho(valor);
    }
  }
  if (OnBeforeCreateNewDataSet) OnBeforeCreateNewDataSet(dataset);
  dataset.Open();
  RegistrarLog(nivel, "FIM DO DATASET " + nome);
}

TZunXSDClientDataSet* TzunMappingDatasets::DetalheDe(const IzunXSDField& campo) const {
  return dynamic_cast<const TZunFieldLink*>(&campo) ? datasets_.FindByName(campo.Name()) : nullptr;
}

void TzunMappingDatasets::CarregarXml(std::string_view register_xml) {
  TZunXSDClientDataSet& dataset = PrimeiroDataset();
  const TzunXPath documento(register_xml);
  std::vector<Nivel> niveis;
  CarregarDataset(dataset, documento.Nos(fmt::format("/{}/{}", NomeElementoImpressao(), NomeElementoRegistro())), "",
                  niveis);
}

std::pair<Node, std::string> TzunMappingDatasets::Situar(std::string caminho, const std::vector<Nivel>& niveis) {
  // Starting at the innermost record that the path passes through keeps a long list linear.
  size_t nivel = niveis.size() - 1;
  while (!caminho.starts_with(niveis[nivel].caminho)) --nivel;
  const Node partida = niveis[nivel].no;
  caminho.erase(0, niveis[nivel].caminho.size());
  while (++nivel < niveis.size())
    caminho = platform::ReplaceFirst(caminho, "[]", fmt::format("[{}]", niveis[nivel].numero));
  return {partida, caminho};
}

void TzunMappingDatasets::CarregarDataset(TZunXSDClientDataSet& dataset, const std::vector<Node>& registros,
                                          const std::string& caminho, std::vector<Nivel>& niveis) {
  for (size_t i = 0; i < registros.size(); ++i) {
    niveis.push_back({registros[i], i + 1, caminho});
    dataset.Append();
    for (IzunXSDField* campo : dataset.XsdFields()) {
      if (!campo->HoldsValue()) continue;
      for (const std::string& alternativa : campo->XPath) {
        const auto [partida, resto] =
            alternativa.starts_with('=') ? std::pair(registros[i], alternativa) : Situar(alternativa, niveis);
        Gravar(*campo, LerCaminho(partida, resto));
        if (!campo->AsString().empty()) break;
      }
    }
    dataset.Post();
    for (const IzunXSDField* campo : dataset.XsdFields()) {
      TZunXSDClientDataSet* detalhe = DetalheDe(*campo);
      if (!detalhe) continue;
      const std::string& ligacao = campo->FirstXPath();
      const auto [partida, resto] = Situar(ligacao.substr(0, ligacao.size() - 2), niveis);
      CarregarDataset(*detalhe, partida.Select("." + resto), ligacao, niveis);
    }
    niveis.pop_back();
  }
}

void TzunMappingDatasets::CarregarXmlDataset(std::string_view xml, std::string_view nome) {
  TZunXSDClientDataSet* dataset = &PrimeiroDataset();
  const auto documento = platform::xml::Document::TryParse(xml);
  if (!documento) throw EzunNFSeMappingDatasetsException("XML inválido");
  if (!nome.empty()) dataset = datasets_.FindByName(nome);
  if (!dataset) throw EzunNFSeImpressaoException("Dataset \"{}\" não encontrado", nome);
  const Node elemento = documento->Top().Child(NomeElementoImpressao()).Child(dataset->Name());
  if (!elemento) throw EzunNFSeMappingDatasetsException("XML não corresponde ao dataset gerado");
  CarregarNoProprioFormato(*dataset, elemento);
}

void TzunMappingDatasets::CarregarNoProprioFormato(TZunXSDClientDataSet& dataset, Node elemento) {
  for (const Node registro : elemento.Elements()) {
    dataset.Append();
    for (IzunXSDField* campo : dataset.XsdFields()) {
      if (campo->HoldsValue()) Gravar(*campo, platform::ReplaceAll(registro.Child(campo->Name()).Text(), "|", "\r\n"));
    }
    dataset.Post();
    for (const IzunXSDField* campo : dataset.XsdFields()) {
      if (auto* detalhe = DetalheDe(*campo)) CarregarNoProprioFormato(*detalhe, registro.Child(campo->Name()));
    }
  }
}

std::string TzunMappingDatasets::ObterXml() const { return MontarDocumentoDeImpressao(ConteudoDoXml()); }

std::string TzunMappingDatasets::ConteudoDoXml() const { return DatasetParaXml(PrimeiroDataset()); }

std::string TzunPrintNfseDatasets::ConteudoDoXml() const {
  TZunXSDClientDataSet* config = Datasets().FindByName("Config");
  return TzunMappingDatasets::ConteudoDoXml() + (config ? DatasetParaXml(*config) : "");
}

std::string TzunMappingDatasets::DatasetParaXml(TZunXSDClientDataSet& dataset) const {
  std::string registros;
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    std::string campos = "\n";
    for (const IzunXSDField* campo : dataset.XsdFields()) {
      TZunXSDClientDataSet* detalhe = DetalheDe(*campo);
      campos +=
          detalhe ? DatasetParaXml(*detalhe) : EmElemento(campo->Name(), platform::xml::Escape(campo->AsString()));
      campos += '\n';
    }
    registros += EmElemento(NomeElementoRegistro(), campos);
  }
  dataset.First();
  return EmElemento(dataset.Name(), registros);
}

std::string TzunMappingDatasets::LocalizarRpsPorChave(const std::string& cnpj, const std::string& numero,
                                                      const std::string& serie, const std::string& tipo) {
  IndiceDeRps indice;
  return LocalizarInfRps(indice, {cnpj, numero, serie, tipo}).Xml();
}

std::string TzunMappingDatasets::MontarXmlConsulta(std::string_view resposta) {
  const TzunXPath documento(ObterConteudoEscapado(resposta));
  IndiceDeRps indice;
  std::string pares;
  for (const Node nota : documento.Nos("//CompNfse")) {
    pares += EmElemento("Rps", SemNamespaces(LocalizarInfRps(indice, ChaveAbrasf(nota))));
    pares += EmElemento("Nfse", SemNamespaces(nota.Descendant("InfNfse")));
  }
  if (pares.empty()) throw EzunNFSeMappingDatasetsException("Não foi possível encontrar NFSe na consulta");
  return MontarDocumentoDeImpressao(EmElemento(NomeElementoRegistro(), pares));
}

std::string TzunMappingDatasets::Log() const { return platform::Join(log_, "\r\n"); }

void TzunMappingDatasets::RegistrarLog(size_t nivel, std::string_view texto) {
  if (DebugMode) log_.push_back(std::string(nivel, '\t').append(texto));
}

}  // namespace nfse

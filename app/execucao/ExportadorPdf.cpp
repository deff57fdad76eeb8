/*
 * Turns stored notes into PDF files, one note per call. The constructor fetches the logo and the
 * issuer's data from the database once, and each export reuses them. An export looks for provider
 * markers in the note's XML: a marked note is downloaded from the link it carries, the others are
 * printed from the XML given for printing. Printing loads the XML first and only then fills
 * fields, because which ones are blank is known only after the load. Both routes must leave a file
 * at the same path, or the export throws.
 */
#include "app/execucao/ExportadorPdf.h"

#include <fmt/core.h>

#include "Base/zunNFSeException.h"
#include "Componente/Impressao/NfsePrint.h"
#include "Componente/zunNFSe.h"
#include "app/execucao/CamposDeImpressao.h"
#include "app/execucao/Textos.h"
#include "app/execucao/Vista.h"
#include "platform/files/files.h"
#include "platform/xml/document.h"

namespace nfse {
namespace {

std::string ExtrairLogotipo(BancoDoHost& banco) {
  const Logotipo logotipo = banco.LerLogotipo();
  // Without a logo the empty path is still handed to the printing as LogotipoEmitente.
  if (logotipo.extensao.empty()) return "";
  std::string arquivo = ArquivoLogotipo(logotipo.extensao);
  // Another process may be printing with the file, so it is left alone when it is right.
  if (!platform::FileExists(arquivo) || platform::ReadBytes(arquivo) != logotipo.conteudo) {
    platform::CreateFolders(platform::FolderOf(arquivo));
    platform::ReplaceFile(arquivo, logotipo.conteudo);
  }
  return arquivo;
}

// Most notes name their issuer, so a table that cannot be read must not cost them their PDFs.
TPrestador LerPrestador(BancoDoHost& banco, int64_t id_rps) {
  // Only a database error is absorbed. The empty issuer it yields has no RazaoSocial, so
  // CamposQueFaltam then adds nothing.
  try {
    return banco.LerDadosPrestador(id_rps);
  } catch (const platform::db::Error& falha) {
    EzunNFSeImpressaoException::Registrar(falha.what());
    return {};
  }
}

// Some models name a note's issuer by its numbers alone.
CamposDeImpressao CamposQueFaltam(const TzunNfsePrint& impressao, const TPrestador& prestador) {
  // A field that the loaded data lacks counts as blank, as does one holding only spaces.
  const auto valor = [&](std::string_view nome) {
    return impressao.ExisteCampo(nome) ? platform::Trim(impressao.Campo(nome).AsString()) : "";
  };
  // Punctuation and leading zeros do not count: "01.234.567/0001-89" and "1234567000189" are the
  // same issuer. A note without a number is taken to be the stored issuer's.
  const std::string documento = SomenteNumeros(valor("CpfCnpjPrestador"));
  const bool o_mesmo =
      documento.empty() || SemZerosAEsquerda(documento) == SemZerosAEsquerda(SomenteNumeros(prestador.Cnpj));
  if (!valor("RazaoSocialPrestador").empty() || prestador.RazaoSocial.empty() || !o_mesmo) return {};

  CamposDeImpressao campos = {{"RazaoSocialPrestador", prestador.RazaoSocial},
                              {"CpfCnpjPrestador", prestador.Cnpj},
                              {"EnderecoPrestador", prestador.Endereco}};
  // What the note already says is kept. Names the data lacks must go too, since
  // PreencherCamposImpressao asks for each field without checking that it exists.
  std::erase_if(campos,
                [&](const auto& campo) { return !impressao.ExisteCampo(campo.first) || !valor(campo.first).empty(); });
  return campos;
}

// An ABRASF batch holds no note to print, and may hold other notes' RPS: this makes one of the right RPS. Without a
// number that is the last, whose note is the one that a shared row keeps. Any other XML is the provider's to read.
std::string ComoNota(const std::string& xml, const std::string& numero_rps) {
  const auto lote = platform::xml::Document::TryParse(xml);
  if (!lote || lote->SelectFirst("//InfNfse")) return xml;
  auto todos = lote->Select("//*[self::InfRps or self::InfDeclaracaoPrestacaoServico]");
  if (todos.empty()) return xml;
  // A lone RPS is taken whatever its number. Among several, "007" matches "7", and anything but
  // exactly one match throws, so that another note's RPS is not printed.
  if (todos.size() > 1 && !numero_rps.empty()) {
    std::erase_if(todos, [&](platform::xml::Node rps) {
      return SemZerosAEsquerda(rps.Descendant("IdentificacaoRps").Child("Numero").Text()) !=
             SemZerosAEsquerda(numero_rps);
    });
    if (todos.size() != 1) throw EzunException("Não foi possível distinguir o RPS Nº {} no lote.", numero_rps);
  }
  return "<InfNfse>" + todos.back().Xml() + "</InfNfse>";
}

void PreencherCamposImpressao(TzunNfsePrint& impressao, const CamposDeImpressao& campos) {
  if (campos.empty()) return;
  impressao.EditarDados();
  for (const auto& [nome, valor] : campos) impressao.Campo(nome).SetAsString(valor);
  impressao.GravarDados();
}

}  // namespace

std::string PdfSemRps(std::string_view numero_nfse) {
  return fmt::format(
      "PDF da NFSe Nº {} gerado sem o RPS que foi enviado: o que a nota não informa aparece como desconhecido.",
      numero_nfse);
}

ExportadorPdf::ExportadorPdf(TzunNFSe& nfse, BancoDoHost& banco, int64_t id_rps, Dialogos& dialogos, Variante variante)
    : nfse_(nfse),
      dialogos_(dialogos),
      completa_(variante == Variante::kCompleta),
      logotipo_(ExtrairLogotipo(banco)),
      prestador_(LerPrestador(banco, id_rps)) {}

void ExportadorPdf::Exportar(const NotaGravada& nota, const std::string& xml_impressao) {
  const std::string& xml = nota.xml;
  // Reset for each note: the download routes do not set it, and would otherwise keep the previous
  // note's answer.
  sem_rps_ = false;
  const std::string pdf = ArquivoPdf(nota.lote, platform::Trim(nota.numero));
  platform::CreateFolders(platform::FolderOf(pdf));
  // The stored XML picks the route, while printing works on xml_impressao. The simpliss download
  // applies to the complete variant alone.
  if (marcadores_.sigiss.PresenteEm(xml)) {
    dialogos_.BaixarNFSe(LocalizarLink(xml, "LinkImpressao"), pdf);
  } else if (completa_ && marcadores_.simpliss.PresenteEm(xml)) {
    // The element comes as "Link" or "link", so its closing tag decides which name to look up.
    dialogos_.BaixarNFSe(LocalizarLink(xml, platform::Contains(xml, "</Link>") ? "Link" : "link"), pdf);
  } else {
    ImprimirNFSe(xml_impressao, nota.numero_rps, pdf);
  }
  if (!platform::FileExists(pdf)) throw EzunException("O arquivo \"{}\" não foi gerado.", pdf);
}

void ExportadorPdf::ImprimirNFSe(const std::string& xml, const std::string& numero_rps, const std::string& pdf) {
  const std::string pasta = platform::JoinPath(nfse_.DiretorioTemplates(), "Impressao\\");
  nfse_.ConfiguracoesImpressao().ModoImpressao = printNFSe;
  TzunNfsePrint& impressao = nfse_.Impressao();
  const CamposDeImpressao campos = completa_ ? LerCamposDeImpressao(xml) : CamposDeImpressao();
  // Without appended fields the XML is loaded untouched. With them, only the text before them is
  // loaded, reshaped as a note where it is a batch.
  impressao.CarregarXml(campos.empty() ? xml : ComoNota(TextoAntesDosCampos(xml), numero_rps));
  sem_rps_ = impressao.SemRps();
  if (completa_) {
    impressao.DefinirConfiguracao("BrasaoMunicipio", platform::ResolvePath(pasta + nfse_.Cidade() + "\\Brasao.jpg"));
  }
  impressao.DefinirConfiguracao("LogotipoEmitente", logotipo_);
  impressao.DefinirConfiguracao("ArquivoMunicipios", platform::ResolvePath(pasta + "municipios.txt"));
  // Fields that came with the XML are written as they are, even over loaded values. The stored
  // issuer is used only when there are none.
  PreencherCamposImpressao(impressao, campos.empty() ? CamposQueFaltam(impressao, prestador_) : campos);
  impressao.Exportar("", "", pdf, kFormatoPdf);
}

}  // namespace nfse

/*
 * Answers small questions about an ABRASF message without calling a service, chiefly by turning a
 * field number and a record index into one XPath. Qualquer() and Enesimo() build the pieces,
 * ComandoCampoComum() joins them, and Execute() puts the index in, unwraps the message and reads
 * the single match. The placeholder "%d" has to survive until Execute() replaces it.
 */
#include "Collections/Abrasf/Campos.h"

#include "Base/zunNFSeException.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {
namespace {

// "eixo::a or eixo::b"
std::string AlgumNoEixo(std::string_view eixo, std::string_view nomes) {
  // The names must be separated by exactly one blank: "Cnpj Cpf" on the axis "self" gives
  // "self::Cnpj or self::Cpf".
  return fmt::format("{}::{}", eixo, platform::ReplaceAll(nomes, " ", fmt::format(" or {}::", eixo)));
}

int64_t Inteiro(const std::string& texto) {
  if (const auto numero = platform::ParseInt(texto)) return *numero;
  throw std::invalid_argument(fmt::format("\"{}\" não é um número inteiro válido", texto));
}

}  // namespace

void TzunRetornaCampoComumAbrasf::RegisterParams() {
  Registrar({"XML", "CampoComum"});
  Parametros().Registrar("Indice", "1");
}

std::string TzunRetornaCampoComumAbrasf::Qualquer(std::string_view nomes) {
  return fmt::format("//*[{}]", AlgumNoEixo("self", nomes));
}

std::string TzunRetornaCampoComumAbrasf::Enesimo(std::string_view nomes) {
  // The parentheses make the index count over the whole document; without them it would count anew
  // under each parent. "Rps CompNfse" selects the outermost of either, so a note and the RPS
  // inside it are one record.
  return fmt::format("({}[not({})])[%d]", Qualquer(nomes), AlgumNoEixo("ancestor", nomes));
}

std::string TzunRetornaCampoComumAbrasf::ComandoCampoComum(TzunCampoComum campo) {
  const std::string nota = Enesimo(ElementosDaNota());
  const std::string rps_ou_nota = Enesimo("Rps " + ElementosDaNota());
  const std::string identificacao = Enesimo("Rps ConsultarNfseRpsEnvio " + ElementosDaNota()) + "//IdentificacaoRps";
  switch (campo) {
    case cacNumeroRps:
      return identificacao + "/Numero";
    case cacSerieRps:
      return identificacao + "/Serie";
    case cacTipoRps:
      return identificacao + "/Tipo";
    case cacNumeroNFSe:
      // Only the first alternative depends on the index; the other two read the number from a
      // cancellation or query request.
      return nota + "//InfNfse/Numero|//CancelarNfseEnvio//Numero|//ConsultarNfseEnvio//NumeroNfse";
    case cacCpfCnpjPrestador:
      // A 2.x note names its issuer twice, each time inside CpfCnpj.
      return "(" + rps_ou_nota + Qualquer("Prestador IdentificacaoPrestador") + Qualquer("Cnpj Cpf") + ")[1]|" +
             Qualquer("ConsultarSituacaoLoteRpsEnvio ConsultarNfseRpsEnvio ConsultarNfseEnvio ConsultarLoteRpsEnvio") +
             "/Prestador" + Qualquer("Cnpj Cpf");
    case cacCpfCnpjTomador:
      // A Tomador that contains an IdentificacaoTomador reaches the same Cpf or Cnpj twice, but a
      // node set holds it once.
      return rps_ou_nota + Qualquer("IdentificacaoTomador Tomador") + Qualquer("Cpf Cnpj");
    case cacNomeTomador:
      return rps_ou_nota + Qualquer("Tomador TomadorServico") + "/RazaoSocial";
    case cacQuantidadeRps:
      return "//QuantidadeRps";
    case cacDataAutorizacao:
      break;
  }
  // A 2.x note also holds its RPS, which has a DataEmissao of its own.
  return nota + "//DataEmissao[not(parent::Rps)]";
}

void TzunRetornaCampoComumAbrasf::Execute(TzunCustomNFSe&) {
  const std::string xml = ParamObrigatorio("XML");
  const std::string campo = ParamObrigatorio("CampoComum");
  const std::string indice = ParamObrigatorio("Indice");
  RelancarComo<EzunNFSeException>([&] {
    const int64_t numero = Inteiro(campo);
    // The upper bound is the last enumerator, so a new field must not be added after
    // cacDataAutorizacao without changing this check.
    if (numero < 0 || numero > cacDataAutorizacao) {
      throw std::out_of_range(fmt::format("Valor inválido para o parâmetro CampoComum (use um valor entre 0 e {})",
                                          static_cast<int>(cacDataAutorizacao)));
    }
    // The index has to be a number even for a field whose XPath has no "%d". An index beyond the
    // last record matches nothing in the indexed paths.
    const std::string comando = platform::ReplaceAll(ComandoCampoComum(static_cast<TzunCampoComum>(numero)), "%d",
                                                     std::to_string(Inteiro(indice)));
    // An unclosed "<br>" would keep the text from parsing, so it is replaced before the document
    // is loaded.
    const TzunXPath documento(TrocarBrPorQuebra(ObterConteudoEscapado(ExtrairCorpoSoap(xml))));
    const std::vector<Node> valores = comando.empty() ? std::vector<Node>() : documento.Nos(comando);
    if (valores.size() > 1) {
      throw std::runtime_error(
          "Erro na seleção do campo comum: encontrado mais de um campo para o comando de seleção.\rComando: " +
          comando);
    }
    // "<NULL>" means that the element is missing; an element that is there without text gives an
    // empty answer.
    DefinirResponse(valores.empty() ? "<NULL>" : platform::Trim(valores.front().Text()));
  });
}

void TzunRetornaStringQuebraDeLinhaAbrasf::Execute(TzunCustomNFSe& nfse) {
  const std::string& da_cidade = nfse.ConfiguracoesWebService().StringQuebraDeLinha;
  DefinirResponse(da_cidade.empty() ? RetornaQuebraDeLinhaPadrao() : da_cidade);
}

void TzunExtractEscapedContentAbrasf::Execute(TzunCustomNFSe&) {
  DefinirResponse(ObterConteudoEscapadoPreservandoBr(ParamObrigatorio("XML")));
}

}  // namespace nfse

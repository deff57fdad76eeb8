#include <gmock/gmock.h>

#include "Componente/Comandos/zunCollectionItem.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"
#include "tavrin/zunTavrin.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceAll;
using platform::ReplaceFirst;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

constexpr char kHeader[] = "Cabecalho=true";

std::string Error(const std::string& code) {
  return "<ListaMensagemRetorno><MensagemRetorno><Codigo>" + code +
         "</Codigo></MensagemRetorno></ListaMensagemRetorno>";
}

TEST(CancellationByAlias, FillsInTheProvidersDefaults) {
  for (const auto& [provider, given, code, municipality, id] : {
           std::tuple{"AUAD", "", "2", "5002951", ""},
           {"METROPOLIS", "0", "2", "2919207", "IdPedidoCancelamento00000077"},
           {"TECSYSTEM", "0", "1", "3140803", ""},
           {"SIM", "0", "2", "4308508", "C1"},
           {"SEMFAZONLINE", "1", "1", "0", "Cancelamento_202400000077"},
           {"GovBR20", "0", "2", "3510005", "C1"},
       }) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    nfse::TzunParams& parameters = rig.nfse.ObterComando("CancelarNFSe").Parametros();
    if (parameters.Existe("Extras")) parameters.DefinirValor("Extras", rig.row.extras);
    rig.Run("CancelarNFSe", {{"NumeroNFSe", "202400000077"}, {"CodigoCancelamento", given}});
    const Exchange sent = rig.Service().Last();
    EXPECT_EQ(sent.Value("CodigoCancelamento"), code);
    EXPECT_EQ(sent.Value("CodigoMunicipio"), municipality);
    EXPECT_EQ(sent.Value("InfPedidoCancelamento/@id|InfPedidoCancelamento/@Id"), id);
    EXPECT_THAT(sent.faults, IsEmpty());
    EXPECT_THAT(rig.Logs("202400000077"), SizeIs(2));
  }
}

TEST(CancellationHeader, WeighsConfirmationsAndErrors) {
  for (const auto& [provider, answer, cancelled] : {
           std::tuple<const char*, std::string, bool>{"AUAD", "<InfConfirmacaoCancelamento/>", true},
           {"AUAD", "<InfConfirmacaoCancelamento/>" + Error("E1"), false},
           {"ISSNETONLINE", "<InfPedidoCancelamento/>" + Error("E1"), false},
           {"GovBR20", Error("CA1"), true},
           {"GovBR20", Error("CA2"), false},
       }) {
    SCOPED_TRACE(provider + answer);
    Rig rig(provider);
    rig.Service().ReplyNext({.body = "<R>" + answer + "</R>"});
    const std::string result = rig.proxy.CancelarNota("7_1", rig.row.extras + ";" + kHeader);
    EXPECT_EQ(ValueAt(result, "Cancelada"), cancelled ? "true" : "false");
    EXPECT_EQ(static_cast<int>(nfse::TzunTavrin(rig.nfse).RetornoCancelamento(result).Status), cancelled ? 0 : 2);
  }
}

TEST(BatchHeader, ClassifiesByTheProvidersOwnRule) {
  for (const auto& [provider, answer, header, status] : {
           std::tuple<const char*, std::string, const char*, int>{"GovBR20", Error("CE95"), "ListaErros 2", 1},
           {"GovBR20", Error("CE96"), "ListaErros 3", 2},
           {"ISSNETONLINE", "<Fault><faultstring>Falhou</faultstring></Fault>", "ListaErros 3", 2},
           {"ISSIntel", "<MensagemRetorno><codigo>E4</codigo></MensagemRetorno>", "ListaErros 3", 1},
           {"SIM", "<Situacao>2</Situacao>", "undefined 2", 1},
           {"SIM", "<ListaMensagemRetornoLote><Codigo>E1</Codigo></ListaMensagemRetornoLote>", "ListaErros ", 2},
       }) {
    SCOPED_TRACE(provider + answer);
    Rig rig(provider);
    rig.Service().ReplyNext({.body = "<R>" + answer + "</R>"});
    const std::string result = rig.proxy.ConsultarLote("1", kHeader);
    EXPECT_EQ(ValueAt(result, "TipoRetorno") + " " + ValueAt(result, "SituacaoLote"), header);
    EXPECT_EQ(static_cast<int>(nfse::TzunTavrin(rig.nfse).RetornoLote(result).Status), status);
  }
}

TEST(LineBreak, ReachesTheMunicipalityUnderAGoodSignature) {
  for (const auto& [provider, line_break] : {std::pair{"AUAD", "\r"},
                                             {"METROPOLIS", "\r"},
                                             {"TECSYSTEM", "<BR>"},
                                             {"ISSNETONLINE", "<br>"},
                                             {"Prodata", "&lt;br /&gt;"},
                                             {"GovBR20", "\r"}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(provider != std::string_view("AUAD"));
    rig.nfse.ConfiguracoesImpressao().LineDelimiter = " de software ";
    EXPECT_EQ(rig.Send(), "900001");
    EXPECT_THAT(rig.Service().Last().Value("Discriminacao"), HasSubstr(line_break + std::string("de gest")));
  }
}

TEST(Auad, ChecksTheTokenBeforeAnyExchange) {
  Rig rig("AUAD");
  const std::string batch = rig.Sign();
  const std::string& extras = rig.row.extras;
  using Wrong = nfse::EzunNFSeCollectionException;
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ""); }, Raises<Wrong>("Certificado vazio."));
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ReplaceAll(extras, "uuid", "id")); },
              Raises<Wrong>("Certificado inválido."));
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", extras + "]]><a/>"); }, Raises("Certificado inválido."));
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", extras); }, Raises("Utilize a consulta por RPS."));
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(batch); }, Raises("validar esquema antes do envio não está disponível"));
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

TEST(Auad, TakesAProtocolOnlyWithItsConfirmation) {
  Rig rig("AUAD");
  for (const std::string& messages : {std::string(), Error("ARQUIVO COM ERRO")}) {
    const std::string answer = "<R><Protocolo>5</Protocolo>" + messages + "</R>";
    rig.Service().ReplyNext({.body = answer});
    EXPECT_THAT(rig.Send(), StartsWith("-1;"));
    EXPECT_EQ(static_cast<int>(nfse::TzunTavrin(rig.nfse).RetornoEnvio(answer).Status), 2);
  }
  EXPECT_THAT(rig.Service().Last().OuterValue("certificado"), HasSubstr("<uuid>7f3a-c0de</uuid>"));
  EXPECT_THAT(rig.Service().Last().message, HasSubstr("xmlns:ns2="));
}

TEST(TecSystem, AsksForTheSituationOfTheBatch) {
  Rig rig("TECSYSTEM");
  const std::string protocol = rig.Send();
  EXPECT_EQ(rig.Service().Last().form, Form::kEscaped);
  rig.Service().SetInProcessing(true);
  const std::string result = rig.proxy.ConsultarLote(protocol, kHeader);
  EXPECT_EQ(ValueAt(result, "TipoRetorno") + " " + ValueAt(result, "SituacaoLote"), "ListaErros 2");
  EXPECT_EQ(rig.Service().Last().kind, Kind::kSituation);
}

TEST(IssNetOnline, TheKeyNamesTheMunicipality) {
  Rig rig("ISSNETONLINE");
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7", ""); }, Raises("código IBGE do município na chave"));
  EXPECT_EQ(rig.Run("RetornaChave", {{"NumeroNFSe", "7"}}), "7_5201405");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  rig.proxy.CancelarNota(rig.Run("RetornaChave"), "");
  EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), "999");
}

TEST(IssNetOnline, ValidatesTheBatchAndLeavesItsAnswerWrapped) {
  Rig rig("ISSNETONLINE");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(ReplaceAll(rig.Sign(), "NumeroLote", "Lote")); }, Raises("validação de esquema "));
  EXPECT_THAT(rig.Logs(), IsEmpty());
  EXPECT_THAT(rig.Run("ConsultarLote_ViaProxy", {{"Protocolo", rig.Send()}}), HasSubstr("Envelope"));
}

TEST(IssNetOnline, ServesTheDirectOperations) {
  Journey row = JourneyNamed("ISSNETONLINE");
  row.service.send.signatures = 3;
  Rig rig(row);
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string list = rig.nfse.GerarXMLPorTX2(SourcePath("examples/tx2/ISSNETONLINE.tx2"));
  rig.nfse.EnviarLoteRPS(rig.nfse.AssinarXML(list, "1"));
  EXPECT_EQ(ValueAt(rig.nfse.ConsultarSituacaoLoteRPS("900001"), "Situacao"), "4");
  rig.nfse.ConsultarNFSe("7002", "2024-01-01", "2024-12-31", "12345678909");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(IssIntel, PrintsEachNoteWithItsOwnCancellationAndSubstitution) {
  const auto note = [](const std::string& number) {
    return "<Nfse><InfNfse><Numero>" + number + "</Numero></InfNfse></Nfse>";
  };
  const std::string cancellation =
      "<NfseCancelamento><IdentificacaoNfse><Numero>1</Numero></IdentificacaoNfse></NfseCancelamento>";
  const std::string substitution = "<NfseSubstituicao>3</NfseSubstituicao>";
  Rig rig("ISSIntel");
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  const std::string answer =
      "<R><A>" + note("1") + "</A><A>" + note("2") + substitution + "</A>" + note("3") + cancellation + "</R>";
  const std::string records = rig.Run("GerarRegisterXml", {{"XML", answer}});
  for (const std::string& content : {note("1") + cancellation, note("2") + substitution, note("3")}) {
    EXPECT_THAT(records, HasSubstr("<Nfse>" + content + "</Nfse>"));
  }

  for (const std::string& notes :
       {note("1") + cancellation + note("2"), note("1") + note("2") + cancellation,
        "<CompNfse>" + note("1") + cancellation + "</CompNfse><CompNfse>" + note("2") + "</CompNfse>"}) {
    const auto batch = nfse::TzunTavrin(rig.nfse).RetornoLote("<R>" + notes + "</R>");
    ASSERT_THAT(batch.Notas, SizeIs(2));
    EXPECT_EQ(batch.Notas[0].ChaveCancelamento + "/" + batch.Notas[1].ChaveCancelamento, "1/") << notes;
  }
}

TEST(Sim, ConsultsTheLastElevenMonths) {
  Rig rig("SIM");
  rig.proxy.ConsultarNota("7001", "");
  const auto first = nfse::ConverterXsdDateTime(rig.Service().Last().Value("DataInicial"));
  const auto last = nfse::ConverterXsdDateTime(rig.Service().Last().Value("DataFinal"));
  EXPECT_EQ((last.year - first.year) * 12 + last.month - first.month, 11);
  EXPECT_LE(last, platform::DateTime::Now());

  EXPECT_FALSE(rig.nfse.PossuiComando("ConsultarNfseServicoTomado"));
  rig.Run("ConsultarNnfseServicoTomado", {{"ConsulenteCPFCNPJ", kCnpj}});
  EXPECT_EQ(rig.Service().Last().root, "ConsultarNfseServicoTomadoEnvio");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(SemfazOnline, KeepsTheConsultationsOfTheFirstModel) {
  Rig rig("SEMFAZONLINE");
  EXPECT_THAT(rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", rig.Send()}}), HasSubstr("Situacao"));
  EXPECT_THAT(rig.Run("ConsultarNFSe", {{"NumeroNFSe", "7002"},
                                        {"DataInicial", "2024-01-01"},
                                        {"DataFinal", "2024-12-31"},
                                        {"TomadorCPFCNPJ", "12345678909"},
                                        {"IntermediarioCPFCNPJ", kCnpj}}),
              HasSubstr("7002"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(GovBr20, SignsWithoutTheNamespaceAndConsultsARangeOfOne) {
  Rig rig("GovBR20");
  const std::string root = R"(<EnviarLoteRpsEnvio xmlns="http://www.abrasf.org.br/nfse.xsd">)";
  EXPECT_EQ(rig.Send(rig.Sign(ReplaceFirst(rig.Generate(), "<EnviarLoteRpsEnvio>", root))), "900001");
  EXPECT_THAT(rig.Service().Last().message, Not(HasSubstr("abrasf")));

  rig.nfse.SetCNPJ("12345678909");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", ""), "InfNfse/Numero"), "7002");
  EXPECT_EQ(rig.Service().Last().Value("Prestador/Cpf"), "12345678909");
  EXPECT_EQ(rig.Service().Last().Value("NumeroNfseFinal"), "7002");

  const std::string delimited = rig.proxy.GerarXMLPorTX2(SourcePath("examples/tx2/GovBR20.tx2"), "Delimitador=##");
  EXPECT_EQ(nfse::ContarOcorrencias("##", delimited), 3);
}

}  // namespace
}  // namespace test

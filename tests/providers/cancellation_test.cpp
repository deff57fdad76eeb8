// Cancelling, in tables across the providers.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "Base/zunNFSeUtils.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "platform/text/date_time.h"
#include "tavrin/zunTavrin.h"
#include "tests/providers/common.h"
#include "tests/providers/rig/rig.h"

namespace test {
namespace {

using platform::DateTime;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Cancels notes against a rig built for one provider at a time and checks both directions: what
// the request carried and how the answer was read. Most tests walk a table of providers, inputs
// and expected values, with a new Rig for each row so that queued answers and recorded requests do
// not carry over. An answer must be queued on the rig's service before the call meant to receive
// it, and the request is read back afterwards through Last(). Most calls go through the proxy; one
// test runs the CancelarNFSe command by its alias instead.
TEST(Cancellation, ThatIsRefusedMayRepeatTheOrder) {
  Rig rig("BETHA");
  // The refusal still repeats InfPedidoCancelamento inside Confirmacao, so a reader that looked
  // for that element alone would report a cancellation. The false in Sucesso has to win.
  rig.Service().ReplyNext({.body = "<Confirmacao><InfPedidoCancelamento/><Sucesso>false</Sucesso></Confirmacao>"});
  EXPECT_EQ(rig.Cancelled("7"), "false");
}

TEST(Cancellation, CarriesTheProvidersCodeAndMunicipality) {
  // The first row spells out std::tuple because the element type is deduced from it; the later
  // rows are plain braces. ABACO sends MC01 unless the extras give a code, while TIPLAN sends 1
  // even when given 9, and TecnoSistemas keeps its own municipality when given 1. For
  // BeloHorizonte the shape of the key decides: 7 sends code 2 and 7_1 sends code 1.
  for (const auto& [provider, key, extras, code, municipality] : {
           std::tuple{"ABACO", "7", "", "MC01", "4304606"},
           {"ABACO", "7", "CodigoCancelamento=E01", "E01", "4304606"},
           {"TIPLAN", "7_1", "CodigoCancelamento=9", "1", "2611606"},
           {"BeloHorizonte", "7", "", "2", "3106200"},
           {"BeloHorizonte", "7_1", "", "1", "3106200"},
           {"TecnoSistemas", "7", "CodigoMunicipio=1", "1", "4308201"},
       }) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.proxy.CancelarNota(key, extras);
    // Rows with the key 7_1 expect 7 as well, so what follows the underscore must stay out of
    // Numero.
    EXPECT_EQ(rig.Service().Last().Value("IdentificacaoNfse/Numero"), "7");
    EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), code);
    EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), municipality);
  }
}

TEST(Cancellation, OfTheFirstModelHasEachProvidersDefaults) {
  struct Case {
    const char* provider;
    const char* extras;
    const char* municipality;
    const char* code;
    // Rows that leave this out expect an empty reason, and that includes WebIss, THEMA, Lexsom and
    // NATAL when kGiven supplies one.
    const char* reason = "";
  };
  // The reason has outer spaces and a bare ampersand on purpose: the PUBLICA row expects both
  // spaces kept and the ampersand escaped once.
  constexpr char kGiven[] = "CodigoMunicipioIBGE=4106902;CodigoCancelamento=2;MotivoCancelamento= A & B ";
  // The pairs of rows show which extras a provider honours. With kGiven, WebIss and THEMA take the
  // code 2 but keep their own municipality, Lexsom and NATAL take the code and 4106902, and
  // PUBLICA takes the reason too. A blank reason, as in PUBLICA's first row, leaves the defaults
  // in place.
  for (const Case& each : std::initializer_list<Case>{{"CSM", "Login=a;Senha=b", "0", "0"},
                                                      {"WebIss", "", "3303302", "0"},
                                                      {"WebIss", kGiven, "3303302", "2"},
                                                      {"THEMA", "", "4314100", "E506"},
                                                      {"THEMA", kGiven, "4314100", "2"},
                                                      {"PUBLICA", "MotivoCancelamento= ", "4203006", "C001"},
                                                      {"PUBLICA", kGiven, "4106902", "2", " A &amp; B "},
                                                      {"Lexsom", "", "4108304", "0"},
                                                      {"Lexsom", kGiven, "4106902", "2"},
                                                      {"INTERSOL", "", "2304202", "0"},
                                                      {"NATAL", "", "2408102", "1"},
                                                      {"NATAL", kGiven, "4106902", "2"},
                                                      {"Tinus", "", "0", "0"}}) {
    SCOPED_TRACE(std::string(each.provider) + " " + each.extras);
    Rig rig(each.provider);
    // The key ends in the same municipality that kGiven names. Rows without that extra still
    // expect the provider's own, such as 3303302 for WebIss, so the suffix must not fill
    // CodigoMunicipio.
    rig.proxy.CancelarNota("7001_4106902", each.extras);
    const Exchange request = rig.Service().Last();
    EXPECT_EQ(request.Value("IdentificacaoNfse/Numero"), "7001");
    EXPECT_EQ(request.Value("CodigoMunicipio"), each.municipality);
    EXPECT_EQ(request.Value("CodigoCancelamento"), each.code);
    // Reads the tag from the message text, which keeps the escaping visible: the expected value
    // holds &amp;amp; as sent.
    EXPECT_EQ(nfse::LerConteudoTag("MotivoCancelamento", request.message), each.reason);
    EXPECT_THAT(request.faults, IsEmpty());
  }
}

TEST(CancellationByAlias, FillsInTheProvidersDefaults) {
  // A code that is empty or 0 counts as not given: METROPOLIS turns 0 into 2 and TECSYSTEM turns
  // it into 1. The last column is the identifier of the order. METROPOLIS builds it from the last
  // eight digits of 202400000077, SEMFAZONLINE from the whole number, and an empty entry means
  // that none is found.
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
    // The command may have no Extras parameter, so it is looked up first. The value has to be set
    // before Run, which passes just the number and the code.
    if (parameters.Existe("Extras")) parameters.DefinirValor("Extras", rig.row.extras);
    rig.Run("CancelarNFSe", {{"NumeroNFSe", "202400000077"}, {"CodigoCancelamento", given}});
    const Exchange sent = rig.Service().Last();
    EXPECT_EQ(sent.Value("CodigoCancelamento"), code);
    EXPECT_EQ(sent.Value("CodigoMunicipio"), municipality);
    // XML names are case-sensitive, so the union accepts either spelling of the attribute.
    EXPECT_EQ(sent.Value("InfPedidoCancelamento/@id|InfPedidoCancelamento/@Id"), id);
    EXPECT_THAT(sent.faults, IsEmpty());
    EXPECT_THAT(rig.Logs("202400000077"), SizeIs(2));
  }
}

TEST(CancellationHeader, WeighsConfirmationsAndErrors) {
  // The order repeated inside a Confirmacao, with no Sucesso beside it. ABRASF takes this alone as
  // a cancellation.
  const std::string echo =
      "<Confirmacao><Pedido><InfPedidoCancelamento><IdentificacaoNfse><Numero>7</Numero></IdentificacaoNfse>"
      "</InfPedidoCancelamento></Pedido></Confirmacao>";
  // An alert has the same message element as an error but stands in another list, and it must not
  // undo a confirmation.
  const std::string alert =
      "<ListaMensagemAlertaRetorno><MensagemRetorno><Codigo>A1</Codigo></MensagemRetorno>"
      "</ListaMensagemAlertaRetorno>";
  // An error list outweighs a confirmation, wherever the confirmation is nested. The exception is
  // GovBR20's CA1, which counts as cancelled even with no confirmation beside it, while CA2 does
  // not. For THEMA, a message with code 0 is no error.
  for (const auto& [provider, answer, cancelled] : {
           // The types are written out because some answers are literals and others are
           // std::string sums; deduced from this row, the column would be const char* and the sums
           // would not fit.
           std::tuple<const char*, std::string, bool>{"AUAD", "<InfConfirmacaoCancelamento/>", true},
           {"AUAD", "<InfConfirmacaoCancelamento/>" + ErrorList("E1"), false},
           {"ISSNETONLINE", "<InfPedidoCancelamento/>" + ErrorList("E1"), false},
           {"ABRASF", echo, true},
           {"ABRASF", echo + alert, true},
           {"ABRASF", echo + ErrorList("E1"), false},
           {"ABRASF22",
            "<RetCancelamento><NfseCancelamento>" + echo + "</NfseCancelamento></RetCancelamento>" + ErrorList("E1"),
            false},
           {"Agili", "<NfseCancelamento>" + echo + "</NfseCancelamento>" + ErrorList("E1"), false},
           {"GINFES", "<Sucesso>true</Sucesso><MensagemRetorno><Codigo>A1</Codigo></MensagemRetorno>", true},
           // An xs:boolean says true as 1 and false as 0, with white space around either.
           {"GINFES", "<Sucesso> 1 </Sucesso>", true},
           {"GINFES", "<Sucesso> 0 </Sucesso>", false},
           {"INTERSOL", echo + "<Sucesso> 0 </Sucesso>", false},
           {"THEMA",
            "<ListaMensagemRetorno><MensagemRetorno><Codigo>0</Codigo><Mensagem>OK</Mensagem>"
            "</MensagemRetorno></ListaMensagemRetorno>" +
                echo,
            true},
           {"GovBR20", ErrorList("CA1"), true},
           {"GovBR20", echo + ErrorList("CA1"), true},
           {"GovBR20", ErrorList("CA2"), false},
       }) {
    SCOPED_TRACE(provider + answer);
    Rig rig(provider);
    // Some answers have several top-level elements, so a root is put around them to make one
    // document.
    rig.Service().ReplyNext({.body = "<R>" + answer + "</R>"});
    const std::string result = rig.proxy.CancelarNota("7_1", rig.row.extras + ";Cabecalho=true");
    EXPECT_EQ(ValueAt(result, "Cancelada"), cancelled ? "true" : "false");
    // Reads the same header a second time through TzunTavrin, which must agree with Cancelada: 0
    // for a cancelled note, 2 for a refused one.
    EXPECT_EQ(static_cast<int>(nfse::TzunTavrin(rig.nfse).RetornoCancelamento(result).Status), cancelled ? 0 : 2);
  }
}

TEST(FragmentProviders, ValidateTheirBatchConsultByNumberAndCancelWithTheirOwnCodes) {
  const struct {
    const char* row;
    const char* consultation;
    const char* code;
    const char* municipality;
  } cases[] = {{"PontaGrossa", "ConsultarNfseFaixaEnvio", "2", "4119905"},
               {"Maringa", "ConsultarNfseFaixaEnvio", "1", "4115200"},
               {"MaisISS", "ConsultarNfseFaixaEnvio", "2", ""},
               {"Fiorilli", "ConsultarNfseServicoPrestadoEnvio", "2", "3504008"}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.row);
    Rig rig(expected.row);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    // The batch goes first because the calls below name its notes, 7001 and 7002.
    rig.Send();
    EXPECT_EQ(ValueAt(nfse::ObterConteudoEscapado(rig.proxy.ConsultarNota("7002", rig.row.extras)), "InfNfse/Numero"),
              "7002");
    EXPECT_EQ(rig.Service().Last().root, expected.consultation);
    EXPECT_THAT(rig.Logs("7002"), Not(IsEmpty()));

    // No code is given here, so the request shows the provider's default. The next cancellation
    // gives 4, which must replace it, and names the other note because 7001 is cancelled by then.
    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001_9", rig.row.extras + ";Cabecalho=true"), "Cancelada"), "true");
    EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), expected.code);
    EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), expected.municipality);
    rig.proxy.CancelarNota("7002", rig.row.extras + ";CodigoCancelamento=4");
    EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), "4");
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(PasswordProviders, FillACancellationsDefaults) {
  // Taken once for the table: MAKERPLANET must send the current day as day/month/year, so 9 March
  // 2024 would be 09/03/2024.
  const DateTime now = DateTime::Now();
  const struct {
    const char* row;
    Edits values;
  } cases[] = {
      {"SAATRI", {{"CodigoCancelamento", "2"}, {"CodigoMunicipio", "2903201"}}},
      {"ISSDIGITAL", {{"CodigoCancelamento", "1"}, {"Numero", "123"}}},
      {"Actcon_sync", {{"CodigoCancelamento", "1"}}},
      {"SISTEMAS4R_sync", {{"CodigoCancelamento", "1"}, {"CodigoMunicipio", "3522307"}}},
      {"ISSWEB_sync",
       {{"CodigoCancelamento", "EE"},
        {"DescricaoCancelamento", "ERRO NA EMISSAO."},
        {"CodigoVerificacao", "VERI7001"}}},
      {"MAKERPLANET_sync",
       {{"Numero", "123"},
        {"NumeroControle", "45"},
        {"DataCancelamento", fmt::format("{:02}/{:02}/{}", now.day, now.month, now.year)}}},
  };
  for (const auto& [row, values] : cases) {
    Rig rig(row);
    // One key serves all rows. Where both halves are listed, as for MAKERPLANET, 123 goes to
    // Numero and 45 to NumeroControle.
    rig.proxy.CancelarNota("123_45", rig.row.extras);
    for (const auto& [path, value] : values) EXPECT_EQ(rig.Service().Last().Value(path), value) << row << ' ' << path;
  }
}

}  // namespace
}  // namespace test

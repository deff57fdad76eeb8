/*
 * Feeds responses to LeitorDeRetorno and checks the status, reasons and fields it reads from them.
 * Small helpers build the XML from the inside out: Nota, Mensagem and Confirmacao give typical
 * parts, Em nests them and Soap puts them into an envelope. Most tests use the ABRASF map from the
 * build tree; the last one writes its own map to show that the paths are configurable.
 */
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "Base/zunNFSeException.h"
#include "tavrin/LeitorDeRetorno.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using enum StatusRetorno;
using platform::xml::Escape;
using testing::HasSubstr;

// Takes the map from the build's host folder, so that folder must have been built before.
LeitorDeRetorno Abrasf(std::string_view operacao, std::string_view resposta) {
  return {test::BuildPath("host/Scripts/ABRASF/Retorno.ini"), operacao, resposta};
}

// Wraps the content in the elements of a path, going backwards so that the last name ends up
// innermost: Em("A/B", "x") gives <A><B>x</B></A>. The content is not escaped, so it may be markup
// itself.
std::string Em(std::string_view caminho, std::string conteudo) {
  const std::vector<std::string> nomes = platform::Split(caminho, '/');
  for (auto nome = nomes.rbegin(); nome != nomes.rend(); ++nome)
    conteudo = fmt::format("<{0}>{1}</{0}>", *nome, conteudo);
  return conteudo;
}

// The payload goes in as it is; a caller who wants it as text inside saida passes it through
// Escape first.
std::string Soap(const std::string& carga) {
  return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"urn:soap\"><s:Body><R xmlns=\"urn:ws\"><saida>" + carga +
         "</saida></R></s:Body></s:Envelope>";
}

// With the code E4 the reader is expected to report "E4 - Não deu". The empty Correcao must add
// nothing to that.
std::string Mensagem(const std::string& codigo, std::string_view lista = "ListaMensagemRetorno") {
  return Em(lista, Em("MensagemRetorno", Em("Codigo", codigo) + Em("Mensagem", "Não deu") + "<Correcao/>"));
}

std::string Confirmacao(const std::string& numero, const std::string& data) {
  return Em("Confirmacao", Em("Pedido/InfPedidoCancelamento/IdentificacaoNfse/Numero", numero) + Em("DataHora", data));
}

// Only numero changes between notes, and the verification code follows from it, "V8" for note 8.
// The text in depois lands beside Nfse inside CompNfse, where a cancellation belongs; texto is
// inserted unescaped.
std::string Nota(const std::string& numero, const std::string& depois = "", const std::string& texto = "Serviço") {
  return Em("CompNfse",
            Em("Nfse/InfNfse",
               Em("Numero", numero) + Em("CodigoVerificacao", "V" + numero) + Em("DataEmissao", "2024-03-09T10:00:00") +
                   Em("IdentificacaoRps", "<Numero>1</Numero><Serie>A</Serie><Tipo>2</Tipo>") +
                   Em("Discriminacao", texto) + Em("IdentificacaoPrestador/CpfCnpj/Cnpj", "11222333000181")) +
                depois);
}

TEST(Leitor, FindsTheNotesInEveryWrapping) {
  // The note's own text looks like another note.
  const std::string primeira = Nota("7", "", Escape(Nota("666")) + " A &amp; B; ação");
  const std::string lote = "<Resposta xmlns=\"urn:nfse\">" + Em("ListaNfse", primeira + Nota("8")) + "</Resposta>";
  // The declaration names ISO-8859-1 although the text is already UTF-8. Inside an envelope it
  // must be ignored, or "ação" would come out garbled.
  const std::string declarado = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + lote;
  // The same two notes arrive as plain XML, as escaped text, in CDATA, escaped twice, and next to
  // a header with a status. A declaration in the middle of an envelope is not well-formed XML, yet
  // it must be accepted too.
  for (const std::string& resposta :
       {lote, Soap(lote), Soap(declarado), Soap(Escape(declarado)), Soap("\n<![CDATA[" + declarado + "]]>"),
        Soap(Escape(Em("a", Escape(lote)))), Escape(lote),
        Em("ConsultarLote", Em("Header/SituacaoLote", "4") + Em("ConsultaLote", lote))}) {
    SCOPED_TRACE(resposta);
    const TRetornoLote retorno = Abrasf("ConsultaLote", resposta).Lote();
    EXPECT_EQ(retorno.Status, kSucesso);
    ASSERT_EQ(retorno.TotalNotas(), 2U);
    // The namespace was declared on Resposta, outside the note. It has to move onto CompNfse, or
    // the extracted note would lose it; everything else stays character for character.
    EXPECT_EQ(retorno.Nota(0).Xml, platform::ReplaceFirst(primeira, "<CompNfse>", "<CompNfse xmlns=\"urn:nfse\">"));
    const TRetornoNFSe& nota = retorno.Nota(1);
    EXPECT_THAT((std::vector{nota.NumeroNfse, nota.CodigoVerificacao, nota.DataEmissao, nota.NumeroRps, nota.SerieRps,
                             nota.Tipo, nota.Cnpj, nota.Situacao}),
                testing::ElementsAre("8", "V8", "2024-03-09T10:00:00", "1", "A", "2", "11222333000181", "AUTORIZADA"));
  }
}

TEST(Leitor, NoOperationTakesAFailureForSuccess) {
  // Holds what each operation takes as success: a protocol, a note and a confirmation. A case
  // built on it fails only for the reason under test.
  const std::string inteira = Em("R", Em("Protocolo", "5") + Nota("7") + Confirmacao("7", "2024-03-10"));
  // The last six characters are "o>" and "</R>", so the text breaks off inside the closing tag of
  // Confirmacao, after all the data.
  const std::string metade = inteira.substr(0, inteira.size() - 6);
  // Each response comes with a part of the reason expected. A fault wins even when its detail
  // holds a full success, and the values 0 and 0001-01-01 count as no protocol, note or date.
  const std::pair<std::string, const char*> casos[] = {
      {" \r\n", "vazia"},
      {"-1", "não foi aceito"},
      {"-1;Log/resposta.xml", "Log/resposta.xml"},
      {"<!DOCTYPE html><html><head><title>502 Bad Gateway</title><meta></head></html>", "HTML: 502 Bad Gateway"},
      {"Serviço indisponível & 1 < 2", "Serviço indisponível & 1 < 2"},
      {metade, "incompleta"},
      {Soap(Escape(metade)), "incompleta"},
      {Soap(""), "não reconhecida"},
      {Em("Envelope/Body/Fault", Em("faultstring", "Caiu") + Em("detail", inteira)), "falha: Caiu"},
      {Em("Envelope/Body/Fault", Em("Code", "x") + Em("Reason/Text", "Caiu")), "falha: Caiu"},
      {Soap(Escape(Em("R", Mensagem("E10")))), "E10 - Não deu"},
      {Em("R", Em("Protocolo", "0") + Nota("0") + Confirmacao("0", "0001-01-01") + Mensagem("E10")), "E10"},
      {Em("ConsultarLote", Em("Header/SituacaoLote", "1") + Em("ConsultaLote/Outra", "coisa")), "coisa"},
  };
  for (const auto& [resposta, motivo] : casos) {
    SCOPED_TRACE(resposta);
    // The results have different types; as plain TRetorno values they keep just the status and
    // reason compared here.
    for (const TRetorno& retorno : std::initializer_list<TRetorno>{
             Abrasf("Envio", resposta).Envio(), Abrasf("EnvioSincrono", resposta).Lote(),
             Abrasf("ConsultaLote", resposta).Lote(), Abrasf("Cancelamento", resposta).Cancelamento()}) {
      EXPECT_EQ(retorno.Status, kErro);
      EXPECT_THAT(retorno.Motivo.Texto(), HasSubstr(motivo));
    }
  }
}

TEST(Leitor, TellsReadyFromWaitingFromRejected) {
  // E4 and A02 mean waiting while no note has come, but with a note the query succeeds and the
  // message remains as a reason. Alerts do not spoil a success either. A synchronous sending that
  // returns only a protocol is still waiting, unless an error accompanies it. The note with
  // "P&D<br>" is not well-formed, yet must be read.
  const struct {
    const char* operacao;
    std::string conteudo;
    StatusRetorno status;
    const char* motivo;
  } casos[] = {
      {"ConsultaLote", Em("Situacao", "2"), kEmProcessamento, "O lote ainda não foi processado."},
      {"ConsultaLote", Mensagem("E4"), kEmProcessamento, "E4 - Não deu"},
      {"ConsultaLote", Mensagem("A02"), kEmProcessamento, "A02 - Não deu"},
      {"ConsultaLote", Em("Situacao", "3") + Mensagem("E44") + Mensagem("E45"), kErro, "E44 - Não deu\nE45 - Não deu"},
      {"ConsultaLote", Nota("7") + Mensagem("A1", "ListaMensagemAlertaRetorno"), kSucesso, "A1 - Não deu"},
      {"ConsultaLote", Nota("7", "", "P&D<br>") + Mensagem("E4"), kSucesso, "E4 - Não deu"},
      {"ConsultaRps", Mensagem("E92"), kErro, "E92 - Não deu"},
      {"EnvioSincrono", Em("Protocolo", "5"), kEmProcessamento, "O lote ainda não foi processado."},
      {"EnvioSincrono", Em("Protocolo", "5") + Mensagem("E1", "ListaMensagemRetornoLote"), kErro, "E1 - Não deu"},
  };
  for (const auto& caso : casos) {
    const TRetornoLote retorno = Abrasf(caso.operacao, Soap(Escape(Em("R", caso.conteudo)))).Lote();
    EXPECT_EQ(retorno.Status, caso.status) << caso.conteudo;
    EXPECT_EQ(retorno.Motivo.Texto(), caso.motivo);
  }
  // The protocol is text: blanks around it go, leading zeros stay.
  EXPECT_EQ(Abrasf("Envio", Soap(Escape(Em("R/Protocolo", " 0042 ")))).Envio().Protocolo, "0042");
}

TEST(Leitor, ACancellationCountsOnlyWhenConfirmed) {
  const std::string confirmacao = Confirmacao("7", "2024-03-10T08:00:00");
  // An error message or Sucesso=false outweighs a confirmation, while a message without a code
  // beside Sucesso=true does not. In the last case the number only repeats the request and the
  // flag sits in the header, so nothing confirms the cancellation.
  const std::pair<std::string, StatusRetorno> casos[] = {
      {confirmacao, kSucesso},
      {Em("Sucesso", "true") + Em("MensagemRetorno/Mensagem", "Cancelada"), kSucesso},
      {confirmacao + Mensagem("E79"), kErro},
      {confirmacao + Em("Sucesso", "false"), kErro},
      {Em("Header/Cancelada", "true") + Em("Pedido/InfPedidoCancelamento/IdentificacaoNfse/Numero", "7"), kErro},
  };
  for (const auto& [conteudo, status] : casos) {
    EXPECT_EQ(Abrasf("Cancelamento", Em("R", conteudo)).Cancelamento().Status, status) << conteudo;
  }
  const TRetornoCancelamento retorno = Abrasf("Cancelamento", Soap(Escape(confirmacao))).Cancelamento();
  EXPECT_EQ(retorno.DataCancelamento, "2024-03-10T08:00:00");
  EXPECT_EQ(retorno.ChaveCancelamento, "7");
  EXPECT_EQ(retorno.Motivo.Texto(), "");

  // A batch can carry a cancellation element for a note that is still valid. Zeros and the date
  // 0001-01-01 mark it as empty, so note 8 stays AUTORIZADA without a date.
  const TRetornoLote lote =
      Abrasf("ConsultaLote", Em("R", Nota("7", Em("NfseCancelamento", confirmacao)) +
                                         Nota("8", Em("NfseCancelamento", Confirmacao("0", "0001-01-01")))))
          .Lote();
  EXPECT_EQ(lote.Nota(0).Situacao, "CANCELADA");
  EXPECT_EQ(lote.Nota(0).DataCancelamento, "2024-03-10T08:00:00");
  EXPECT_EQ(lote.Nota(1).Situacao, "AUTORIZADA");
  EXPECT_EQ(lote.Nota(1).DataCancelamento, "");
}

TEST(Leitor, AMapDescribesOtherModels) {
  const test::TempHostFolder pasta;
  // Field paths start at each note, so @n and ../serie differ per note, while //emitente searches
  // the whole document and serves both. [ConsultaRps] overrides single keys of [Geral]; its empty
  // Sucesso lifts the condition.
  const std::string mapa = pasta.Write("Retorno.ini", R"([Geral]
Sucesso=//ok[. = 'S']
Erro=//erro
Notas=//nota
NumeroNfse=@n
DataEmissao=data
Cnpj=//emitente
SerieRps=../serie
Xml=corpo
Envoltorio=A/B
[ConsultaRps]
Sucesso=
Notas=/Texto[contains(., '|1')]
NumeroNfse=substring-before(., '|')
)");
  const auto resposta = [](const std::string& ok) {
    return Em("r", Em("ok", ok) +
                       "<emitente>11</emitente><erro/>"
                       "<g><serie>X</serie><nota n='1'><data>9/3/2024 10:00</data><corpo/></nota></g>"
                       "<g><serie>Y</serie><nota n='2'><data>20240310</data></nota></g>");
  };
  const TRetornoLote lote = LeitorDeRetorno(mapa, "ConsultaLote", resposta("S")).Lote();
  ASSERT_EQ(lote.TotalNotas(), 2U);
  // Xml selects corpo, and Envoltorio wraps it in A and B.
  EXPECT_EQ(lote.Nota(0).Xml, "<A><B><corpo/></B></A>");
  // The day comes first, so 9/3/2024 is 9 March; the time is kept. Eight bare digits are read as
  // year, month and day.
  EXPECT_EQ(lote.Nota(0).DataEmissao, "2024-03-09 10:00");
  EXPECT_EQ(lote.Nota(1).DataEmissao, "2024-03-10");
  EXPECT_EQ(lote.Nota(0).SerieRps + lote.Nota(1).SerieRps + lote.Nota(1).Cnpj, "XY11");
  // The notes are there, but ok holds N, so the condition for success is not met.
  EXPECT_EQ(LeitorDeRetorno(mapa, "ConsultaLote", resposta("N")).Lote().Status, kErro);
  // A response that is not XML is offered to the map as the text of /Texto: "55|1" contains "|1",
  // and the part before the bar is the number.
  EXPECT_EQ(LeitorDeRetorno(mapa, "ConsultaRps", "55|1").Lote().Nota(0).NumeroNfse, "55");

  // A key the map does not know, Nota for Notas, and an unfinished path are both rejected on
  // construction, before any response is read.
  for (const char* linha : {"Nota=//nota", "Erro=//erro["}) {
    const std::string errado = pasta.Write("Errado.ini", std::string("[Geral]\n") + linha);
    EXPECT_THAT([&] { LeitorDeRetorno(errado, "Envio", ""); }, test::Raises<EzunNFSeException>("Errado.ini\", em "));
  }
}

}  // namespace
}  // namespace nfse

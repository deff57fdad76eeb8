// An answer shown to a person has the run's secrets masked in the municipality's messages, and only there.

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "Base/Segredos.h"
#include "Componente/zunNFSe.h"
#include "tavrin/zunTavrin.h"
#include "tests/host/host.h"

namespace nfse {
namespace {

using platform::xml::Escape;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

constexpr char kCnpj[] = "11222333000181";

std::string Erro(const std::string& mensagem) {
  return "<ListaMensagemRetorno><MensagemRetorno><Codigo>E5</Codigo><Mensagem>" + Escape(mensagem) +
         "</Mensagem></MensagemRetorno></ListaMensagemRetorno>";
}

std::string Soap(const std::string& corpo) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + corpo +
         "</s:Body></s:Envelope>";
}

TEST(Segredos, AnAnswerIsShownWithTheSecretsMaskedInTheMunicipalitysMessagesAlone) {
  test::Host host({.provider = "ABRASF22", .dialect = test::Abrasf2()});
  TzunNFSe nfse;
  nfse.LoadConfig("");
  TzunTavrin conversor(nfse);
  SegredosConhecidos segredos;
  for (const char* segredo : {"S3gr&do<", "abre-te-sesamo", kCnpj}) segredos.Conhecer(segredo);

  const std::string nota = std::string("<CompNfse><Nfse><InfNfse><Numero>7</Numero><Prestador><Cnpj>") + kCnpj +
                           "</Cnpj></Prestador></InfNfse></Nfse></CompNfse>";
  const std::string alerta = std::string("<ListaMensagemAlertaRetorno><MensagemRetorno><Mensagem>CNPJ ") + kCnpj +
                             " com pendências</Mensagem></MensagemRetorno></ListaMensagemAlertaRetorno>";
  const struct {
    const char* operacao;
    std::string resposta;
    std::string mascarada;  // What stands in its place.
    std::string_view segredo;
  } casos[] = {
      {"Cancelamento", Erro("Senha abre-te-sesamo incorreta"), "Senha *** incorreta", "abre-te-sesamo"},
      {"ConsultaRps", Soap("<R><outputXML>" + Escape(Erro("Senha S3gr&do< incorreta")) + "</outputXML></R>"),
       "Senha *** incorreta", "S3gr&amp;amp;do"},
      {"ConsultaLote",
       Soap("<s:Fault><faultcode>s:Client</faultcode><faultstring>Senha abre-te-sesamo vencida"
            "</faultstring></s:Fault>"),
       "Senha *** vencida", "abre-te-sesamo"},
      {"Cancelamento", "<Aviso><Texto>Use abre-te-sesamo</Texto></Aviso>", "Use ***", "abre-te-sesamo"},
      {"ConsultaLote", "<html><head><title>Senha abre-te-sesamo bloqueada</title></head><body/></html>",
       "Senha *** bloqueada", "abre-te-sesamo"},
      // A page holds no note, so its body is the server's words too.
      {"ConsultaLote",
       "<html><head><title>Erro</title></head><body><p>Senha abre-te-sesamo incorreta</p></body></html>",
       "Senha *** incorreta", "abre-te-sesamo"},
  };
  for (const auto& [operacao, resposta, mascarada, segredo] : casos) {
    SCOPED_TRACE(resposta);
    EXPECT_THAT(conversor.ParaExibir(operacao, resposta), AllOf(HasSubstr(mascarada), Not(HasSubstr(segredo))));
  }

  // The note beside an alert that quotes the same digits is shown as it came.
  const std::string lote =
      "<ConsultarLoteRpsResposta><ListaNfse>" + nota + "</ListaNfse>" + alerta + "</ConsultarLoteRpsResposta>";
  EXPECT_EQ(conversor.ParaExibir("ConsultaLote", lote),
            platform::ReplaceAll(lote, "CNPJ " + std::string(kCnpj), "CNPJ ***"));
  EXPECT_EQ(conversor.ParaExibir("ConsultaLote", nota), nota);

  // A message that is a secret's digits alone is masked where it stands, and not in a note or an amount that holds
  // them too.
  SegredosConhecidos pin;
  pin.Conhecer("123456");
  const std::string com_numero =
      "<ConsultarLoteRpsResposta><ListaNfse><CompNfse><Nfse><InfNfse><Numero>1234567</Numero><ValorServicos>123456"
      "</ValorServicos></InfNfse></Nfse></CompNfse></ListaNfse><ListaMensagemAlertaRetorno><MensagemRetorno>"
      "<IdentificacaoRps><Numero> 123456 </Numero></IdentificacaoRps><Mensagem>RPS 123456 repetido</Mensagem>"
      "</MensagemRetorno></ListaMensagemAlertaRetorno></ConsultarLoteRpsResposta>";
  for (const bool escapada : {false, true}) {
    const std::string resposta =
        escapada ? Soap("<R><outputXML>" + Escape(com_numero) + "</outputXML></R>") : com_numero;
    SCOPED_TRACE(resposta);
    const std::string exibida = conversor.ParaExibir("ConsultaLote", resposta);
    const std::string_view lt = escapada ? "&lt;" : "<";
    const std::string_view gt = escapada ? "&gt;" : ">";
    EXPECT_THAT(exibida,
                AllOf(HasSubstr(fmt::format("{0}Numero{1}1234567{0}/Numero{1}", lt, gt)),
                      HasSubstr(fmt::format("{0}ValorServicos{1}123456{0}/ValorServicos{1}", lt, gt)),
                      HasSubstr(fmt::format("{0}Numero{1} *** {0}/Numero{1}", lt, gt)), HasSubstr("RPS *** repetido")));
  }
}

}  // namespace
}  // namespace nfse

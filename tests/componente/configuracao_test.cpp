/*
 * Puts the component through its settings, certificate choice, commands, proxy and exchange logs,
 * and checks both results and the messages of failures. Many tests build a Rig for a provider
 * name, which holds the component as rig.nfse and a proxy as rig.proxy and answers sends from a
 * test service. Control usually runs from a changed setting, through a load or the next command,
 * to the component's own getters, the stored exchange or a log file. The settings tests use a
 * plain test host instead, since they need a component that nothing has configured yet.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "Componente/Comandos/zunCollection.h"
#include "Componente/Comandos/zunSOAPItem.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using test::Raises;
using test::Rig;
using testing::HasSubstr;
using testing::Not;

TEST(Cidade, FollowsAliasesAndTheLocaisSection) {
  Rig rig("ABRASF");
  // The rows share one component, so order matters: the empty name comes after "curitiba" and must
  // leave that choice standing. The lower-case key proves it, because the default city is spelt
  // "CURITIBA".
  for (const auto& [nome, chave, codigo] : {std::tuple{"curitiba", "curitiba", "4106902"},
                                            {"", "curitiba", "4106902"},
                                            {"UniaoDaVitoriaPR", "UNIAODAVITORIA", "4128203"},
                                            {"MACEIOAL", "MACEIO", "270430"}}) {
    rig.nfse.SetCidade(nome);
    EXPECT_EQ(rig.nfse.Cidade(), chave);
    EXPECT_EQ(CodigoIBGECidade(rig.nfse), codigo);
  }

  // SALVADOR is listed with an empty code on purpose, which makes the second load below fail. The
  // value "sim" does not count as true, so EscaparXml ends up false.
  rig.Write("nfseLocais.ini", "[LOCAIS]\nNOVA=1234567\nSALVADOR=\n[NOVA]\nUsarIdLoteRps=0\nEscapeXml=sim\n");
  rig.SetConfig("CIDADE", "Nova");
  rig.nfse.LoadConfig();
  // With no collection given for the city, its own name serves as the collection name. The load
  // therefore succeeds, and the failure comes at the first command.
  EXPECT_EQ(rig.nfse.ConfiguracoesWebService().CollectionName, "Nova");
  EXPECT_TRUE(rig.nfse.ConfiguracoesWebService().UsarIdLoteRps);
  EXPECT_FALSE(rig.nfse.ConfiguracoesWebService().EscaparXml);
  EXPECT_THAT([&] { rig.nfse.ObterComando("x"); }, Raises<EzunNFSeException>("Coleção \"Nova\" não foi encontrada."));

  rig.SetConfig("CIDADE", "SALVADOR");
  EXPECT_THAT([&] { rig.nfse.LoadConfig(); },
              Raises<EzunNFSeException>("do arquivo de configuração: \"Valor inválido para Local: SALVADOR\""));
  // The settings that could not be read, and then the load.
  const std::vector<std::string> log = platform::SplitLines(rig.ErrorLog());
  // An assertion that stops the test, because the next lines index size() - 2 and back(), which a
  // shorter log would not have.
  ASSERT_THAT(log, testing::SizeIs(testing::Ge(2)));
  EXPECT_THAT(log[log.size() - 2], testing::EndsWith("EzunNFSeException : Valor inválido para Local: SALVADOR"));
  EXPECT_THAT(log.back(), testing::EndsWith("configuração: \"Valor inválido para Local: SALVADOR\""));
}

TEST(Configuracao, AnEmptyFileGivesTheDefaults) {
  const test::Host host;
  // The file may be empty but must exist: the last check of this test shows a missing one being
  // refused.
  host.Write("nfseConfig.ini", "");
  TzunNFSe nfse;
  EXPECT_THAT([&] { nfse.ObterComando("x"); }, Raises<EzunNFSeException>("É necessário selecionar uma Cidade"));
  nfse.LoadConfig();
  EXPECT_EQ(nfse.Cidade(), "CURITIBA");
  EXPECT_EQ(nfse.Ambiente(), akHomologacao);
  EXPECT_EQ(nfse.TipoCertificado(), ckFile);
  EXPECT_EQ(nfse.EmailSettings().TimeOut, 30000);
  EXPECT_EQ(nfse.DiretorioTemplates(), host.Path("Templates/"));

  // The load has already succeeded, so the missing server file surfaces when a command is asked
  // for.
  platform::RemoveFile("nfseServidoresHom.ini");
  EXPECT_THAT([&] { nfse.ObterComando("x"); }, Raises<EzunNFSeFileNotFoundException>("nfseServidoresHom.ini"));
  EXPECT_THAT([&] { nfse.LoadConfig("outro.ini"); }, Raises<EzunNFSeException>("outro.ini\" não foi encontrado"));
}

TEST(Configuracao, WhatIsSavedLoadsAgain) {
  const test::Host host;
  TzunNFSe nfse;
  nfse.SetCidade("ITU");
  nfse.SetAmbiente(akProducao);
  nfse.SetTipoCertificado(ckSmartCard);
  nfse.NomeCertificado().SetText("Cartão");
  nfse.SetPinCode("pin-4321");
  nfse.SetTimeOut(1500);
  nfse.SetRemoverAcentos(false);
  nfse.EmailSettings().CC = "a@example.com";
  nfse.SaveConfig("salvo.ini");
  // The PIN must not be readable in the file, yet the second component below has to get "pin-4321"
  // back from it.
  EXPECT_THAT(platform::ReadText("salvo.ini"), Not(HasSubstr("pin-4321")));
  namespace fs = std::filesystem;
  // Compared for equality, so a single extra bit for group or others fails the test.
  EXPECT_EQ(fs::status(host.Path("salvo.ini")).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  TzunNFSe outro;
  outro.LoadConfig("salvo.ini");
  DefinirDiretorioLogErro("");
  EXPECT_EQ(outro.Cidade(), "ITU");
  EXPECT_EQ(outro.Ambiente(), akProducao);
  EXPECT_EQ(outro.TipoCertificado(), ckSmartCard);
  // The name is held as a list of lines, and its text ends each line with CR LF; "Cartão"
  // therefore comes back two characters longer.
  EXPECT_EQ(outro.NomeCertificado().Text(), "Cartão\r\n");
  EXPECT_EQ(outro.PinCode(), "pin-4321");
  EXPECT_EQ(outro.TimeOut(), 1500);
  EXPECT_FALSE(outro.RemoverAcentos());
  EXPECT_EQ(outro.EmailSettings().CC, "a@example.com");
}

TEST(Certificado, IsChosenByNameOrByFile) {
  Rig rig("ABRASF");
  // The old entry shows that listing replaces the contents of the vector and does not append to
  // them.
  std::vector<std::string> nomes{"antigo"};
  rig.nfse.ListarCertificados(&nomes);
  EXPECT_THAT(nomes, testing::ElementsAre("Empresa"));
  EXPECT_GT(rig.nfse.ValidadeCertificado(), platform::DateTime::Now());

  // A missing file is refused when the path is set, whereas the wrong password below is accepted
  // by its setter and fails at signing. Choosing a file also clears the certificate name.
  EXPECT_THAT([&] { rig.nfse.SetCaminhoCertificado("x.pfx"); }, Raises<EzunNFSeFileNotFoundException>());
  rig.nfse.SetCaminhoCertificado(rig.Write("x.pfx", platform::ReadBytes("Certificados/Empresa.pfx")));
  EXPECT_EQ(rig.nfse.NomeCertificado().Text(), "");
  EXPECT_THAT(rig.Sign(), HasSubstr("<SignatureValue>"));

  rig.nfse.SetSenhaCertificado("errada");
  EXPECT_THAT([&] { rig.Sign(); }, Raises<EzunCertStoreException>("enha"));
}

TEST(Comandos, KeepTheirStateUntilTheProviderChanges) {
  Rig rig("ABRASF");
  EXPECT_EQ(rig.Run("retornachave", {{"numeronfse", "7"}}), "7");
  // No parameters are passed here: the 7 is left over from the previous run, where both the
  // command and the parameter were written in lower case.
  EXPECT_EQ(rig.nfse.ExecutarComando("RetornaChave"), "7");
  rig.SetPlace("LineBreak", "#");
  EXPECT_EQ(rig.nfse.QuebraDeLinha(), "#");

  // Changing the collection discards the kept parameters, so the same call now lacks its value.
  rig.SetPlace("CollectionName", "abrasf22");
  EXPECT_THAT([&] { rig.nfse.ExecutarComando("RetornaChave"); }, Raises<EzunNFSeCheckParams>("não possui valor"));
  EXPECT_THAT([&] { rig.Run("AssinarXML"); }, Raises<EzunNFSeCollectionException>("\"AssinarXML\" não foi encontrado"));
  EXPECT_THAT([&] { rig.Run("RetornaChave", {{"x", ""}}); }, Raises<EzunNFSeCollectionException>("nenhum parâmetro"));

  rig.nfse.SetCidade("SANTOS");
  EXPECT_THAT([&] { rig.nfse.ConsultarLoteRPS("1"); }, Raises<EzunNFSeException>("não é compatível com SANTOS"));
}

TEST(Comandos, ARunningOneOutlivesAChangeOfProvider) {
  Rig rig("ABRASF");
  // Signed before the handler is attached, so that the provider changes in the middle of the send
  // and not while signing.
  const std::string lote = rig.Sign();
  rig.nfse.OnLog = [&](auto&&...) {
    rig.SetPlace("CollectionName", "ABRASF22");
    // Reading a provider setting makes the component take up the new collection inside the
    // callback, while the send is still running.
    rig.nfse.QuebraDeLinha();
  };
  EXPECT_EQ(rig.Send(lote), "900001");
}

TEST(Comandos, AKeyAndAnAliasAreTakenOnlyOnce) {
  const test::TempHostFolder host;
  // Constructing the temporary performs the registration. Keys ignore case, so "abrasf" collides
  // with the installed collection, and "Abrasf" finds it below.
  EXPECT_THAT([] { RegistroDeColecao<TzunNFSeCollection>{"abrasf"}; }, Raises("\"abrasf\" já foi registrada."));
  const auto colecao = CollectionFactory().CriarColecao("Abrasf");
  TzunCollectionItemsList& itens = colecao->Itens();
  EXPECT_EQ(itens.Apelidos().size(), 22u);
  EXPECT_THAT([&] { itens.AdicionarItem(std::make_unique<TzunXMLItem>(), "corrigirxml", false); },
              Raises("já está em uso"));
  // A blank alias falls back to the class name.
  itens.AdicionarItem(std::make_unique<TzunXMLItem>(), " ", false);
  EXPECT_TRUE(itens.Existe("TzunXMLItem"));
}

TEST(Proxy, ChecksItsArgumentsAndOutlivesItsComponent) {
  Rig rig("ABRASF");
  // The last number has 16 digits, one over the limit of 15.
  for (const auto& caso :
       {std::pair{"", "não possui valor"}, {"1a", "inválido"}, {"1234567890123456", "15 caracteres"}}) {
    EXPECT_THAT([&] { rig.proxy.ConsultarNFSePorRPS(caso.first, "A", "1", ""); },
                Raises<EzunNFSeCheckParams>(caso.second));
  }
  // The temporary owner dies at the end of this statement, so the proxy is left with a component
  // that no longer exists and must notice that by itself.
  rig.proxy.SetComponenteNFSe(std::make_unique<TzunNFSe>().get());
  EXPECT_THAT([&] { rig.proxy.Enviar("", ""); }, Raises<EzunNFSeProxyException>("não instanciado"));
}

// A command that belongs to no collection. Its service name must match the server entry set in the
// test below, and CamposSecretos names the element whose content is masked in the logs and in the
// returned answer.
class ComChave : public TzunSOAPItem {
  Operacao OperationKind() override { return Operacao::kPropria; }
  std::string RetornaNomeServico() override { return "Saldo"; }
  std::string RetornaSoapActionName() override { return "Ler"; }
  std::string RetornaPrefixoLog() override { return "saldo_"; }
  std::vector<std::string> CamposSecretos() override { return {"Chave"}; }
};

TEST(Exchange, ACommandOfItsOwnKeepsItsKeyOutOfBothLogs) {
  Rig rig("ABRASF");
  rig.SetServer("Saldo", rig.Service().Url() + "/saldo");
  rig.SetPlace("EscapeXml", "1");
  rig.nfse.CarregarConfiguracoesCidade();
  rig.Service().ReplyNext({.body = "<r><Chave>s3gredo</Chave></r>"});
  ComChave comando;
  // The line breaks and indentation between the elements are gone from the sent body, where the
  // two escaped tags stand side by side. The real key still travels; masking touches the logs and
  // the result.
  comando.SetXmlEnvio("<a>\n  <Chave>s3gredo</Chave>\n</a>");
  EXPECT_EQ(comando.Executar(rig.nfse), "<r><Chave>***</Chave></r>");

  const test::Exchange troca = rig.Service().Last();
  EXPECT_EQ(troca.http.path, "/saldo");
  EXPECT_THAT(troca.action, testing::EndsWith("/Ler"));
  EXPECT_THAT(troca.http.body, HasSubstr("Body>&lt;a&gt;&lt;Chave&gt;s3gredo"));
  for (const std::string& log : {comando.ArquivoLogEnvio(), comando.ArquivoLogResposta()}) {
    EXPECT_THAT(platform::ReadText(log), testing::AllOf(HasSubstr("***"), Not(HasSubstr("s3gredo"))));
  }
}

TEST(Exchange, TheProtocolSurvivesAnAnswerLogThatCannotBeWritten) {
  Rig rig("ABRASF");
  // The log folder is pointed at an ordinary file, where no folder can be created. This happens
  // during the first send, so the failure hits the answer log after the service has replied.
  rig.nfse.OnLog = [&](auto&&...) { rig.nfse.SetDiretorioLog(rig.Write("cheio", "")); };
  EXPECT_EQ(rig.Send(), "900001");
  EXPECT_THAT(rig.ErrorLog(), HasSubstr("Diretório de log não pode ser criado"));
  // Now the folder is unusable from the start, and the send stops before reaching the service: the
  // count of exchanges stays at 1.
  EXPECT_THAT([&] { rig.Send(); }, Raises<EzunLogException>());
  EXPECT_EQ(rig.Service().Exchanges().size(), 1u);
}

}  // namespace
}  // namespace nfse

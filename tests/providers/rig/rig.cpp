#include "tests/providers/rig/rig.h"

#include <gtest/gtest.h>

#include <iostream>

#include "Componente/Comandos/zunCollectionItem.h"
#include "tests/journey/rows/set_up.h"
#include "tests/municipality/paths.h"

namespace test {

// The base is built before row, so it reads the journey before its contents are moved away.
// Settings are applied before the configuration is loaded.
Rig::Rig(Journey journey) : Host(HostOptionsOf(journey)), row(std::move(journey)) {
  ApplySettings(row, *this);
  nfse.LoadConfig();
}

Rig::~Rig() {
  // An exception on its way out may not yet count as a failure, so it is checked separately.
  if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
    std::cerr << "---- Exchanges of " << row.provider << '\n'
              << Service().Transcript() << "---- Error log\n"
              << ErrorLog();
  }
}

std::string Rig::Generate() { return Generate(ExampleOf(row)); }

std::string Rig::Generate(const std::string& tx2) {
  const std::string extras = row.synchronous ? "EnvioSincrono=true" : "";
  // Without the proxy's command, the direct one is used, and it gets the Extras only if it
  // declares that parameter.
  if (nfse.PossuiComando("GerarXMLPorTX2_ViaProxy")) return proxy.GerarXMLPorTX2(tx2, extras);
  nfse::TzunParams& parameters = nfse.ObterComando("GerarXMLPorTX2").Parametros();
  if (parameters.Existe("Extras")) parameters.DefinirValor("Extras", extras);
  return nfse.GerarXMLPorTX2(tx2);
}

// As the send window does, this puts the batch's number before the Extras.
std::string Rig::Sign(const std::string& xml) { return proxy.AssinarXML(xml, "1;" + row.extras); }

std::string Rig::Send(const std::string& signed_xml) {
  return row.synchronous ? proxy.EnviarSincrono(signed_xml, row.extras) : proxy.Enviar(signed_xml, row.extras);
}

std::string Rig::Run(std::string_view alias, nfse::ValoresDeParametros parameters) {
  nfse.ObterComando(alias).Parametros().DefinirValores(parameters);
  return nfse.ExecutarComando(alias);
}

std::string Rig::RegisterXml(const std::string& xml, const std::string& log) {
  // The mode remains set after the call, so each of these two methods sets its own.
  nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  return Run("GerarRegisterXml", {{"XML", xml}, {"RpsLogEnvio", log}});
}

std::string Rig::RegisterXmlOfRps(const std::string& xml) {
  nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printRPS;
  return Run("GerarRegisterXml", {{"XML", xml}, {"RpsLogEnvio", ""}});
}

std::string Rig::Situation(const std::string& protocol) {
  // Cabecalho=true is what puts SituacaoLote into the answer.
  return ValueAt(proxy.ConsultarLote(protocol, "Cabecalho=true"), "SituacaoLote");
}

std::string Rig::Cancelled(const std::string& key) {
  return ValueAt(proxy.CancelarNota(key, "Cabecalho=true"), "Cancelada");
}

void Rig::AnswerNext(const std::string& message, Form form, const std::string& wrapper) {
  Service().ReplyNext({.body = Envelope("http://schemas.xmlsoap.org/soap/envelope/", wrapper, form, message)});
}

std::string Rig::OnWire(std::string_view path) { return ValueAt(Service().Last().http.body, path); }

Journey InCity(const std::string& row_name, const std::string& city) {
  Journey journey = JourneyNamed(row_name);
  journey.city = city;
  return journey;
}

std::string ValueAt(std::string_view xml, std::string_view path) {
  // The parsed document lives until the end of this statement, so the text has to be taken out of
  // it here.
  return TextAt(platform::xml::Document::Parse(xml).Top(), path);
}

}  // namespace test

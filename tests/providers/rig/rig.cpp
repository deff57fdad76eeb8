#include "tests/providers/rig/rig.h"

#include <gtest/gtest.h>

#include <iostream>

#include "Componente/Comandos/zunCollectionItem.h"
#include "tests/journey/rows/set_up.h"
#include "tests/municipality/paths.h"

namespace test {

Rig::Rig(Journey journey) : Host(HostOptionsOf(journey)), row(std::move(journey)) {
  ApplySettings(row, *this);
  nfse.LoadConfig();
}

Rig::~Rig() {
  if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
    std::cerr << "---- Exchanges of " << row.provider << '\n'
              << Service().Transcript() << "---- Error log\n"
              << ErrorLog();
  }
}

std::string Rig::Generate() { return Generate(ExampleOf(row)); }

std::string Rig::Generate(const std::string& tx2) {
  const std::string extras = row.synchronous ? "EnvioSincrono=true" : "";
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

std::string ValueAt(std::string_view xml, std::string_view path) {
  return TextAt(platform::xml::Document::Parse(xml).Top(), path);
}

}  // namespace test

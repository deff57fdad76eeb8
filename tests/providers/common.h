// What the tests of several families have in common.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "tavrin/LeitorDeRetorno.h"
#include "tests/journey/rows/set_up.h"
#include "tests/providers/rig/rig.h"

namespace test {

// The answer as the provider's answer map reads it.
inline nfse::LeitorDeRetorno Reader(Rig& rig, std::string_view operation, const std::string& answer) {
  return {rig.Path("Scripts/" + rig.row.provider + "/Retorno.ini"), operation, answer};
}

// An ABRASF list of one error.
inline std::string ErrorList(const std::string& code) {
  return "<ListaMensagemRetorno><MensagemRetorno><Codigo>" + code +
         "</Codigo></MensagemRetorno></ListaMensagemRetorno>";
}

// Each path of the last request, with its value.
inline void ExpectSent(Rig& rig, const Edits& values) {
  for (const auto& [path, value] : values) EXPECT_EQ(rig.Service().Last().Value(path), value) << path;
}

inline bool HasPointer(const std::string& key) { return platform::FileExists(nfse::TzunNFSe::ArquivoPonteiro(key)); }

// The example with a second copy of its one RPS.
inline std::string WithTwoRps(Rig& rig) {
  const std::string tx2 = platform::ReadText(ExampleOf(rig.row));
  return rig.Write("two.tx2", tx2 + tx2.substr(tx2.find("INCLUIRRPS")));
}

// The value of each record of the register XML at an XPath.
inline std::vector<std::string> Printed(Rig& rig, const std::string& xml, const std::string& log,
                                        const std::string& xpath, nfse::TzunModoImpressaoNFSe mode = nfse::printNFSe) {
  const nfse::TzunXPath records(mode == nfse::printRPS ? rig.RegisterXmlOfRps(xml) : rig.RegisterXml(xml, log));
  std::vector<std::string> values;
  for (const nfse::Node record : records.Nos("//Registro")) values.push_back(nfse::Valor(record, xpath));
  return values;
}

}  // namespace test

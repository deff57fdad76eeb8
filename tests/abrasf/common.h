// What the ABRASF exchange tests share.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/xml/document.h"
#include "tests/municipality/paths.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

inline constexpr char kWithHeader[] = "Cabecalho=true";

// The texts of all nodes at a path.
inline std::vector<std::string> ValuesAt(std::string_view xml, std::string_view path) {
  const auto document = platform::xml::Document::Parse(xml);
  std::vector<std::string> values;
  for (const platform::xml::Node node : AllAt(document.Top(), path)) values.push_back(node.Text());
  return values;
}

// The XML with another text in its first element at a path.
inline std::string With(std::string_view xml, std::string_view path, std::string_view text) {
  const auto document = platform::xml::Document::Parse(xml);
  At(document.Top(), path).SetText(text);
  return document.Xml();
}

inline Journey Answering(const std::string& row_name, Form form) {
  Journey row = JourneyNamed(row_name);
  row.service.form = form;
  return row;
}

inline const char* NameOf(Form form) {
  return form == Form::kInline ? "inline" : form == Form::kCData ? "cdata" : "escaped";
}

// Makes the batch travel escaped, as an installation does: by the setting and a template to match.
inline void EscapeTheBatch(const Rig& rig) {
  rig.SetPlace("EscapeXml", "1");
  for (const char* name : {"/RecepcionarLoteRps.xml", "/RecepcionarRpsSincrono.xml"}) {
    rig.Write("Templates/" + rig.City() + name, "<Recepcionar><nfseDadosMsg>%s</nfseDadosMsg></Recepcionar>");
  }
}

}  // namespace test

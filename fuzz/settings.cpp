// Extras and INI files, and the way of a value from there into a request and its log.

#include "Base/Preencher.h"
#include "Base/Segredos.h"
#include "Base/zunNFSeUtils.h"
#include "fuzz/fuzz.h"
#include "platform/files/ini_file.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

void Fuzz(std::string_view bytes) {
  const std::string text = platform::Decode(bytes);
  Require(platform::IsUtf8(text), "decoded text is UTF-8");

  const std::string password = nfse::LerParametroExtra(text, "Senha");
  // The added x keeps the value from being empty when the extras hold no password, so there is
  // always something to mask.
  const std::string request = nfse::Preencher("<a><Senha>%s</Senha></a>", password + "x");
  // The template itself has four: two opening and two closing tags. A password such as <b> must
  // therefore arrive escaped.
  Require(nfse::ContarOcorrencias("<", request) == 4, "a value adds no markup");
  Require(nfse::MascararSegredos(request) == "<a><Senha>***</Senha></a>", "the password is masked");

  auto ini = platform::IniFile::FromText(text);
  const std::vector<std::string> sections = ini.Sections();
  // The value is ignored; any text has to be read or refused without a crash.
  for (const std::string& section : sections) ini.ReadInt(section, "Ambiente", 0);
  const std::string section = sections.empty() ? "NFSE" : sections.back();
  ini.WriteString(section, "Nome", text);
  const auto saved = platform::IniFile::FromText(ini.Text());
  // The text may hold line breaks, and a line such as [X] inside the value must not come back as a
  // section.
  Require(saved.Sections() == ini.Sections(), "a value adds no section");
  // A value takes one line, so its line breaks read back as spaces: the lines "a" and "b" become
  // "a b", trimmed at both ends.
  Require(saved.ReadString(section, "Nome") == platform::Trim(platform::Join(platform::SplitLines(text), " ")),
          "a written value reads back");
}

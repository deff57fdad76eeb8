// The paths by which printing reads a value from below a node.
//
// A path is an XPath that begins with "/" or "//" and starts at that node instead of the document: "//Tomador/Cpf".
// One that begins with "=" is any XPath expression: "=concat(.//Tipo, ' ', .//Logradouro)". Alternatives are parted
// by "|".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/document.h"

namespace nfse {

// The alternatives, trimmed. A "|" within brackets, parentheses or quotes parts nothing.
std::vector<std::string> AlternativasDoCaminho(std::string_view caminhos);

// The trimmed text of the first alternative that gives one; empty when none does. Throws for a bad expression.
std::string LerCaminho(platform::xml::Node no, std::string_view caminhos);

}  // namespace nfse

// The two comment blocks that follow a stored XML when it lacks the fields of the printout:
//
//   <!--#CAMPOS:Count=2;Campo1=NumeroNfse;Campo2=...;#-->
//   <!--#PARAMETRO:NumeroNfse=123;...;#-->
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfse {

// Names of print fields, each with its value.
using CamposDeImpressao = std::vector<std::pair<std::string, std::string>>;

// The blocks, each after a CR.
std::string BlocosDeCampos(const CamposDeImpressao& campos);

// The fields of the text's first pair of blocks; none without both.
CamposDeImpressao LerCamposDeImpressao(std::string_view xml);

std::string TextoAntesDosCampos(std::string_view xml);

}  // namespace nfse
